// Insertion: an entry goes into the leaf where its key belongs; a node that
// would overflow splits around its middle entry, which moves up into the
// parent, and a split root leaves a new root holding that entry alone.
//
// New right halves and the copy of a split root are written at once; every
// other change waits in the cache or the handle for flush or eviction.
#include <cstring>

#include "index/index.h"
#include "index/index_internal.h"

namespace index_internal {
namespace {

// With the tree at its deepest, whether inserting an entry of this length
// at the current position would split every node up to the root. Touches
// nothing but the cache.
bool would_grow_root(int len) {
  IndexFile& f = current_file();
  int start = f.level;
  bool grows = false;
  for (int level = start;; --level) {
    IndexNode& node = node_load(level, f.path[level].node_pos);
    int off = f.path[level].offset;
    int ins = off >= 0 ? off + entry_len(node, off) : 0;
    if (node.used + len <= INDEX_AREA_BYTES) break;
    int limit = node.used / 2 + 4;
    int m = -1;
    for (int o = 0; o < node.used && o < limit; o += entry_len(node, o)) m = o;
    if (m != ins) len = entry_len(node, m);
    if (level == 0) {
      grows = true;
      break;
    }
  }
  node_load(start, f.path[start].node_pos);
  return grows;
}

}  // namespace

IndexEntry node_split(int level, const IndexEntry& e, int* new_slot) {
  IndexFile& f = current_file();
  IndexNode& node = current_node();
  ++counters().splits;
  int ins = f.path[level].offset;
  int m = entry_before(node.used / 2 + 4);
  // Taken first: a free list that does not hold up fails before any of
  // the split reaches the file.
  int32_t right_pos = block_alloc();
  IndexEntry p;
  if (m == ins) {
    p = e;
  } else {
    entry_copy_out(node, m, &p);
    entry_remove(node, m);
  }
  int slot = slot_take();
  IndexNode& right = slot_node(slot);
  int moved = node.used - m;
  std::memcpy(right.entries, node.entries + m, static_cast<size_t>(moved));
  std::memset(right.entries + moved, 0,
              static_cast<size_t>(INDEX_AREA_BYTES - moved));
  right.used = static_cast<int16_t>(moved);
  node.used = static_cast<int16_t>(m);
  entries_changed(node);
  entries_changed(right);
  right.own_pos = right_pos;
  right.first_child = p.child;
  p.child = right.own_pos;
  if (ins < m)
    entry_insert(node, e, ins);
  else if (ins > m)
    entry_insert(right, e, ins - entry_stored_len(p) - m);
  node_write(f.handle, right.own_pos, right);
  *new_slot = slot;
  return p;
}

void root_grow(const IndexEntry& e, int copy_slot) {
  IndexFile& f = current_file();
  // A ninth level has no path slot; only a replaced separator gets here,
  // insertion refuses beforehand.
  if (f.levels >= INDEX_MAX_LEVELS) index_fail(2, 0);
  ++counters().root_grows;
  for (int i = INDEX_MAX_LEVELS - 1; i > 0; --i) f.path[i] = f.path[i - 1];
  IndexNode& copy = slot_node(copy_slot);
  copy = f.root;
  entries_changed(copy);
  copy.own_pos = block_alloc();
  node_write(f.handle, copy.own_pos, copy);
  f.root.first_child = copy.own_pos;
  f.root.used = 0;
  entries_changed(f.root);
  entry_insert(f.root, e, 0);
  f.path[0].offset = 0;
  f.level = 0;
  ++f.levels;
  f.root_dirty = 1;
}

bool insert_at_position(IndexEntry e, const IndexEntry* search_key) {
  IndexFile& f = current_file();
  int level = f.level;
  bool split = false;
  for (;;) {
    IndexNode& node = current_node();
    int off = f.path[level].offset;
    int ins = off >= 0 ? off + entry_len(node, off) : 0;
    f.path[level].offset = static_cast<int16_t>(ins);
    node_mark_dirty();
    if (entry_stored_len(e) + node.used <= INDEX_AREA_BYTES) {
      entry_insert(node, e, ins);
      break;
    }
    split = true;
    int slot;
    e = node_split(level, e, &slot);
    if (--level < 0) {
      root_grow(e, slot);
      break;
    }
    f.level = static_cast<short>(level);
    node_load(level, f.path[level].node_pos);
  }
  if (split) tree_search(search_key, &f, 0);
  return split;
}

}  // namespace index_internal

using namespace index_internal;

short index_insert(IndexEntry* entry, IndexFile* file) {
  return guarded(file, [&]() -> short {
    work_begin(file);
    if (strnlen(entry->key, sizeof entry->key) > INDEX_KEY_MAX) return 0;
    if (!file->duplicates && tree_search(entry, file, 1) == 1) return 0;
    tree_search(entry, file, 0);
    if (file->levels >= INDEX_MAX_LEVELS &&
        would_grow_root(entry_stored_len(*entry)))
      return 0;
    entry->child = -1;
    insert_at_position(*entry, entry);
    return 1;
  });
}
