// What the mapping of an index file leaves in the program's memory: a walk,
// which reads each block once, leaves none of its pages behind; blocks read
// again come from the mapping.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "index/index.h"
#include "index/index_testing.h"

namespace {

using namespace index_test;

// The resident KiB of the mappings of path, as /proc/self/smaps counts them.
long resident_kib(const std::string& path) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool ours = false;
  long kib = 0;
  while (std::getline(smaps, line)) {
    const bool header =
        line.find('-') < line.find(' ') && line.find(':') > line.find(' ');
    if (header) {
      ours = line.size() >= path.size() &&
             line.compare(line.size() - path.size(), path.size(), path) == 0;
    } else if (ours && line.rfind("Rss:", 0) == 0) {
      kib += std::atol(line.c_str() + 4);
    }
  }
  return kib;
}

long walk_all(IndexFile* f) {
  long count = 0;
  IndexEntry e{};
  index_first(f);
  while (index_next(&e, f) == 1) ++count;
  return count;
}

TEST(IndexMemory, AWalkLeavesNoPagesOfTheMappingBehind) {
  const std::string path = scratch();
  IndexFile f;
  index_create(path.c_str(), &f, 1);
  for (int i = 0; i < 20000; ++i) {
    IndexEntry e = entry(key_of("W", (i * 7919) % 20000, 12), i);
    ASSERT_EQ(index_insert(&e, &f), 1);
  }
  index_close(&f);
  const long file_kib = long(read_bytes(path).size() / 1024);
  ASSERT_GT(file_kib, 400);

  index_open(path.c_str(), &f, 1);
  EXPECT_EQ(walk_all(&f), 20000);
  EXPECT_LT(resident_kib(path), 64) << "of a file of " << file_kib << " KiB";
  // Read again, the blocks come from the mapping.
  EXPECT_EQ(walk_all(&f), 20000);
  EXPECT_GT(resident_kib(path), file_kib / 2);
  index_close(&f);
  std::remove(path.c_str());
}

}  // namespace
