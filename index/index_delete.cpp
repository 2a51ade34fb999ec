// Deletion: an interior entry is replaced by its successor, the first entry
// of the leftmost leaf on its right, and that leaf entry is removed instead.
// A non-root node left with under 507 bytes is merged with a sibling when
// the two and their separator fit one node, else takes one entry through
// the parent (a rotation) when the sibling has more to give. An emptied
// root is replaced by its only child. Freed blocks go on the free list.
#include <cstring>

#include "index/index.h"
#include "index/index_internal.h"
#include "index/little_endian.h"

namespace index_internal {
namespace {

// After a split moved things around, the path from the root down to the
// block that holds key. Several subtrees can hold an equal key when
// duplicates are allowed, so every subtree whose range takes the key is
// tried, left to right. Returns the block's level, or -1.
int path_to_block(int level, int32_t pos, const char* key, int32_t target) {
  IndexFile& f = current_file();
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
  if (a == b) index_fail(1, parent);
}

// An underfull node U, the sibling it is rebalanced with and the parent
// entry between the two (the separator, whose child is the right one).
struct Siblings {
  int parent_level;
  int sep_off;
  IndexEntry sep;
  int sep_len;
  int32_t under_pos;
  int32_t sibling_pos;
  bool sibling_right;  // U is the left one of the two
};

// The right sibling, or the left one when U is the last child. false when
// there is none, or when the separator alone would overfill U.
bool siblings_find(int used, int32_t position, Siblings* p) {
  IndexFile& f = current_file();
  int level = f.level - 1;
  f.level = static_cast<short>(level);
  int o = f.path[level].offset;
  IndexNode& parent = node_load(level, f.path[level].node_pos);
  int32_t parent_pos = level == 0 ? 0 : parent.own_pos;
  int s = step_forward(o);
  p->parent_level = level;
  p->under_pos = position;
  p->sibling_right = s < parent.used;
  if (!p->sibling_right && o < 0) return false;
  p->sep_off = p->sibling_right ? s : o;
  p->sep_len = entry_len(parent, p->sep_off);
  if (used + p->sep_len >= INDEX_AREA_BYTES) return false;
  entry_copy_out(parent, p->sep_off, &p->sep);
  p->sibling_pos =
      p->sibling_right ? p->sep.child : child_at(parent, step_back(o));
  distinct_or_broken(p->sibling_pos, position, parent_pos);
  return true;
}

int last_offset(const IndexNode& node) {
  const EntryTable& t = entries_of(node);
  return t.count > 0 ? t.at[t.count - 1] : -1;
}

// The separator comes down into U on its sibling's side and takes the
// right node's first child along; the left node then absorbs the right
// one, whose block is freed.
void siblings_merge(const Siblings& p, IndexNode& left, IndexNode& right,
                    int right_slot) {
  std::memcpy(left.entries + left.used, right.entries,
              static_cast<size_t>(right.used));
  left.used = static_cast<int16_t>(left.used + right.used);
  entries_changed(left);
  block_free(p.sibling_right ? p.sibling_pos : p.under_pos, &right);
  slot_drop(right_slot);
  ++counters().merges;
}

// A rotation: the sibling's entry nearest to U goes up in the separator's
// place (the separator is already in U), its child becoming the right
// node's first child.
void siblings_rotate(const Siblings& p, IndexNode& sibling, IndexNode& right) {
  int from = p.sibling_right ? 0 : last_offset(sibling);
  IndexEntry up;
  entry_copy_out(sibling, from, &up);
  entry_remove(sibling, from);
  right.first_child = up.child;
  ++counters().borrows;
  separator_replace(up);
}

}  // namespace

bool separator_replace(IndexEntry x) {
  IndexFile& f = current_file();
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
  Siblings p;
  if (!siblings_find(used, position, &p)) return 0;
  IndexFile& f = current_file();
  int level = p.parent_level + 1;
  f.level = static_cast<short>(level);
  node_load(level, p.sibling_pos);
  int sibling_slot = current_slot();
  slot_pin(sibling_slot);
  IndexNode& under = node_load(level, position);
  int under_slot = current_slot();
  IndexNode& sibling = pinned_node(sibling_slot, p.sibling_pos);
  if (under.used + sibling.used + p.sep_len >= INDEX_AREA_BYTES &&
      sibling.used <= under.used + p.sep_len) {
    slot_unpin(sibling_slot);
    ++counters().no_moves;
    return 0;
  }
  IndexNode& left = p.sibling_right ? under : sibling;
  IndexNode& right = p.sibling_right ? sibling : under;
  IndexEntry sep = p.sep;
  sep.child = right.first_child;
  entry_insert(under, sep, p.sibling_right ? under.used : 0);
  slot_mark_dirty(under_slot);
  slot_mark_dirty(sibling_slot);
  // Either way the step goes on in the parent, at the separator.
  f.level = static_cast<short>(p.parent_level);
  f.path[p.parent_level].offset = static_cast<int16_t>(p.sep_off);
  bool merge = left.used + right.used < INDEX_AREA_BYTES;
  if (merge)
    siblings_merge(p, left, right, p.sibling_right ? sibling_slot : under_slot);
  slot_unpin(sibling_slot);
  if (merge) return 1;
  siblings_rotate(p, sibling, right);
  return 0;
}

}  // namespace index_internal

