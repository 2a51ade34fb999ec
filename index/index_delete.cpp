// Deletion: an interior entry is replaced by its successor, the first entry
// of the leftmost leaf on its right, and that leaf entry is removed instead.
// A non-root node left with under 507 bytes is merged with a sibling when
// the two and their separator fit one node, else takes one entry through
// the parent (a rotation) when the sibling has more to give. An emptied
// root is replaced by its only child. Freed blocks go on the free list.
#include <cstring>

#include "index/index.h"
#include "index/index_internal.h"

namespace index_internal {
namespace {

// After a split moved things around, the path from the root down to the
// block that holds key. Several subtrees can hold an equal key when
// duplicates are allowed, so every subtree whose range takes the key is
// tried, left to right. Returns the block's level, or -1.
int path_to_block(int level, int32_t pos, const char* key, int32_t target) {
  IndexFile& f = cur_file();
  f.level = static_cast<short>(level);
  IndexNode* node = &node_load(level, pos);
  if (level > 0 && pos == target) return level;
  for (int c = -1;;) {
    int next = c == -1 ? 0 : c + entry_len(*node, c);
    bool has_next = next < node->used;
    bool above_lower = c == -1 || key_compare(key, entry_key(*node, c)) >= 0;
    bool below_upper =
        !has_next || key_compare(key, entry_key(*node, next)) <= 0;
    int32_t child = child_at(*node, c);
    if (above_lower && below_upper && child != -1) {
      f.path[level].offset = static_cast<int16_t>(c);
      int found = path_to_block(level + 1, child, key, target);
      if (found >= 0) return found;
      f.level = static_cast<short>(level);
      node = &node_load(level, pos);
    }
    if (!has_next || key_compare(key, entry_key(*node, next)) < 0) break;
    c = next;
  }
  return -1;
}

// The same block twice within one rebalance means links that cross.
void distinct_or_broken(int32_t a, int32_t b, int32_t parent) {
  if (a == b) index_fatal(1, parent);
}

}  // namespace

bool separator_replace(IndexEntry x) {
  IndexFile& f = cur_file();
  int level = f.level;
  IndexNode& node = node_load(level, f.path[level].node_pos);
  int off = f.path[level].offset;
  x.child = entry_child(node, off);
  entry_remove(node, off);
  step_back(off);
  bool split = insert_at_position(x, &x);
  if (split) ++counters().separator_splits;
  return split;
}

short node_rebalance(int used, int32_t position) {
  IndexFile& f = cur_file();
  int level = f.level - 1;
  f.level = static_cast<short>(level);
  int o = f.path[level].offset;
  IndexNode* parent = &node_load(level, f.path[level].node_pos);
  int32_t parent_pos = level == 0 ? 0 : parent->own_pos;
  int s = step_forward(o);
  if (s < parent->used) {
    // The right sibling.
    int k = entry_len(*parent, s);
    if (used + k >= INDEX_AREA_BYTES) return 0;
    IndexEntry sep;
    entry_copy_out(*parent, s, &sep);
    int32_t right_pos = sep.child;
    distinct_or_broken(right_pos, position, parent_pos);
    f.level = static_cast<short>(++level);
    IndexNode* right = &node_load(level, right_pos);
    int right_slot = cur_slot();
    IndexNode* u = &node_load(level, position);
    if (u->used + right->used + k >= INDEX_AREA_BYTES &&
        right->used <= u->used + k) {
      ++counters().no_moves;
      return 0;
    }
    sep.child = right->first_child;
    entry_insert(*u, sep, u->used);
    node_mark_dirty();
    if (u->used + right->used < INDEX_AREA_BYTES) {
      std::memcpy(u->entries + u->used, right->entries, right->used);
      u->used = static_cast<int16_t>(u->used + right->used);
      block_free(right_pos, right);
      slot_drop(right_slot);
      f.level = static_cast<short>(level - 1);
      ++counters().merges;
      return 1;
    }
    IndexEntry moved;
    entry_copy_out(*right, 0, &moved);
    entry_remove(*right, 0);
    right->first_child = moved.child;
    slot_mark_dirty(right_slot);
    f.level = static_cast<short>(level - 1);
    ++counters().borrows;
    separator_replace(moved);
    return 0;
  }
  // The last child: its left sibling.
  if (o < 0) return 0;
  int k = entry_len(*parent, o);
  if (used + k >= INDEX_AREA_BYTES) return 0;
  IndexEntry sep;
  entry_copy_out(*parent, o, &sep);
  int32_t left_pos = child_at(*parent, step_back(o));
  distinct_or_broken(left_pos, position, parent_pos);
  f.level = static_cast<short>(++level);
  IndexNode* left = &node_load(level, left_pos);
  int t = last_entry();
  int left_slot = cur_slot();
  IndexNode* u = &node_load(level, position);
  if (u->used + left->used + k >= INDEX_AREA_BYTES &&
      left->used <= u->used + k) {
    ++counters().no_moves;
    return 0;
  }
  slot_mark_dirty(left_slot);
  f.path[level].offset = 0;
  sep.child = u->first_child;
  entry_insert(*u, sep, 0);
  if (u->used + left->used < INDEX_AREA_BYTES) {
    std::memcpy(left->entries + left->used, u->entries, u->used);
    left->used = static_cast<int16_t>(left->used + u->used);
    block_free(position, u);
    slot_drop(cur_slot());
    f.level = static_cast<short>(level - 1);
    f.path[level - 1].offset = static_cast<int16_t>(o);
    ++counters().merges;
    return 1;
  }
  u->first_child = entry_child(*left, t);
  IndexEntry moved;
  entry_copy_out(*left, t, &moved);
  left->used = static_cast<int16_t>(t);
  node_mark_dirty();
  f.level = static_cast<short>(level - 1);
  f.path[level - 1].offset = static_cast<int16_t>(o);
  ++counters().borrows;
  separator_replace(moved);
  return 0;
}

}  // namespace index_internal

