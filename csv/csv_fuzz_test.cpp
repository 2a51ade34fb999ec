// The CSV fuzz entry over the crafted corpus, under the ordinary build: no
// crash, and every promise of the reader and the writer kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "csv/csv_reader.h"
#include "testing/file_testing.h"

std::string csv_fuzz_one(const uint8_t* data, size_t size);
const long* csv_fuzz_counts();

namespace {

// The corpus starts a fuzz run from every error a text can give.
TEST(CsvFuzzCorpus, EveryInputRunsCleanAndEveryErrorIsReached) {
  const std::filesystem::path dir =
      std::filesystem::path(KOPRA_SOURCE_DIR) / "csv/testdata/corpus";
  std::vector<long> before(csv_fuzz_counts(),
                           csv_fuzz_counts() + CSV_ERROR_CODES);
  int inputs = 0;
  for (const auto& item : std::filesystem::directory_iterator(dir)) {
    const std::vector<uint8_t> b = file_bytes(item.path().c_str());
    EXPECT_EQ(csv_fuzz_one(b.data(), b.size()), "") << item.path().filename();
    ++inputs;
  }
  EXPECT_GE(inputs, 8);
  // A stream that fails to read is not the text's fault.
  for (int code = CSV_OK + 1; code < CSV_READ_FAILED; ++code)
    EXPECT_GT(csv_fuzz_counts()[code], before[static_cast<size_t>(code)])
        << "error code " << code;
}

}  // namespace
