// Walking an index in key order in both directions from the position kept
// in the handle. Interior entries are real keys, so the position may rest at
// any level: a step forward first goes down to the leftmost leaf right of
// the current entry, a step back to the rightmost leaf left of it, and each
// climbs back up when it runs off the end of a node.
#include "index/index.h"
#include "index/index_internal.h"

using namespace index_internal;

short index_first(IndexFile* file) {
  return guarded(file, [&]() -> short {
    work_begin(file);
    file->level = 0;
    IndexNode* node = &node_load(0, 0);
    file->path[0] = {0, -1};
    int level = 0;
    while (node->first_child != -1) {
      int32_t child = node->first_child;
      file->level = static_cast<short>(++level);
      node = &node_load(level, child);
      file->path[level].offset = -1;
    }
    return 1;
  });
}

short index_last(IndexFile* file) {
  return guarded(file, [&]() -> short {
    work_begin(file);
    file->level = 0;
    IndexNode* node = &node_load(0, 0);
    file->path[0].node_pos = 0;
    int level = 0;
    if (node->used > 0) {
      for (;;) {
        int32_t child = child_at(*node, last_entry());
        if (child == -1) break;
        file->level = static_cast<short>(++level);
        node = &node_load(level, child);
      }
    }
    file->path[level].offset = node->used;
    return 1;
  });
}

short index_next(IndexEntry* entry, IndexFile* file) {
  return guarded(file, [&]() -> short {
    work_begin(file);
    int level = file->level;
    IndexNode* node = &node_load(level, file->path[level].node_pos);
    int o = file->path[level].offset;
    int32_t child = o >= node->used ? -1 : child_at(*node, o);
    while (child != -1) {
      file->level = static_cast<short>(++level);
      node = &node_load(level, child);
      file->path[level].offset = -1;
      child = node->first_child;
    }
    step_forward(file->path[level].offset);
    while (file->path[level].offset >= node->used) {
      if (level == 0) {
        index_last(file);
        return INDEX_END;
      }
      file->level = static_cast<short>(--level);
      node = &node_load(level, file->path[level].node_pos);
      step_forward(file->path[level].offset);
    }
    entry_copy_out(*node, file->path[level].offset, entry);
    return 1;
  });
}

short index_prev(IndexEntry* entry, IndexFile* file) {
  return guarded(file, [&]() -> short {
    work_begin(file);
    int level = file->level;
    IndexNode* node = &node_load(level, file->path[level].node_pos);
    int32_t child = child_at(*node, step_back(file->path[level].offset));
    while (child != -1) {
      file->level = static_cast<short>(++level);
      node = &node_load(level, child);
      child = child_at(*node, last_entry());
    }
    if (file->path[level].offset == -1) {
      do {
        if (level == 0) {
          index_first(file);
          return INDEX_END;
        }
        --level;
      } while (file->path[level].offset == -1);
      file->level = static_cast<short>(level);
      node = &node_load(level, file->path[level].node_pos);
    }
    entry_copy_out(*node, file->path[level].offset, entry);
    return 1;
  });
}

short index_seek(IndexEntry* entry, IndexFile* file) {
  return guarded(file, [&]() -> short {
    if (tree_search(entry, file, 1) == 1) {
      entry_copy_out(current_node(), file->path[file->level].offset, entry);
      return 1;
    }
    return index_next(entry, file) == INDEX_END ? INDEX_END : 0;
  });
}
