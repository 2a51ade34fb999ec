// The bond files on disk: what a first run leaves, where records go, that
// the index names exactly the records that are there, and that a store
// that fails leaves both files as they were.
#include "register/bond_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/script_host.h"
#include "register/register_testing.h"
#include "testing/file_testing.h"

namespace {

using Entries = IndexEntries;

std::vector<uint8_t> record(const char* serial, int serial_bytes,
                            const char* face, const char* year,
                            const char* month) {
  std::vector<uint8_t> r(size_t(serial_bytes) + 12, 0);
  std::memcpy(r.data(), serial, std::strlen(serial));
  std::memcpy(r.data() + serial_bytes, face, std::strlen(face));
  std::memcpy(r.data() + serial_bytes + 6, year, std::strlen(year));
  std::memcpy(r.data() + serial_bytes + 9, month, std::strlen(month));
  return r;
}

// A register's description, and the names and width the cases use most.
struct Files {
  const RegisterDescription* files;
  const char* data;
  const char* index;
  int record_size;
};

Files files_of(const RegisterDescription& files) {
  return {&files, files.data_file, files.index_file, files.record_size};
}

void PrintTo(const Files& f, std::ostream* os) { *os << f.data; }

class BondFiles : public testing::TestWithParam<Files> {
 protected:
  ScratchDir scratch;
  void TearDown() override { close_bond_file(); }
};

TEST_P(BondFiles, FirstRunMakesAnEmptyRegister) {
  const Files& f = GetParam();
  ASSERT_EQ(open_register(*f.files), -1);
  EXPECT_EQ(file_size(f.data), 0);
  EXPECT_EQ(file_size(f.index), 1030);
  expect_index_on_disk(f.index, 0);
}

TEST_P(BondFiles, RecordsFollowOneAnotherFromOffsetZero) {
  const Files& f = GetParam();
  ASSERT_EQ(open_register(*f.files), -1);
  const int serial_bytes = f.record_size - 12;
  set_bond("C3", "100", "65", "7");
  ASSERT_EQ(add_bond(), 1);
  set_bond("A1", "10000", "80", "12");
  ASSERT_EQ(add_bond(), 1);
  set_bond("b2", "50", "41", "1");
  ASSERT_EQ(add_bond(), 1);

  std::vector<uint8_t> want = record("C3", serial_bytes, "100", "65", "7");
  for (auto r : {record("A1", serial_bytes, "10000", "80", "12"),
                 record("b2", serial_bytes, "50", "41", "1")})
    want.insert(want.end(), r.begin(), r.end());
  EXPECT_EQ(file_bytes(f.data), want);
  const int32_t size = f.record_size;
  EXPECT_EQ(index_entries(),
            (Entries{{"A1", size}, {"B2", 2 * size}, {"C3", 0}}));
  // Written through: the disk already holds all three entries.
  expect_index_on_disk(f.index, 3);
}

TEST_P(BondFiles, SerialIsKeptToItsField) {
  const Files& f = GetParam();
  ASSERT_EQ(open_register(*f.files), -1);
  set_bond("ABCDEFGHIJKL", "25", "50", "3");  // 12 characters
  ASSERT_EQ(add_bond(), 1);
  const std::string want =
      std::string("ABCDEFGHIJKL").substr(0, size_t(f.record_size - 13));
  EXPECT_EQ(index_entries(), (Entries{{want, 0}}));
  ASSERT_EQ(read_bond(0), 1);
  EXPECT_STREQ(current_bond().serial, want.c_str());
}

TEST_P(BondFiles, LeftAndOpenedAgainTheRegisterIsTheSame) {
  const Files& f = GetParam();
  ASSERT_EQ(open_register(*f.files), -1);
  set_bond("Z9", "500", "77", "10");
  ASSERT_EQ(add_bond(), 1);
  ASSERT_EQ(add_bond(), 1);  // the same serial twice: two bonds
  close_bond_file();
  ASSERT_EQ(open_register(*f.files), -1);
  const int32_t size = f.record_size;
  EXPECT_EQ(index_entries(), (Entries{{"Z9", size}, {"Z9", 0}}));
  EXPECT_EQ(file_size(f.data), 2 * size);
  close_bond_file();
  std::string why;
  EXPECT_TRUE(index_check(f.index, &why)) << why;
}

// An index without its data file is somebody's register: it is never
// replaced by an empty one, whatever stands in the data file's place.
TEST_P(BondFiles, IndexWithoutItsDataFileIsRefusedAndKept) {
  const Files& f = GetParam();
  ASSERT_EQ(open_register(*f.files), -1);
  set_bond("Z9", "500", "77", "10");
  ASSERT_EQ(add_bond(), 1);
  close_bond_file();
  const std::vector<uint8_t> index = file_bytes(f.index);
  const std::string message =
      std::string(f.data) + " is missing beside " + f.index + " in " +
      std::filesystem::current_path().string() +
      ": the register is not opened, and " + f.index + " is left as it is.\n";
  struct Case {
    const char* name;
    void (*make)(const char* data);
  };
  const Case cases[] = {
      {"missing", [](const char* data) { ASSERT_EQ(std::remove(data), 0); }},
      {"a link that leads nowhere",
       [](const char* data) { ASSERT_EQ(symlink("nowhere/at/all", data), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(f.data);
    EXPECT_EQ(open_register(*f.files), 1);
    EXPECT_EQ(pc_script_exit_messages(), message);
    EXPECT_EQ(file_bytes(f.index), index);
    EXPECT_EQ(file_size(f.data), -1);
  }
}

// A second program on the register (here: this test holding the lock) is
// refused before anything is read or written.
TEST_P(BondFiles, RegisterHeldElsewhereIsRefusedUntouched) {
  const Files& f = GetParam();
  ASSERT_EQ(open_register(*f.files), -1);
  set_bond("Z9", "500", "77", "10");
  ASSERT_EQ(add_bond(), 1);
  close_bond_file();
  const std::vector<uint8_t> data = file_bytes(f.data);
  const std::vector<uint8_t> index = file_bytes(f.index);

  const int held = open(f.data, O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(open_register(*f.files), 1);
  EXPECT_EQ(pc_script_exit_messages(),
            "The register " + std::string(f.data) + " in " +
                std::filesystem::current_path().string() +
                " is open in another program; close it there first.\n");
  EXPECT_EQ(file_bytes(f.data), data);
  EXPECT_EQ(file_bytes(f.index), index);

  // Once the other program is gone, the register opens as it was.
  close(held);
  ASSERT_EQ(open_register(*f.files), -1);
  EXPECT_EQ(index_entries(), (Entries{{"Z9", 0}}));
  // And it is held in turn while open.
  const int second = open(f.data, O_RDWR | O_CLOEXEC);
  ASSERT_GE(second, 0);
  EXPECT_NE(flock(second, LOCK_EX | LOCK_NB), 0);
  close(second);
}

TEST_P(BondFiles, IndexMissingBesideDataFileIsFatal) {
  const Files& f = GetParam();
  write_file(f.data, record("A1", f.record_size - 12, "25", "41", "1"));
  EXPECT_EQ(open_register(*f.files), 1);
  EXPECT_EQ(pc_script_exit_messages(),
            std::string("\n  ERROR - CANNOT OPEN/CLOSE FILE ") + f.index +
                " - Record Number 0\n");
  EXPECT_EQ(file_size(f.index), -1);
  EXPECT_EQ(file_size(f.data), f.record_size);  // not created anew
}

TEST_P(BondFiles, DataFileThatCannotBeMadeEndsWithStatusOne) {
  const Files& f = GetParam();
  ASSERT_EQ(mkdir(f.data, 0755), 0);  // a folder where the file should be
  EXPECT_EQ(open_register(*f.files), 1);
  EXPECT_EQ(pc_script_stdout(), "Unable to open bondfile\n");
  EXPECT_EQ(pc_script_exit_messages(), "Unable to open bondfile\n");
  EXPECT_EQ(file_size(f.index), -1);
}

TEST_P(BondFiles, StoreThatCrossesTheFileSizeLimitLeavesBothFiles) {
  const Files& f = GetParam();
  ASSERT_EQ(open_register(*f.files), -1);
  // The index (1030 bytes) stays below the limit, the next record crosses.
  const long limit = 1040;
  int count = 0;
  ASSERT_NO_FATAL_FAILURE(count = fill_data_file_to(limit, f.record_size));
  const long before = file_size(f.data);
  set_bond("LAST", "25", "41", "1");
  int stored = -1;
  ASSERT_NO_FATAL_FAILURE(
      with_file_size_limit(limit, [&] { stored = add_bond(); }));

  EXPECT_EQ(stored, 0);
  EXPECT_EQ(file_size(f.data), before);
  EXPECT_EQ(index_entries().size(), size_t(count));
  expect_index_on_disk(f.index, count);
  // The register goes on.
  ASSERT_EQ(add_bond(), 1);
  EXPECT_EQ(file_size(f.data), before + f.record_size);
}

// After the data file was cut short, the next bond lands where an old one
// was: the old bond's entry now points at the new bond's record, and must
// not show it under the old serial number.
TEST_P(BondFiles, AnEntryIsOnlyEverReadAsItsOwnBond) {
  const Files& f = GetParam();
  ASSERT_EQ(open_register(*f.files), -1);
  add_test_bond("A1", "25", "41", "1");
  add_test_bond("B2", "50", "42", "2");
  add_test_bond("C3", "75", "43", "3");
  close_bond_file();
  ASSERT_EQ(truncate(f.data, f.record_size), 0);
  ASSERT_EQ(open_register(*f.files), -1);
  add_test_bond("D4", "100", "44", "4");

  IndexEntry e{};
  int copied = 0, left_out = 0;
  ASSERT_EQ(sort_file_create(), 1);
  index_first(&bond_index());
  while (index_next(&e, &bond_index()) == 1) {
    set_bond("STALE", "1", "00", "1");
    const bool own = std::string(e.key) == "A1" || std::string(e.key) == "D4";
    EXPECT_EQ(read_bond_entry(e), own ? 1 : 0) << e.key;
    EXPECT_STREQ(current_bond().serial, own ? e.key : "STALE");
    const int copy = copy_bond_to_sort_file(e);
    (copy == 1 ? copied : left_out)++;
  }
  EXPECT_EQ(copied, 2);
  EXPECT_EQ(left_out, 2);  // B2 names D4's record, C3 lies past the end

  // A record at the entry's place but misaligned, or not as the dialog
  // makes them, is not read either.
  e = IndexEntry{};
  std::strcpy(e.key, "D4");
  e.record_pos = f.record_size + 1;
  EXPECT_EQ(read_bond_entry(e), 0);
  close_bond_file();
  std::vector<uint8_t> bytes = file_bytes(f.data);
  bytes[size_t(f.record_size) + size_t(f.record_size - 12)] = 'x';  // face
  write_file(f.data, bytes);
  ASSERT_EQ(open_register(*f.files), -1);
  e.record_pos = f.record_size;
  EXPECT_EQ(read_bond_entry(e), 0);
}

// The index, not the data file, is what crosses the limit: its root is
// full and the next bond needs new blocks. The bond is refused, both files
// stay byte for byte as they were, and the register goes on.
TEST_P(BondFiles, AnIndexThatCannotGrowRefusesTheBond) {
  const Files& f = GetParam();
  ASSERT_EQ(open_register(*f.files), -1);
  const long limit = 2000;  // the header block and not a block more
  int stored = 0;
  std::vector<uint8_t> data, index;
  int last = 1;
  ASSERT_NO_FATAL_FAILURE(with_file_size_limit(limit, [&] {
    for (; stored < 70; ++stored) {
      data = file_bytes(f.data);
      index = file_bytes(f.index);
      char serial[16];
      std::snprintf(serial, sizeof serial, "LONGSERIAL%02d", stored);
      set_bond(serial, "25", "41", "1");
      if ((last = add_bond()) != 1) break;
    }
  }));
  ASSERT_EQ(last, 0) << "the limit was never reached";
  EXPECT_LT(stored * f.record_size, limit);  // the data file had room
  EXPECT_EQ(file_bytes(f.data), data);
  EXPECT_EQ(file_bytes(f.index), index);
  expect_index_on_disk(f.index, stored);
  EXPECT_EQ(int(index_entries().size()), stored);
  ASSERT_EQ(add_bond(), 1);
  expect_index_on_disk(f.index, stored + 1);
}

// Many bonds in one change (the index's entries go in sorted) leave the
// register as adding them one by one does: the same records in the same
// places, the same entries in the same order, equal serials included.
TEST_P(BondFiles, ManyBondsAtOnceAreStoredAsOneByOne) {
  const Files& f = GetParam();
  std::vector<BondRecord> bonds;
  uint32_t draw = 12345;
  for (int i = 0; i < 1500; ++i) {
    draw = draw * 1103515245u + 12345u;
    BondRecord b{};
    // Every seventh serial again; lower case, and some too long for the
    // narrow record's field.
    const uint32_t n = i % 7 == 6 ? draw % uint32_t(i) : uint32_t(i);
    const std::string serial = char('a' + n % 26) +
                               std::to_string(n * 2654435761u % 100000u) +
                               (n % 10 == 0 ? "tail12" : "");
    serial.copy(b.serial, 12);
    std::snprintf(b.face_value, sizeof b.face_value, "%d", 25 << (i % 4));
    std::snprintf(b.issue_year, sizeof b.issue_year, "%02d", 41 + i % 40);
    std::snprintf(b.issue_month, sizeof b.issue_month, "%d", 1 + i % 12);
    bonds.push_back(b);
  }
  Entries one_by_one;
  std::vector<uint8_t> data;
  for (const bool at_once : {false, true}) {
    SCOPED_TRACE(at_once ? "at once" : "one by one");
    const char* folder = at_once ? "at_once" : "one_by_one";
    std::filesystem::create_directory(folder);
    std::filesystem::current_path(folder);
    ASSERT_EQ(open_register(*f.files), -1);
    // Bonds already there, among which the new entries go.
    add_test_bond("M5", "50", "60", "6");
    add_test_bond("a1x1", "25", "41", "1");
    if (at_once) {
      ASSERT_EQ(add_bonds(bonds.data(), bonds.size()), 1);
    } else {
      for (const BondRecord& b : bonds) {
        current_bond() = b;
        ASSERT_EQ(add_bond(), 1);
      }
    }
    const Entries entries = index_entries();
    EXPECT_EQ(entries.size(), bonds.size() + 2);
    close_bond_file();
    expect_index_on_disk(f.index, long(bonds.size()) + 2);
    if (at_once) {
      EXPECT_EQ(entries, one_by_one);
      EXPECT_EQ(file_bytes(f.data), data);
    } else {
      one_by_one = entries;
      data = file_bytes(f.data);
    }
    std::filesystem::current_path("..");
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, BondFiles,
                         testing::Values(files_of(KOPRA_FILES),
                                         files_of(MIRTLE_FILES)),
                         [](const testing::TestParamInfo<Files>& p) {
                           return std::string(p.param.data).substr(0, 5);
                         });

class BondRecords : public testing::Test {
 protected:
  ScratchDir scratch;
  void SetUp() override { ASSERT_EQ(open_register(KOPRA_FILES), -1); }
  void TearDown() override { close_bond_file(); }
};

TEST_F(BondRecords, BytesAfterAFieldsZeroAreWrittenAsZeros) {
  set_bond("ABCDEFGHIJKL", "10000", "80", "12");
  std::strcpy(current_bond().serial, "XY");  // "XY\0DEFGHIJKL" in the buffer
  std::strcpy(current_bond().face_value, "25");
  ASSERT_EQ(add_bond(), 1);
  EXPECT_EQ(file_bytes("kopra.dat"), record("XY", 13, "25", "80", "12"));
}

TEST_F(BondRecords, OldBytesAfterTheZeroReadAlike) {
  std::vector<uint8_t> r = record("XY", 13, "25", "80", "12");
  std::memcpy(r.data() + 3, "DEFGHIJKL", 9);
  std::memcpy(r.data() + 16, "00", 2);
  close_bond_file();
  write_file("kopra.dat", r);
  ASSERT_EQ(open_register(KOPRA_FILES), -1);
  ASSERT_EQ(read_bond(0), 1);
  EXPECT_STREQ(current_bond().serial, "XY");
  EXPECT_STREQ(current_bond().face_value, "25");
}

TEST_F(BondRecords, ARecordNotThereWholeLeavesTheBufferAlone) {
  set_bond("A1", "25", "41", "1");
  ASSERT_EQ(add_bond(), 1);
  std::vector<uint8_t> bytes = file_bytes("kopra.dat");
  bytes.resize(40);  // a second record cut short
  close_bond_file();
  write_file("kopra.dat", bytes);
  ASSERT_EQ(open_register(KOPRA_FILES), -1);
  set_bond("KEEP", "50", "42", "2");
  for (int32_t position : {25, 40, 1000, -1}) {
    SCOPED_TRACE(position);
    EXPECT_EQ(read_bond(position), 0);
    EXPECT_STREQ(current_bond().serial, "KEEP");
  }
  EXPECT_EQ(read_bond(0), 1);
  EXPECT_STREQ(current_bond().serial, "A1");
}

TEST_F(BondRecords, SortFileGetsTheRecordsCopied) {
  EXPECT_FALSE(sort_file_is_open());
  set_bond("A1", "25", "41", "1");
  ASSERT_EQ(add_bond(), 1);
  set_bond("B2", "50", "42", "2");
  ASSERT_EQ(add_bond(), 1);
  IndexEntry e{};
  std::strcpy(e.key, "A1");
  EXPECT_EQ(copy_bond_to_sort_file(e), -1);  // no sort file yet

  ASSERT_EQ(sort_file_create(), 1);
  EXPECT_TRUE(sort_file_is_open());
  index_first(&bond_index());
  while (index_next(&e, &bond_index()) == 1)
    EXPECT_EQ(copy_bond_to_sort_file(e), 1);
  e.record_pos = 50;  // past the end: left out
  EXPECT_EQ(copy_bond_to_sort_file(e), 0);

  ASSERT_EQ(sort_file_reopen(), 1);
  EXPECT_EQ(file_size("esort.dat"), 50);
  BondRecord r{};
  ASSERT_EQ(sort_file_read(25, &r), 1);
  EXPECT_STREQ(r.serial, "B2");
  EXPECT_STREQ(current_bond().serial, "B2");  // the last one copied
  ASSERT_EQ(sort_file_read(0, nullptr), 1);
  EXPECT_STREQ(current_bond().serial, "A1");
  EXPECT_EQ(sort_file_read(50, &r), 0);

  // A new report starts from an empty file.
  ASSERT_EQ(sort_file_create(), 1);
  EXPECT_EQ(file_size("esort.dat"), 0);
  EXPECT_EQ(sort_file_read(0, &r), 0);
}

}  // namespace
