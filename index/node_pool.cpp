// The node cache shared by all open index files, the working state of the
// library (current file, current node), and the free list.
//
// Eight slots, taken round robin: a block read goes into the slot after the
// current one, writing back what that slot held if it was changed. The root
// never enters the cache; it lives in the file's handle.
#include <cstring>

#include "index/index.h"
#include "index/index_internal.h"

namespace index_internal {
namespace {

NodeBuffer pool[POOL_SLOTS];
int current_slot = 0;
bool pool_ready = false;

IndexFile* work_file = nullptr;
IndexNode* work_node = nullptr;
bool work_on_root = true;

IndexCounters counts;

void slot_empty(NodeBuffer& b) {
  b.dirty = 0;
  b.handle = -1;
  b.node.own_pos = -1;
}

}  // namespace

void work_begin(IndexFile* file) { work_file = file; }
IndexFile& cur_file() { return *work_file; }
IndexNode& cur_node() { return *work_node; }
bool cur_is_root() { return work_on_root; }
int cur_slot() { return current_slot; }
IndexCounters& counters() { return counts; }

void pool_setup() {
  if (pool_ready) return;
  for (NodeBuffer& b : pool) slot_empty(b);
  current_slot = 0;
  pool_ready = true;
}

void pool_reset() {
  pool_ready = false;
  pool_setup();
  work_file = nullptr;
  work_node = nullptr;
  work_on_root = true;
}

const NodeBuffer& pool_slot(int slot) { return pool[slot]; }

IndexNode& node_load(int level, int32_t position) {
  IndexFile& f = *work_file;
  if (level == 0) {
    work_node = &f.root;
    work_on_root = true;
    f.path[0].node_pos = f.root.own_pos;
    return f.root;
  }
  // Deeper than the path can hold: the link that led here is broken.
  if (level >= INDEX_MAX_LEVELS)
    index_fatal(1, f.path[INDEX_MAX_LEVELS - 1].node_pos);
  if (position < INDEX_HEADER_BYTES) index_fatal(1, position);
  int hit = -1;
  for (int i = 0; i < POOL_SLOTS; ++i) {
    if (pool[i].node.own_pos == position && pool[i].handle == f.handle) {
      hit = i;
      break;
    }
  }
  if (hit < 0) {
    hit = slot_take();
    node_read(position, &pool[hit].node);
  }
  current_slot = hit;
  work_node = &pool[hit].node;
  work_on_root = false;
  f.path[level].node_pos = position;
  return *work_node;
}

void node_mark_dirty() {
  if (work_on_root)
    work_file->root_dirty = 1;
  else
    pool[current_slot].dirty = 1;
}

int slot_take() {
  int c = (current_slot + 1) % POOL_SLOTS;
  NodeBuffer& b = pool[c];
  if (b.dirty) node_write(b.handle, b.node.own_pos, b.node);
  b.handle = work_file->handle;
  b.dirty = 0;
  b.node.own_pos = -1;  // holds nothing until the caller fills it
  return c;
}

IndexNode& slot_node(int slot) { return pool[slot].node; }
void slot_mark_dirty(int slot) { pool[slot].dirty = 1; }

// The own-position field goes too: a freed block's field holds the free
// list link, which could name a block of any open file on handle 0.
void slot_drop(int slot) { slot_empty(pool[slot]); }

void pool_forget(int handle) {
  for (NodeBuffer& b : pool)
    if (b.handle == handle) slot_empty(b);
}

void pool_flush(int handle) {
  for (NodeBuffer& b : pool) {
    if (b.handle == handle && b.dirty && b.node.own_pos != -1) {
      node_write(b.handle, b.node.own_pos, b.node);
      b.dirty = 0;
    }
  }
}

int32_t block_alloc() {
  IndexFile& f = *work_file;
  int64_t length = file_length(f.handle);
  if (f.free_head != -1) {
    int32_t head = f.free_head;
    if (!child_link_ok(head, length)) index_fatal(1, head);
    uint8_t link[4];
    block_read(head, link, 4);
    f.free_head =
        static_cast<int32_t>(uint32_t(link[0]) | uint32_t(link[1]) << 8 |
                             uint32_t(link[2]) << 16 | uint32_t(link[3]) << 24);
    f.root_dirty = 1;
    return head;
  }
  if (length > INT32_MAX - INDEX_NODE_BYTES) index_fatal(2, 0);
  return static_cast<int32_t>(length);
}

void block_free(int32_t position, IndexNode* node) {
  IndexFile& f = *work_file;
  node->first_child = -2;
  node->own_pos = f.free_head;
  node_write(f.handle, position, *node);
  f.free_head = position;
  f.root_dirty = 1;
}

}  // namespace index_internal