using namespace index_internal;

short index_find_exact(IndexEntry* entry, IndexFile* file) {
  IndexEntry c = *entry;
  short found = index_find(&c, file);
  if (found == 1 && file->duplicates) {
    while (c.record_pos != entry->record_pos) {
      if (index_next(&c, file) == INDEX_END ||
          key_compare(c.key, entry->key) != 0)
        return 0;
    }
  }
  *entry = c;
  return found;
}

short index_delete(IndexEntry* entry, IndexFile* file) {
  if (index_find_exact(entry, file) != 1) return 0;
  work_begin(file);
  int level = file->level;
  IndexNode* node = &cur_node();
  int32_t child = entry_child(*node, file->path[level].offset);
  if (child != -1) {
    // An interior entry: its successor takes its place.
    int interior = level;
    while (child != -1) {
      file->level = static_cast<short>(++level);
      node = &node_load(level, child);
      file->path[level].offset = -1;
      child = node->first_child;
    }
    file->path[level].offset = 0;
    IndexEntry succ;
    entry_copy_out(*node, 0, &succ);
    int32_t leaf_pos = node->own_pos;
    file->level = static_cast<short>(interior);
    if (separator_replace(succ)) {
      level = path_to_block(0, 0, succ.key, leaf_pos);
      if (level < 0) index_fatal(1, leaf_pos);
    }
    file->level = static_cast<short>(level);
    file->path[level].offset = 0;
  }
  for (;;) {
    level = file->level;
    IndexNode& n = node_load(level, file->path[level].node_pos);
    entry_remove(n, file->path[level].offset);
    node_mark_dirty();
    if (level == 0) {
      if (n.used == 0 && n.first_child != -1) {
        // The emptied root takes its only child's place.
        int32_t child_pos = n.first_child;
        file->level = 1;
        IndexNode& only = node_load(1, child_pos);
        file->root = only;
        --file->levels;
        block_free(child_pos, &only);
        slot_drop(cur_slot());
        ++counters().root_absorbs;
      }
      break;
    }
    if (n.used < UNDERFLOW_BYTES && node_rebalance(n.used, n.own_pos) == 1)
      continue;
    break;
  }
  tree_search(entry, file, 0);
  return 1;
}
