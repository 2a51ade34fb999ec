// Structural check of an index file on disk, for tests of the library and
// of the programs that use it. Reads the file on its own, without the
// library, and verifies: the header, every node's bytes used and entry
// layout, keys in ascending order, every subtree's keys within the range its
// parent gives, all leaves at the depth the level count gives, no empty node
// below the root, the free list, and every block either in the tree or on
// the free list, exactly once. Flush or close the file first.
#pragma once

#include <string>
#include <vector>

#include "index/index.h"

struct IndexShape {
  long entries;      // keys in the tree
  long nodes;        // blocks in the tree, root included
  long free_blocks;  // blocks on the free list
  int levels;
};

// true when the file holds up; otherwise false, with the first fault in why.
// unique: equal keys are a fault too.
// entries, when given, receives every entry in key order as the check
// meets it (on a fault, those met before it).
bool index_check(const char* path, std::string* why, bool unique = false,
                 IndexShape* shape = nullptr,
                 std::vector<IndexEntry>* entries = nullptr);
