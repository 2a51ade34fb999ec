// The sort pass: the register's live records copied in serial order, the
// sort index by issue date over the copy, and what a walk of it lists.
#include "reports/sort_pass.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "reports/report_testing.h"

namespace {

// A register of 25-byte records; the sort pass needs nothing more of an
// edition than its file names.
constexpr RegisterDescription files = {
    .data_file = "test.dat",
    .index_file = "test.idx",
    .sort_data_file = "tsort.dat",
    .record_size = 25,
    .serial_max = 12,
};
const ReportDescription report = [] {
  ReportDescription d{};
  d.sort_index_file = "tsort.idx";
  return d;
}();

struct SortPass : ReportFixture {
  void SetUp() override { open(files, "test.prn", report); }

  // Serials in the order a walk of the sort index gives them.
  std::vector<std::string> listed() {
    std::vector<std::string> serials;
    IndexEntry entry{};
    index_first(&sort_index());
    while (index_next(&entry, &sort_index()) == 1) {
      BondRecord r;
      EXPECT_EQ(sort_file_read(entry.record_pos, &r), 1);
      serials.push_back(r.serial);
    }
    return serials;
  }
};

TEST_F(SortPass, OldestFirstAndOneMonthInDescendingSerials) {
  add({{"B2", "25", "65", "7"},
       {"JAN42", "25", "42", "1"},
       {"A1", "25", "65", "7"},
       {"DEC41", "25", "41", "12"},
       {"C3", "25", "65", "7"},
       {"SEP41", "25", "41", "9"},
       {"OCT65", "25", "65", "10"}});
  ASSERT_EQ(sort_copy_records(files), 1);
  ASSERT_EQ(sort_build_index(files, report), 1);
  EXPECT_EQ(listed(), (std::vector<std::string>{"SEP41", "DEC41", "JAN42", "C3",
                                                "B2", "A1", "OCT65"}));
}

TEST_F(SortPass, CopyHoldsTheLiveBondsInSerialOrder) {
  add({{"SAME", "25", "70", "1"},
       {"GONE", "50", "70", "2"},
       {"SAME", "100", "60", "3"},
       {"ALPHA", "25", "50", "4"}});
  IndexEntry gone{};
  std::strcpy(gone.key, "GONE");
  ASSERT_EQ(index_find(&gone, &bond_index()), 1);
  ASSERT_EQ(index_delete(&gone, &bond_index()), 1);

  ASSERT_EQ(sort_copy_records(files), 1);
  ASSERT_EQ(sort_build_index(files, report), 1);
  // Every bond under the shared serial; the deleted one is not copied.
  EXPECT_EQ(file_size("tsort.dat"), 3 * 25);
  std::vector<std::string> copied;
  BondRecord r;
  for (int32_t at = 0; sort_file_read(at, &r) == 1; at += 25)
    copied.push_back(r.serial);
  EXPECT_EQ(copied, (std::vector<std::string>{"ALPHA", "SAME", "SAME"}));
  EXPECT_EQ(listed(), (std::vector<std::string>{"ALPHA", "SAME", "SAME"}));
}

TEST_F(SortPass, EmptyRegisterGivesEmptyFiles) {
  ASSERT_EQ(sort_copy_records(files), 1);
  ASSERT_EQ(sort_build_index(files, report), 1);
  EXPECT_EQ(file_size("tsort.dat"), 0);
  EXPECT_TRUE(listed().empty());
}

TEST_F(SortPass, SortDataFileThatCannotBeMadeIsShownAndNothingRuns) {
  add({{"A1", "25", "65", "7"}});
  struct Case {
    const char* name;
    void (*make)();
    const char* notice;
  };
  const Case cases[] = {
      {"a folder in the way", [] { ASSERT_EQ(mkdir("tsort.dat", 0755), 0); },
       "Unable to create tsort.dat"},
      {"a full disk", [] { ASSERT_EQ(symlink("/dev/full", "tsort.dat"), 0); },
       "Unable to write tsort.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all("tsort.dat");
    std::filesystem::remove("tsort.idx");
    c.make();
    // The keys run out at the pause after the notice.
    run(run_all_bonds_report, "");
    const int col = 1 + (80 - int(std::strlen(c.notice))) / 2;
    EXPECT_EQ(screen_text(15, col, int(std::strlen(c.notice))), c.notice);
    EXPECT_EQ(pc_screen_attr(15, col), 0xF4);
    EXPECT_EQ(screen_text(25, 61, 17), "press any key ...");
    // After the key the program goes on, with no report and no sort index.
    run(run_all_bonds_report, " ");
    EXPECT_TRUE(ran_out());
    EXPECT_EQ(win_count(), 0);
    EXPECT_EQ(file_size("tsort.idx"), -1);
  }
}

}  // namespace
