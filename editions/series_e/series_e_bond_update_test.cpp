// Deleting and updating bonds: the lookup by serial number, the notices in
// their cells and colours, what the files hold afterwards, and that a
// change that cannot be made leaves the old bond in the register.
#include <gtest/gtest.h>

#include "dialog/expected_screen_testing.h"
#include "editions/series_e/edition_series_e.h"
#include "screens/bond_delete.h"
#include "screens/bond_update.h"
#include "screens/screens_testing.h"

namespace {

// A std::string rather than a literal, so that it can be joined to key strings with +.
const std::string esc(1, '\x1b');

// count cells from row, col in attr.
bool cells_in(int row, int col, int count, uint8_t attr) {
  // Covers columns col to col + count - 1. The first cell in another colour ends the search, and a
  // count of 0 gives true.
  for (int c = col; c < col + count; ++c)
    if (pc_screen_attr(row, c) != attr) return false;
  return true;
}

// Both screens put this notice in the same 37 cells, 17 to 53 of row 13, so one check of text and
// colour serves for either.
void expect_not_in_index() {
  EXPECT_EQ(screen_text(13, 17, 37), "This Serial Number not in index file!");
  EXPECT_TRUE(cells_in(13, 17, 37, 0xF4));
}

class BondUpdate : public DialogTest {
 protected:
  const Edition& edition() const override { return edition_series_e(); }
};

// Gives the update screen the same argument-free form as delete_bond, so that one loop can run
// both through a single pointer type.
void update_series_e() { update_bond(edition_series_e()); }

TEST_F(BondUpdate, DeleteRemovesTheEntryOnly) {
  add_test_bond("A1", "25", "41", "1");
  add_test_bond("B2", "50", "42", "2");
  run("a1\r", delete_bond);  // lower case finds it
  EXPECT_EQ(screen_text(15, 30, 13), "Bond Deleted!");
  EXPECT_TRUE(cells_in(15, 30, 13, 0xF0));
  // Records are 25 bytes long: A1 was written at 0 and B2 at 25. Nothing moves up when A1 goes, so
  // B2's entry keeps its position and the data file its 50 bytes.
  EXPECT_EQ(index_entries(), (IndexEntries{{"B2", 25}}));
  expect_index_on_disk("kopra.idx", 1);
  EXPECT_EQ(file_size("kopra.dat"), 50);

  // The key ends the screen, and with it the notice.
  EXPECT_EQ(run("A1\r ", delete_bond), -1);
  EXPECT_EQ(win_count(), 0);
  EXPECT_EQ(screen_text(13, 17, 37), std::string(37, ' '));
}

TEST_F(BondUpdate, SerialNotInTheIndexChangesNothing) {
  add_test_bond("ABCDEFGHIJKL", "25", "41", "1");
  // The stored serial has 12 letters. The last two inputs have 13 and 11, so a lookup that cut the
  // input short or accepted a prefix would find the bond and fail here.
  const std::string typed[] = {"ZZ\r", "\r", "ABCDEFGHIJKLM\r",
                               "ABCDEFGHIJK\r"};
  for (void (*screen)() : {delete_bond, update_series_e}) {
    for (const std::string& keys : typed) {
      SCOPED_TRACE(keys);
      run(keys, screen);
      expect_not_in_index();
      EXPECT_EQ(index_entries(), (IndexEntries{{"ABCDEFGHIJKL", 0}}));
      EXPECT_EQ(file_size("kopra.dat"), 25);
    }
  }
}

TEST_F(BondUpdate, ConfirmedTwiceAppendsOneRecordUnderTheSerial) {
  add_test_bond("A1", "25", "41", "1");
  add_test_bond("B2", "50", "42", "2");
  // The keys run out at the question, which leaves the window standing for the checks below.
  run("A1\r", update_bond);
  // The stored bond, each value right after its label.
  EXPECT_NE(pc_screen_row_text(7).find("1. Serial Number= A1"),
            std::string::npos);
  EXPECT_NE(pc_screen_row_text(9).find("2. Value = 25 "), std::string::npos);
  EXPECT_NE(pc_screen_row_text(11).find("3. Year = 41 "), std::string::npos);
  EXPECT_NE(pc_screen_row_text(13).find("5. Month = 1 "), std::string::npos);
  EXPECT_TRUE(screen_shows("Is this the record? (Y or N)"));

  // The first y accepts the stored bond. Then 5, z and c give the new value, year and month, read
  // back below as 200, 76 and 12. The second y stores them and the blank ends the pause.
  EXPECT_EQ(run("A1\ry5zcy ", update_bond), -1);
  EXPECT_EQ(win_count(), 0);
  EXPECT_EQ(file_size("kopra.dat"), 75);
  // The new record goes to the end, at 2 * 25 = 50, and A1's entry now points there. The old
  // record at 0 stays in the file without an entry.
  EXPECT_EQ(index_entries(), (IndexEntries{{"A1", 50}, {"B2", 25}}));
  expect_index_on_disk("kopra.idx", 2);
  ASSERT_EQ(read_bond(50), 1);
  EXPECT_STREQ(current_bond().serial, "A1");
  EXPECT_STREQ(current_bond().face_value, "200");
  EXPECT_STREQ(current_bond().issue_year, "76");
  EXPECT_STREQ(current_bond().issue_month, "12");
}

TEST_F(BondUpdate, ConfirmationAtItsCells) {
  add_test_bond("A1", "25", "41", "1");
  struct Case {
    std::string keys;
    bool refused;  // "Record not adjusted" and the pause shown
  };
  for (const Case& c : {Case{"a1\r", false}, Case{"a1\rn", true}}) {
    SCOPED_TRACE(c.keys);
    run(c.keys, update_bond);
    ExpectedScreen want(25, 80, 0x70);
    if (c.refused) want.prompt();
    // Storage for the texts of the field lines, declared out here so that it lasts until the
    // screen has been compared.
    std::string texts[4];
    // Rows count from the top of the window: row 2 of a window at row 5 is screen row 7.
    std::vector<ScreenLine> lines = {
        field_line(2, 45, "1. Serial Number= ", &texts[0], "A1"),
        field_line(4, 45, "2. Value = ", &texts[1], "25"),
        field_line(6, 45, "3. Year = ", &texts[2], "41"),
        field_line(8, 45, "5. Month = ", &texts[3], "1"),
        {11, 0, "Is this the record? (Y or N)"},
    };
    if (c.refused) lines.push_back({13, 0, "Record not adjusted"});
    // The prompt window, shadow and all, is gone; this one has none.
    want.window(5, 14, 15, 45, " Update Bond", lines, false);
    expect_screen(want);
  }
}

TEST_F(BondUpdate, RefusedOnEitherScreenChangesNothing) {
  add_test_bond("A1", "25", "41", "1");
  struct Refusal {
    std::string keys;
    const char* shown;
  };
  // The first four stop at the stored bond, where n, N, ESC and even 5 count as no. The last two
  // accept it, give three values and refuse the new bond. The passes share one register, so each
  // relies on the one before having changed nothing.
  const Refusal refusals[] = {
      {"A1\rn", "Record not adjusted"},
      {"A1\rN", "Record not adjusted"},
      {"A1\r" + esc, "Record not adjusted"},
      {"A1\r5", "Record not adjusted"},
      {"A1\ry111n", "Record not added to file!"},
      {"A1\ry111" + esc, "Record not added to file!"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.shown);
    run(r.keys, update_bond);
    EXPECT_TRUE(screen_shows(r.shown));
    EXPECT_EQ(file_size("kopra.dat"), 25);
    EXPECT_EQ(index_entries(), (IndexEntries{{"A1", 0}}));
  }
}

TEST_F(BondUpdate, TwoBondsUnderOneSerialTheLastAddedFirst) {
  add_test_bond("A1", "25", "41", "1");
  add_test_bond("A1", "50", "42", "2");
  // The records at 0 and 25 share one key. The lookup gives the one at 25, the delete takes out
  // that entry alone, and the next lookup falls back to the one at 0.
  run("A1\r", update_bond);
  EXPECT_TRUE(screen_shows("2. Value = 50 "));
  run("A1\r ", delete_bond);
  EXPECT_EQ(index_entries(), (IndexEntries{{"A1", 0}}));
  run("A1\r", update_bond);
  EXPECT_TRUE(screen_shows("2. Value = 25 "));
}

TEST_F(BondUpdate, RecordNotThereWholeIsNotAdjusted) {
  add_test_bond("A1", "25", "41", "1");
  add_test_bond("B2", "50", "42", "2");
  // The file is closed while its bytes are replaced and opened again afterwards. B2 starts at 25,
  // so a length of 40 leaves it 15 of its 25 bytes.
  close_bond_file();
  std::vector<uint8_t> data = file_bytes("kopra.dat");
  data.resize(40);  // B2's record cut short
  write_file("kopra.dat", data);
  open_bond_file(*edition().files);
  // A recognisable bond in the buffer shows whether the failed read overwrote it.
  set_bond("KEEP", "75", "43", "3");

  run("B2\r", update_bond);
  EXPECT_TRUE(screen_shows("Record not adjusted"));
  EXPECT_FALSE(screen_shows("Serial Number="));
  EXPECT_EQ(run("B2\ryy", update_bond), -1);  // a Y too many: nothing takes it
  EXPECT_EQ(pc_script_keys_left(), 1u);
  EXPECT_STREQ(current_bond().serial, "KEEP");
  EXPECT_EQ(index_entries(), (IndexEntries{{"A1", 0}, {"B2", 25}}));
  EXPECT_EQ(file_size("kopra.dat"), 40);
}

TEST_F(BondUpdate, StoreThatFailsKeepsTheOldBond) {
  // The index (1030 bytes) stays below the limit, the next record crosses.
  const long limit = 1040;
  // 41 records of 25 bytes make 1025, within the limit, and one more would end at 1050. The
  // variable stands outside the macro, whose inner block would end its scope too early.
  int count = 0;
  // A fatal failure inside a helper returns from the helper only; the macro makes the test stop as
  // well.
  ASSERT_NO_FATAL_FAILURE(count = fill_data_file_to(limit, 25));
  const IndexEntries before = index_entries();
  ASSERT_NO_FATAL_FAILURE(
      with_file_size_limit(limit, [&] { run("S3\ry111y", update_bond); }));

  EXPECT_TRUE(screen_shows("Record not added to file!"));
  EXPECT_EQ(index_entries(), before);
  expect_index_on_disk("kopra.idx", count);
  EXPECT_EQ(file_size("kopra.dat"), count * 25);
  // With the limit no longer in force, the old bond must still be found and read.
  run("S3\r", update_bond);
  EXPECT_TRUE(screen_shows("1. Serial Number= S3"));
}

}  // namespace
