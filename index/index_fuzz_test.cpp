// The fuzz target's entry over the crafted corpus, under the ordinary build:
// no crash, no hang, and every result as the file's model has it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "index/index_check.h"
#include "index/index_internal.h"
#include "index/index_testing.h"

std::string index_fuzz_one(const uint8_t* data, size_t size);

namespace {

long open_handles() {
  long n = 0;
  for ([[maybe_unused]] const auto& fd :
       std::filesystem::directory_iterator("/proc/self/fd"))
    ++n;
  return n;
}

TEST(IndexFuzzCorpus, EveryCraftedFileRunsClean) {
  std::filesystem::path dir =
      std::filesystem::path(KOPRA_SOURCE_DIR) / "index/testdata/corpus";
  int files = 0, sound = 0;
  long handles = open_handles();
  for (const auto& item : std::filesystem::directory_iterator(dir)) {
    index_test::Bytes b = index_test::read_bytes(item.path().string());
    std::string why;
    if (index_check(item.path().c_str(), &why)) ++sound;
    EXPECT_EQ(index_fuzz_one(b.data(), b.size()), "") << item.path().filename();
    ++files;
  }
  EXPECT_EQ(open_handles(), handles) << "a run left a file open";
  EXPECT_GE(files, 10);
  EXPECT_GE(sound, 4) << "the corpus keeps sound files to change";
}

// The crafted corpus alone takes every path of the tree's shape changes,
// so that a short run of the fuzzer starts from all of them.
TEST(IndexFuzzCorpus, CraftedProgramsReachEveryShapeChange) {
  using index_internal::IndexCounters;
  std::filesystem::path dir =
      std::filesystem::path(KOPRA_SOURCE_DIR) / "index/testdata/corpus";
  const struct {
    const char* path;
    long IndexCounters::*count;
  } paths[] = {
      {"node split", &IndexCounters::splits},
      {"root split", &IndexCounters::root_grows},
      {"merge", &IndexCounters::merges},
      {"borrow", &IndexCounters::borrows},
      {"rebalance where nothing moves", &IndexCounters::no_moves},
      {"root absorbing its child", &IndexCounters::root_absorbs},
      {"split in a separator replacement", &IndexCounters::separator_splits},
  };
  IndexCounters sum{};
  for (const auto& item : std::filesystem::directory_iterator(dir)) {
    index_test::Bytes b = index_test::read_bytes(item.path().string());
    index_internal::counters() = {};
    index_fuzz_one(b.data(), b.size());
    for (const auto& p : paths)
      sum.*p.count += index_internal::counters().*p.count;
  }
  for (const auto& p : paths) EXPECT_GT(sum.*p.count, 0) << p.path;
}

}  // namespace
