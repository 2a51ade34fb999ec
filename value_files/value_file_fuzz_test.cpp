// The value file fuzz entry over the crafted corpus, under the ordinary
// build: no crash, and every promise of the parser kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "value_files/value_file.h"
#include "value_files/value_files_testing.h"

std::string value_file_fuzz_one(const uint8_t* data, size_t size);
const long* value_file_fuzz_counts();

namespace {

const std::filesystem::path CORPUS =
    std::filesystem::path(KOPRA_SOURCE_DIR) / "value_files/testdata/corpus";

// The corpus starts a fuzz run from every error a text can give, so that a
// short run explores around each of them.
TEST(ValueFileFuzzCorpus, EveryInputRunsCleanAndEveryErrorIsReached) {
  std::vector<long> before(value_file_fuzz_counts(),
                           value_file_fuzz_counts() + VALUE_FILE_ERROR_CODES);
  int inputs = 0;
  for (const auto& item : std::filesystem::directory_iterator(CORPUS)) {
    const std::vector<uint8_t> b = file_bytes(item.path().c_str());
    EXPECT_EQ(value_file_fuzz_one(b.data(), b.size()), "")
        << item.path().filename();
    ++inputs;
  }
  EXPECT_GE(inputs, 10);
  // Neither a file's size nor its reading is the text's fault.
  for (int code = VALUE_FILE_OK + 1; code < VALUE_FILE_TOO_LARGE; ++code)
    EXPECT_GT(value_file_fuzz_counts()[code], before[static_cast<size_t>(code)])
        << "error code " << code;
}

// The published files are among the inputs that must run clean.
TEST(ValueFileFuzzCorpus, PublishedFilesRunClean) {
  for (const auto& item :
       std::filesystem::directory_iterator(published_data())) {
    if (item.path().extension() != ".asc") continue;
    const std::vector<uint8_t> b = file_bytes(item.path().c_str());
    EXPECT_EQ(value_file_fuzz_one(b.data(), b.size()), "")
        << item.path().filename();
  }
}

}  // namespace
