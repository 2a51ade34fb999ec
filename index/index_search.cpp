// The descent from the root that every keyed operation starts with, and
// the lookup of a key.
//
// With duplicates allowed an equal key is passed on its left, so that the
// descent ends before every entry with that key; a lookup then comes back up
// to the deepest equal entry met, which is the first of them in key order.
#include "index/index.h"
#include "index/index_internal.h"

namespace index_internal {

int descent_offset(const char* key, NodeScan* scan) {
  *scan = node_scan(key);
  if (scan->cmp != 0 || !current_file().duplicates) return scan->at;
  IndexFile& f = current_file();
  f.path[f.level].offset = static_cast<int16_t>(scan->prev);
  return scan->prev;
}

short tree_search(const IndexEntry* entry, IndexFile* file, int exact) {
  work_begin(file);
  int32_t pos = 0;
  int level = 0;
  short found = 0;
  bool remembered = false;
  int32_t match_pos = 0;
  int match_level = 0;
  int match_at = -1;
  while (pos != -1) {
    file->level = static_cast<short>(level);
    IndexNode& node = node_load(level, pos);
    NodeScan scan;
    int at = descent_offset(entry->key, &scan);
    found = scan.cmp == 0;
    if (found && exact && !file->duplicates) return 1;
    if (found && file->duplicates) {
      remembered = true;
      match_pos = pos;
      match_level = level;
      match_at = scan.at;
    }
    pos = child_at(node, at);
    ++level;
  }
  if (remembered && exact) {
    if (!found) {
      node_load(match_level, match_pos);
      file->level = static_cast<short>(match_level);
      found = 1;
    }
    file->path[match_level].offset = static_cast<int16_t>(match_at);
  }
  return found;
}

}  // namespace index_internal

using namespace index_internal;

short index_find(IndexEntry* entry, IndexFile* file) {
  return guarded(file, [&]() -> short {
    short found = tree_search(entry, file, 1);
    if (found == 1)
      entry_copy_out(current_node(), file->path[file->level].offset, entry);
    return found;
  });
}
