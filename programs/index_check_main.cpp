// index_checker: index files on disk, for the terminal tests of the
// programs. Each file must pass the structural check (a reader of its own,
// not the library) and then be opened and walked from the first key to the
// last by the index library both programs link, meeting every entry the
// check counted. Prints one line per file, "FILE: ok, N entries" or
// "FILE: FAULT"; with -k the walk's entries follow, "  KEY POSITION" one a
// line. Exit status 0 when all hold up.
// Usage: index_checker [-k] FILE...
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "index/index.h"
#include "index/index_check.h"

namespace {

// The entries in key order as the library walks them.
std::vector<IndexEntry> walk(const char* path) {
  std::vector<IndexEntry> entries;
  IndexFile file{};
  index_open(path, &file, 1);
  index_first(&file);
  IndexEntry entry{};
  while (index_next(&entry, &file) == 1) entries.push_back(entry);
  index_close(&file);
  return entries;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool keys = argc > 1 && std::strcmp(argv[1], "-k") == 0;
  if (keys) ++first;
  if (argc <= first) {
    std::fprintf(stderr, "usage: %s [-k] FILE...\n", argv[0]);
    return 2;
  }
  int status = 0;
  for (int i = first; i < argc; ++i) {
    std::string why;
    IndexShape shape{};
    if (!index_check(argv[i], &why, false, &shape)) {
      std::printf("%s: %s\n", argv[i], why.c_str());
      status = 1;
      continue;
    }
    const std::vector<IndexEntry> entries = walk(argv[i]);
    if (static_cast<long>(entries.size()) != shape.entries) {
      std::printf("%s: the walk met %zu entries of %ld\n", argv[i],
                  entries.size(), shape.entries);
      status = 1;
      continue;
    }
    std::printf("%s: ok, %ld entries\n", argv[i], shape.entries);
    if (!keys) continue;
    for (const IndexEntry& e : entries) {
      std::printf("  %s %ld\n", e.key, static_cast<long>(e.record_pos));
    }
  }
  return status;
}
