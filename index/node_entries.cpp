// Entries within one node's entry area: length, fields, insertion and
// removal, stepping, and the search for a key.
//
// Every access is bounded by the node's bytes used, so that a node whose
// layout has gone wrong ends in a failed read instead of reaching outside
// the entry area.
#include <cstring>

#include "index/index.h"
#include "index/index_internal.h"
#include "index/little_endian.h"

namespace index_internal {
namespace {

inline void check_offset(const IndexNode& node, int offset) {
  if (offset < 0 || offset + ENTRY_EXTRA > node.used) node_broken(node);
}

// The table kept for node: its slot's, or the one root's; nullptr for any
// other node.
EntryTable* table_of(const IndexNode& node) {
  IndexState& s = index_state();
  NodeBuffer& current = s.pool[s.current_slot];
  if (&node == &current.node) return &current.table;
  for (NodeBuffer& b : s.pool)
    if (&node == &b.node) return &b.table;
  return &node == s.root_table_of ? &s.root_table : nullptr;
}

}  // namespace

int table_lower(const EntryTable& t, int offset) {
  int lo = 0, hi = t.count;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (t.at[mid] < offset)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

const EntryTable& entries_of(const IndexNode& node) {
  IndexState& s = index_state();
  EntryTable* t = table_of(node);
  if (t != nullptr && t->valid) return *t;
  if (t == nullptr) {
    if (&node == &current_file().root) {
      // One root at a time keeps a table: the one in use now.
      s.root_table_of = &node;
      t = &s.root_table;
    } else {
      t = &s.spare_table;
    }
  }
  int count = 0;
  for (int off = 0; off < node.used; off += entry_len(node, off)) {
    if (count == ENTRIES_MAX) node_broken(node);
    t->at[count++] = static_cast<int16_t>(off);
  }
  t->count = static_cast<int16_t>(count);
  t->valid = t != &s.spare_table;
  return *t;
}

void entries_changed(const IndexNode& node) {
  if (EntryTable* t = table_of(node)) t->valid = false;
}

void node_broken(const IndexNode& node) {
  bool root = &node == &current_file().root;
  index_fail(1, root ? 0 : node.own_pos);
}

int entry_len(const IndexNode& node, int offset) {
  check_offset(node, offset);
  int room = node.used - offset - 8;
  if (room > INDEX_KEY_MAX + 1) room = INDEX_KEY_MAX + 1;
  int end = key_end(node.entries + offset + 8, room);
  if (end < 0) node_broken(node);
  return end + ENTRY_EXTRA;
}

int32_t entry_child(const IndexNode& node, int offset) {
  check_offset(node, offset);
  return le_get32(node.entries + offset);
}

void entry_set_child(IndexNode& node, int offset, int32_t child) {
  check_offset(node, offset);
  le_put32(node.entries + offset, child);
}

const char* entry_key(const IndexNode& node, int offset) {
  entry_len(node, offset);
  return reinterpret_cast<const char*>(node.entries + offset + 8);
}

int32_t child_at(const IndexNode& node, int offset) {
  return offset == -1 ? node.first_child : entry_child(node, offset);
}

void entry_copy_out(const IndexNode& node, int offset, IndexEntry* entry) {
  int len = entry_len(node, offset);
  const uint8_t* p = node.entries + offset;
  entry->child = le_get32(p);
  entry->record_pos = le_get32(p + 4);
  std::memcpy(entry->key, p + 8, static_cast<size_t>(len - 8));
}

void entry_insert(IndexNode& node, const IndexEntry& entry, int offset) {
  int len = entry_stored_len(entry);
  if (offset < 0 || offset > node.used || node.used + len > INDEX_AREA_BYTES)
    node_broken(node);
  uint8_t* p = node.entries + offset;
  std::memmove(p + len, p, static_cast<size_t>(node.used - offset));
  le_put32(p, entry.child);
  le_put32(p + 4, entry.record_pos);
  std::memcpy(p + 8, entry.key, static_cast<size_t>(len - 8));
  int old_used = node.used;
  node.used = static_cast<int16_t>(node.used + len);
  EntryTable* t = table_of(node);
  if (t == nullptr || !t->valid) return;
  int i = table_lower(*t, offset);
  if ((i < t->count ? t->at[i] : old_used) != offset) {
    t->valid = false;  // not at an entry's start: the table cannot follow
    return;
  }
  for (int j = t->count; j > i; --j)
    t->at[j] = static_cast<int16_t>(t->at[j - 1] + len);
  t->at[i] = static_cast<int16_t>(offset);
  ++t->count;
}

void entry_remove(IndexNode& node, int offset) {
  int len = entry_len(node, offset);
  uint8_t* p = node.entries + offset;
  std::memmove(p, p + len, static_cast<size_t>(node.used - offset - len));
  node.used = static_cast<int16_t>(node.used - len);
  EntryTable* t = table_of(node);
  if (t == nullptr || !t->valid) return;
  int i = table_lower(*t, offset);
  if (i == t->count || t->at[i] != offset) {
    t->valid = false;
    return;
  }
  --t->count;
  for (int j = i; j < t->count; ++j)
    t->at[j] = static_cast<int16_t>(t->at[j + 1] - len);
}

int key_compare(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (;; ++x, ++y) {
    if (*x != *y) return *x < *y ? -1 : 1;
    if (*x == 0) return 0;
  }
}

int entry_before(int limit) {
  IndexNode& node = current_node();
  const EntryTable& t = entries_of(node);
  int i = table_lower(t, limit);
  int found = i > 0 ? t.at[i - 1] : -1;
  current_file().path[current_file().level].offset =
      static_cast<int16_t>(found);
  return found;
}

int last_entry() { return entry_before(current_node().used); }

int step_back(int offset) {
  if (offset > 0) return entry_before(offset);
  current_file().path[current_file().level].offset = -1;
  return -1;
}

int step_forward(int offset) {
  IndexNode& node = current_node();
  if (offset == -1)
    offset = 0;
  else if (offset < node.used)
    offset += entry_len(node, offset);
  current_file().path[current_file().level].offset =
      static_cast<int16_t>(offset);
  return offset;
}

// Entries are in key order, so the first one not below key is found by
// halving; the result is the one a scan from the front would stop at.
NodeScan node_scan(const char* key) {
  IndexNode& node = current_node();
  const EntryTable& t = entries_of(node);
  int lo = 0, hi = t.count;
  int cmp = 1;  // of key with the entry at hi, while hi is an entry
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int c = key_compare(key, table_key(node, t, mid));
    if (c > 0) {
      lo = mid + 1;
    } else {
      hi = mid;
      cmp = c;
    }
  }
  NodeScan s;
  s.cmp = cmp;
  s.prev = lo > 0 ? t.at[lo - 1] : -1;
  s.at = cmp == 0 ? t.at[lo] : s.prev;
  current_file().path[current_file().level].offset = static_cast<int16_t>(s.at);
  return s;
}

}  // namespace index_internal
