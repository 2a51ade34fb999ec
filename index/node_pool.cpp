// The node cache shared by all open index files, the current file and node,
// and the free list.
//
// Eight slots, taken round robin: a block read goes into the slot after the
// current one, writing back what that slot held if it was changed. The root
// never enters the cache; it lives in the file's handle.
#include <cassert>
#include <cstring>

#include "index/index.h"
#include "index/index_internal.h"
#include "index/little_endian.h"

namespace index_internal {
namespace {

void slot_empty(NodeBuffer& b) {
  b.dirty = 0;
  b.handle = -1;
  b.node.own_pos = -1;
  b.table.valid = false;
}

}  // namespace

void work_begin(IndexFile* file) {
  index_state().work_file = file;
  index_state().work_handle = file->handle;
}
IndexFile& current_file() { return *index_state().work_file; }
IndexNode& current_node() { return *index_state().work_node; }
bool current_is_root() { return index_state().work_on_root; }
int current_slot() { return index_state().current_slot; }

void pool_setup() {
  IndexState& s = index_state();
  if (s.pool_ready) return;
  for (NodeBuffer& b : s.pool) slot_empty(b);
  s.current_slot = 0;
  s.pinned = 0;
  s.pool_ready = true;
}

const NodeBuffer& pool_slot(int slot) { return index_state().pool[slot]; }

int slot_holding(int32_t position) {
  IndexState& s = index_state();
  for (int i = 0; i < POOL_SLOTS; ++i)
    if (s.pool[i].node.own_pos == position &&
        s.pool[i].handle == s.work_file->handle)
      return i;
  return -1;
}

IndexNode& node_load(int level, int32_t position) {
  IndexState& s = index_state();
  IndexFile& f = *s.work_file;
  if (level == 0) {
    s.work_node = &f.root;
    s.work_on_root = true;
    f.path[0].node_pos = f.root.own_pos;
    return f.root;
  }
  // Deeper than the path can hold: the link that led here is broken.
  if (level >= INDEX_MAX_LEVELS)
    index_fail(1, f.path[INDEX_MAX_LEVELS - 1].node_pos);
  if (position < INDEX_HEADER_BYTES) index_fail(1, position);
  int hit = slot_holding(position);
  if (hit < 0) {
    // The block comes in from memory while the slot's old node is written.
    view_prefetch(f.handle, position, INDEX_NODE_BYTES);
    hit = slot_take();
    node_read(position, &s.pool[hit].node, &s.pool[hit].table);
  }
  s.current_slot = hit;
  s.work_node = &s.pool[hit].node;
  s.work_on_root = false;
  f.path[level].node_pos = position;
  return *s.work_node;
}

void node_mark_dirty() {
  IndexState& s = index_state();
  if (s.work_on_root)
    s.work_file->root_dirty = 1;
  else
    s.pool[s.current_slot].dirty = 1;
}

int slot_take() {
  IndexState& s = index_state();
  int c = (s.current_slot + 1) % POOL_SLOTS;
  while (s.pinned & (1u << c)) c = (c + 1) % POOL_SLOTS;
  NodeBuffer& b = s.pool[c];
  if (b.dirty && b.handle != s.work_file->handle &&
      change_phase(b.handle) == ChangePhase::OPEN) {
    // Another file's change failing here is undone at once, its blocks
    // this one among them gone from the cache; this operation goes on.
    if (!node_put(b.handle, b.node.own_pos, b.node))
      change_undo_elsewhere(b.handle);
  } else if (b.dirty) {
    node_write(b.handle, b.node.own_pos, b.node);
  }
  if (b.node.own_pos != -1 && b.table.valid)
    table_keep(b.handle, b.node.own_pos, b.table);
  b.handle = s.work_file->handle;
  b.dirty = 0;
  b.node.own_pos = -1;  // holds nothing until the caller fills it
  b.table.valid = false;
  return c;
}

IndexNode& slot_node(int slot) { return index_state().pool[slot].node; }
void slot_mark_dirty(int slot) { index_state().pool[slot].dirty = 1; }

// The own-position field goes too: a freed block's field holds the free
// list link, which could name a block of any open file on handle 0.
void slot_drop(int slot) { slot_empty(index_state().pool[slot]); }

void slot_pin(int slot) {
  IndexState& s = index_state();
  assert((s.pinned & (1u << slot)) == 0);
  s.pinned |= 1u << slot;
  // One slot stays free for the loads a step makes while it holds others.
  assert(s.pinned != (1u << POOL_SLOTS) - 1);
}

void slot_unpin(int slot) { index_state().pinned &= ~(1u << slot); }

IndexNode& pinned_node(int slot, [[maybe_unused]] int32_t position) {
  IndexState& s = index_state();
  assert(s.pinned & (1u << slot));
  assert(s.pool[slot].node.own_pos == position &&
         s.pool[slot].handle == s.work_file->handle);
  return s.pool[slot].node;
}

namespace {

KeptTable* kept_at(int32_t position) {
  std::vector<KeptTable>& kept = index_state().kept;
  if (kept.empty()) kept.resize(KEPT_TABLES);
  return &kept[static_cast<size_t>(position / INDEX_NODE_BYTES) % KEPT_TABLES];
}

}  // namespace

// Only for a block that will be read back unchecked: any other is checked
// again, which makes its table on the way.
void table_keep(int handle, int32_t position, const EntryTable& table) {
  if (!view_trusted(handle, position)) return;
  KeptTable* k = kept_at(position);
  k->handle = handle;
  k->position = position;
  k->table = table;
}

bool table_kept(int handle, int32_t position, EntryTable* table) {
  KeptTable* k = kept_at(position);
  if (k->position != position || k->handle != handle) return false;
  *table = k->table;
  return true;
}

// Whichever handle it was kept for: two handles may share one file.
void table_drop(int32_t position) {
  KeptTable* k = kept_at(position);
  if (k->position == position) k->position = -1;
}

void pool_forget(int handle) {
  for (NodeBuffer& b : index_state().pool)
    if (b.handle == handle) slot_empty(b);
}

void pool_flush(int handle) {
  for (NodeBuffer& b : index_state().pool) {
    if (b.handle == handle && b.dirty && b.node.own_pos != -1) {
      node_write(b.handle, b.node.own_pos, b.node);
      b.dirty = 0;
    }
  }
}

// A block taken from the free list must be marked free: a head or link that
// names a live block would hand out a node still in use. It must also be
// one of the file's blocks (1030 + 1024 n): a node written between two
// would spoil both. Anything else is a failed read of that block, before any
// of it is overwritten.
int32_t block_alloc() {
  IndexFile& f = current_file();
  int64_t length = file_length(f.handle);
  if (f.free_head != -1) {
    int32_t head = f.free_head;
    if (!child_link_ok(head, length)) index_fail(1, head);
    uint8_t link[10];  // own position (the link), bytes used, first child
    block_read(head, link, sizeof link);
    if (le_get32(link + 6) != FREED_MARK) index_fail(1, head);
    f.free_head = le_get32(link);
    f.root_dirty = 1;
    return head;
  }
  if (length > INT32_MAX - INDEX_NODE_BYTES) index_fail(2, 0);
  return static_cast<int32_t>(length);
}

void block_free(int32_t position, IndexNode* node) {
  IndexFile& f = current_file();
  node->first_child = FREED_MARK;
  node->own_pos = f.free_head;
  node_write(f.handle, position, *node);
  f.free_head = position;
  f.root_dirty = 1;
}

}  // namespace index_internal
