// Entries within one node's entry area: length, fields, insertion and
// removal, stepping, and the linear scan for a key.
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

}  // namespace

void node_broken(const IndexNode& node) {
  bool root = &node == &cur_file().root;
  index_fatal(1, root ? 0 : node.own_pos);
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
  node.used = static_cast<int16_t>(node.used + len);
}

void entry_remove(IndexNode& node, int offset) {
  int len = entry_len(node, offset);
  uint8_t* p = node.entries + offset;
  std::memmove(p, p + len, static_cast<size_t>(node.used - offset - len));
  node.used = static_cast<int16_t>(node.used - len);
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
  IndexNode& node = cur_node();
  int found = -1;
  for (int off = 0; off < node.used && off < limit; off += entry_len(node, off))
    found = off;
  cur_file().path[cur_file().level].offset = static_cast<int16_t>(found);
  return found;
}

int last_entry() { return entry_before(cur_node().used); }

int step_back(int offset) {
  if (offset > 0) return entry_before(offset);
  cur_file().path[cur_file().level].offset = -1;
  return -1;
}

int step_forward(int offset) {
  IndexNode& node = cur_node();
  if (offset == -1)
    offset = 0;
  else if (offset < node.used)
    offset += entry_len(node, offset);
  cur_file().path[cur_file().level].offset = static_cast<int16_t>(offset);
  return offset;
}

NodeScan node_scan(const char* key) {
  IndexNode& node = cur_node();
  const unsigned char* k = reinterpret_cast<const unsigned char*>(key);
  const uint8_t* area = node.entries;
  int used = node.used;
  NodeScan s = {1, -1, -1};
  int off = 0;
  while (off < used) {
    if (used - off < ENTRY_EXTRA) node_broken(node);
    int room = used - off - 8;
    if (room > INDEX_KEY_MAX + 1) room = INDEX_KEY_MAX + 1;
    const uint8_t* e = area + off + 8;
    // Compare and find the stored key's end in one pass; the search key is
    // read no further than the stored key's NUL.
    int i = 0;
    int cmp;
    for (;; ++i) {
      if (i >= room) node_broken(node);
      if (k[i] != e[i]) {
        cmp = k[i] < e[i] ? -1 : 1;
        break;
      }
      if (e[i] == 0) {
        cmp = 0;
        break;
      }
    }
    s.cmp = cmp;
    if (cmp <= 0) break;
    if (e[i] != 0) {
      int end = key_end(e + i, room - i);
      if (end < 0) node_broken(node);
      i += end;
    }
    s.prev = off;
    off += i + ENTRY_EXTRA;
  }
  s.at = s.cmp == 0 ? off : s.prev;
  cur_file().path[cur_file().level].offset = static_cast<int16_t>(s.at);
  return s;
}

}  // namespace index_internal