using namespace index_internal;

namespace {

// The walk of find_exact from the current entry for as long as index_next
// would stay in the current node and go down nowhere: the same steps and
// the same position, without a reload and a copy for each of the many
// equal keys. false: index_next takes over from the entry reached.
bool equal_run_in_node(IndexEntry* c, const IndexEntry& want, bool* hit) {
  IndexFile& f = current_file();
  const IndexNode& node = current_node();
  const EntryTable& t = entries_of(node);
  int i = table_lower(t, f.path[f.level].offset);
  if (i == t.count || t.at[i] != f.path[f.level].offset) return false;
  // Entries are in key order and the one at i holds want's key: the equal
  // keys after it end where the first greater one starts.
  int end = i + 1;
  for (int hi = t.count; end < hi;) {
    int mid = (end + hi) / 2;
    if (key_compare(want.key, table_key(node, t, mid)) >= 0)
      end = mid + 1;
    else
      hi = mid;
  }
  for (; i + 1 < t.count && le_get32(node.entries + t.at[i]) == -1; ++i) {
    int next = t.at[i + 1];
    bool same_key = i + 1 < end;
    if (!same_key || le_get32(node.entries + next + 4) == want.record_pos) {
      f.path[f.level].offset = static_cast<int16_t>(next);
      *hit = same_key;
      if (same_key) entry_copy_out(node, next, c);
      return true;
    }
  }
  f.path[f.level].offset = t.at[i];
  return false;
}

// stepped: whether the walk went past the first entry with the key.
short find_exact(IndexEntry* entry, IndexFile* file, bool* stepped) {
  IndexEntry c = *entry;
  short found = index_find(&c, file);
  *stepped = false;
  if (found == 1 && file->duplicates) {
    while (c.record_pos != entry->record_pos) {
      *stepped = true;
      bool hit;
      if (equal_run_in_node(&c, *entry, &hit)) {
        if (!hit) return 0;
        break;
      }
      if (index_next(&c, file) == INDEX_END ||
          key_compare(c.key, entry->key) != 0)
        return 0;
    }
  }
  *entry = c;
  return found;
}

// Whether every node on the path above level is still in the cache, so
// that a descent along it would read nothing and write nothing back.
bool path_cached(const IndexFile& f, int level) {
  for (int l = 1; l < level; ++l)
    if (slot_holding(f.path[l].node_pos) < 0) return false;
  return true;
}

}  // namespace

short index_find_exact(IndexEntry* entry, IndexFile* file) {
  return guarded(file, [&]() -> short {
    bool stepped;
    return find_exact(entry, file, &stepped);
  });
}

short index_delete(IndexEntry* entry, IndexFile* file) {
  return guarded(file, [&]() -> short {
    bool stepped;
    if (find_exact(entry, file, &stepped) != 1) return 0;
    work_begin(file);
    int level = file->level;
    IndexNode* node = &current_node();
    const int removed_at = file->path[level].offset;
    int32_t child = entry_child(*node, removed_at);
    // Found by the descent itself, in a leaf that keeps its shape: the search
    // that re-establishes the position would come down the same path again.
    bool same_path = !stepped && child == -1;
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
        if (level < 0) index_fail(1, leaf_pos);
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
          entries_changed(file->root);
          --file->levels;
          block_free(child_pos, &only);
          slot_drop(current_slot());
          ++counters().root_absorbs;
        }
        break;
      }
      if (n.used < UNDERFLOW_BYTES) {
        same_path = false;
        if (node_rebalance(n.used, n.own_pos) == 1) continue;
      }
      break;
    }
    if (same_path && path_cached(*file, file->level)) {
      // The search would come down the same path to this leaf and end
      // there: with duplicates on the entry before the removed one, which
      // was the first with its key; without, on an equal key left, if any.
      if (file->duplicates) {
        step_back(removed_at);
      } else {
        NodeScan scan;
        descent_offset(entry->key, &scan);
      }
    } else {
      tree_search(entry, file, 0);
    }
    return 1;
  });
}
