// Reads through the read-ahead window and the mapping give the bytes of the
// file wherever they fall, appends that wait are seen by reads, an append
// that fails leaves the file as long as it was, and a file cut short by
// another program is a failed read, not the end of the run.
#include "register/record_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <random>

#include "testing/file_testing.h"

namespace {

std::vector<uint8_t> pattern(size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = uint8_t(i * 7 + i / 251);
  return bytes;
}

TEST(RecordFile, ReadsAnywhereGiveTheFilesBytes) {
  ScratchDir scratch;
  const std::vector<uint8_t> want = pattern(300000);
  write_file("r.dat", want);
  RecordFile f;
  ASSERT_TRUE(record_file_open(&f, "r.dat", RECORD_FILE_OPEN));
  std::mt19937 rng(7);
  uint8_t got[25];
  // Runs going on from one another (the window grows), jumps, and reads
  // that straddle a window's end.
  int64_t pos = 0;
  for (int i = 0; i < 20000; ++i) {
    if (i % 500 == 0) pos = int64_t(rng() % (want.size() - 25));
    if (pos + 25 > int64_t(want.size())) pos = 0;
    ASSERT_TRUE(record_file_read(&f, pos, got, 25)) << pos;
    ASSERT_EQ(0, std::memcmp(got, want.data() + pos, 25)) << pos;
    pos += (i % 3 == 0) ? 25 : 24;
  }
  EXPECT_FALSE(record_file_read(&f, int64_t(want.size()) - 24, got, 25));
  EXPECT_FALSE(record_file_read(&f, -1, got, 1));
  EXPECT_TRUE(record_file_close(&f));
}

TEST(RecordFile, ReadsSeeAppendsStillWaiting) {
  ScratchDir scratch;
  RecordFile f;
  ASSERT_TRUE(record_file_open(&f, "r.dat", RECORD_FILE_CREATE));
  const std::vector<uint8_t> want = pattern(200000);
  for (size_t at = 0; at < want.size(); at += 25)
    ASSERT_TRUE(record_file_append_later(&f, want.data() + at, 25));
  uint8_t got[25];
  ASSERT_TRUE(record_file_read(&f, 199975, got, 25));
  EXPECT_EQ(0, std::memcmp(got, want.data() + 199975, 25));
  ASSERT_TRUE(record_file_close(&f));
  EXPECT_EQ(file_bytes("r.dat"), want);
}

TEST(RecordFile, FailedAppendLeavesTheLength) {
  ScratchDir scratch;
  std::signal(SIGXFSZ, SIG_IGN);
  RecordFile f;
  ASSERT_TRUE(record_file_open(&f, "r.dat", RECORD_FILE_CREATE));
  const std::vector<uint8_t> bytes = pattern(100);
  ASSERT_TRUE(record_file_append(&f, bytes.data(), 40));
  bool crossed = true;
  ASSERT_NO_FATAL_FAILURE(with_file_size_limit(
      60, [&] { crossed = record_file_append(&f, bytes.data(), 40); }));
  EXPECT_FALSE(crossed);
  EXPECT_EQ(file_size("r.dat"), 40);
  EXPECT_EQ(record_file_end(&f), 40);
  ASSERT_TRUE(record_file_append(&f, bytes.data(), 10));
  ASSERT_TRUE(record_file_close(&f));
  EXPECT_EQ(file_size("r.dat"), 50);
}

// Reads at random across a file larger than its mapping: from the mapping,
// from the file, and at the seam between the two. Another file read at
// random takes the mapping over; the first reads on as before.
TEST(RecordFile, RandomReadsInAndBeyondTheMappingGiveTheFilesBytes) {
  ScratchDir scratch;
  const std::vector<uint8_t> want = pattern(9 << 20);
  write_file("r.dat", want);
  write_file("s.dat", pattern(50000));
  RecordFile f, g;
  ASSERT_TRUE(record_file_open(&f, "r.dat", RECORD_FILE_OPEN));
  ASSERT_TRUE(record_file_open(&g, "s.dat", RECORD_FILE_OPEN));
  std::mt19937 rng(11);
  uint8_t got[25];
  const int64_t seam = int64_t(8) << 20;
  for (int i = 0; i < 30000; ++i) {
    const int64_t pos = i % 3 == 0 ? seam - 12 + int64_t(rng() % 3) * 25
                                   : int64_t(rng() % (want.size() - 25));
    ASSERT_TRUE(record_file_read(&f, pos, got, 25)) << pos;
    ASSERT_EQ(0, std::memcmp(got, want.data() + pos, 25)) << pos;
    if (i % 1000 == 0) {
      ASSERT_TRUE(record_file_read(&g, 49000 - i, got, 25));
    }
  }
  EXPECT_TRUE(record_file_close(&g));
  EXPECT_TRUE(record_file_close(&f));
}

TEST(RecordFile, AFileCutShortUnderTheMappingIsAFailedRead) {
  ScratchDir scratch;
  const std::vector<uint8_t> want = pattern(1 << 20);
  write_file("r.dat", want);
  RecordFile f;
  ASSERT_TRUE(record_file_open(&f, "r.dat", RECORD_FILE_OPEN));
  uint8_t got[25];
  ASSERT_TRUE(record_file_read(&f, 500000, got, 25));
  ASSERT_EQ(0, truncate("r.dat", 4096));
  EXPECT_FALSE(record_file_read(&f, 800000, got, 25));
  ASSERT_TRUE(record_file_read(&f, 100, got, 25));
  EXPECT_EQ(0, std::memcmp(got, want.data() + 100, 25));
  EXPECT_FALSE(record_file_read(&f, 700000, got, 25));
  EXPECT_TRUE(record_file_close(&f));
}

}  // namespace
