// The single-bond report: its dialogs cell for cell, the line of one bond
// on the screen with its counter, the printed page, a serial number that is
// not in the index, and the keys that show nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>

#include "dialog/expected_screen_testing.h"
#include "dialog/menu_key.h"
#include "editions/series_e/edition_series_e.h"
#include "editions/series_e/series_e_report.h"
#include "reports/report_testing.h"
#include "reports/single_bond_report.h"

namespace {

struct SingleBond : ReportFixture {
  void SetUp() override {
    open(edition_series_e());
    add({{"A1", "25", "41", "5"}, {"Q1234567E", "100", "70", "6"}});
  }
  void report(const std::string& keys) { run(run_single_bond_report, keys); }
};

bool screen_blank() {
  for (int row = 1; row <= 25; ++row)
    if (screen_text(row, 1, 80) != std::string(80, ' ')) return false;
  return true;
}

// Where the keys leave the user, screen-exact: each dialog at its place,
// with a shadow only where the options in force give one.
TEST_F(SingleBond, DialogsInTurn) {
  static constexpr ScreenLine months[] = {
      {2, 4, " 1.  May 1991           4. Aug  1991 "},
      {4, 4, " 2.  Jun 1991           5. Sep  1991 "},
      {6, 4, " 3.  Jul 1991           6. Oct  1991 "},
  };
  static constexpr ScreenLine serial[] = {{2, 2, "Enter Bond Serial Number: "}};
  static constexpr ScreenLine typed[] = {
      {2, 2, "Enter Bond Serial Number: q1234567e"}};
  static constexpr ScreenLine output[] = {
      {2, 2, "Output to screen or printer? (S,P) "}};
  struct Case {
    const char* keys;
    void (*draw)(ExpectedScreen&);
  };
  static const Case cases[] = {
      {"",
       [](ExpectedScreen& s) {
         s.window(5, 16, 11, 52, " Select Redemption Month ", months);
       }},
      {"1",
       [](ExpectedScreen& s) {
         s.window(5, 14, 5, 44, " Bond Interest Report ", serial, false);
       }},
      {"1q1234567e",  // echoed as typed, after the prompt
       [](ExpectedScreen& s) {
         s.window(5, 14, 5, 44, " Bond Interest Report ", typed, false);
       }},
      {"1A1\r",
       [](ExpectedScreen& s) {
         s.window(5, 14, 5, 44, " Select Output ", output, false);
       }},
      {"1A1\rp",
       [](ExpectedScreen& s) {
         s.window(5, 14, 5, 44, " Select Output ", output, false);
         s.text(15, 15, "MAKE SURE PRINTER IS ON AND PAPER IS LINED UP!", 0xF4);
         s.prompt();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("keys ") + c.keys);
    report(c.keys);
    ExpectedScreen want(25, 80, 0x70);
    c.draw(want);
    expect_screen(want);
  }
  // The month key is remembered in upper case, whatever it was.
  for (const char* keys : {"6", "q"}) {
    report(keys);
    EXPECT_EQ(menu_last_key(), uint8_t(std::toupper(keys[0]))) << keys;
  }
}

TEST_F(SingleBond, ScreenLineWithItsCounter) {
  report("1q1234567e\rs");  // typed in lower case; the keys end at the pause
  // The window 4, 6, 7 x 68 and the headings above it.
  EXPECT_EQ(pc_screen_char(4, 6), 0xC9);
  EXPECT_EQ(pc_screen_char(10, 73), 0xBC);
  EXPECT_EQ(screen_text(2, 10, 62),
            " Serial     Face    Year   Month   Current   Interest  Percent");
  EXPECT_EQ(screen_text(3, 10, 61),
            " Number     Value   Purch  Purch   Value     Earned    Earned");
  EXPECT_EQ(pc_screen_attr(2, 10), 0x70);
  // Window row 2 from window column 2; the count beside the window.
  EXPECT_EQ(screen_text(6, 8, 63), at_columns({{0, "Q1234567E"},
                                               {14, "100"},
                                               {22, "1970"},
                                               {30, "JUN"},
                                               {37, "323.88"},
                                               {47, "248.88"},
                                               {57, "331.84"}}));
  EXPECT_EQ(pc_screen_attr(6, 8), 0x1F);
  for (int col : {1, 74}) {
    EXPECT_EQ(screen_text(6, col, 4), "   1");
    EXPECT_EQ(pc_screen_attr(6, col), 0x70);
  }
  EXPECT_EQ(screen_text(25, 61, 17), "press any key ...");
  report("1q1234567e\rs ");
  EXPECT_TRUE(ran_out());
  EXPECT_EQ(win_count(), 0);
  EXPECT_TRUE(screen_blank());
}

TEST_F(SingleBond, PrintedPageIsTitleBlockLineAndNewlines) {
  report("1Q1234567E\rp ");
  EXPECT_TRUE(ran_out());
  const std::vector<std::string> lines = lines_of(file_text("kopra.prn"));
  ASSERT_EQ(lines.size(), 67u);  // 66 newlines
  EXPECT_EQ(lines[2],
            "                       Savings Bond Interest Earned Report");
  EXPECT_EQ(lines[4], std::string(25, ' ') + "For the Period Ending May 1991 ");
  EXPECT_EQ(lines[10].substr(0, 18), "     Q1234567E    ");
  for (size_t i = 11; i < lines.size(); ++i) EXPECT_EQ(lines[i], "") << i;
  EXPECT_TRUE(screen_blank());
}

// On the screen and on the printer alike: the notice and the pause. An
// empty line is looked up like any other.
TEST_F(SingleBond, SerialNotInTheIndex) {
  // The keys run out at the pause after the notice (past the printer's
  // warning).
  for (const char* keys : {"1NOSUCH\rs", "1\rs", "1NOSUCH\rp ", "1\rp "}) {
    SCOPED_TRACE(keys);
    report(keys);
    EXPECT_EQ(screen_text(8, 19, 37), "This Serial Number not in index file!");
    EXPECT_EQ(pc_screen_attr(8, 19), 0x9A);
    EXPECT_EQ(screen_text(6, 1, 4), "    ");  // no line, no count
    EXPECT_EQ(screen_text(25, 61, 17), "press any key ...");
  }
  // After the key, nothing is printed: a page without its bond would put
  // every later page of the spool file a line off.
  report("1NOSUCH\rp  ");
  EXPECT_TRUE(ran_out());
  EXPECT_TRUE(screen_blank());
  EXPECT_EQ(file_size("kopra.prn"), -1);
}

// A bond whose record is damaged is not printed either: no page at all.
TEST_F(SingleBond, RecordThatIsNotTheBondPrintsNoPage) {
  // Q1234567E's record, at 25, gets another serial number.
  std::fstream data("kopra.dat",
                    std::ios::in | std::ios::out | std::ios::binary);
  data.seekp(25);
  data.write("X", 1);
  data.close();
  report("1Q1234567E\rp ");
  EXPECT_TRUE(ran_out());
  EXPECT_EQ(pc_script_stdout(), "Seek error - data file");
  EXPECT_EQ(file_size("kopra.prn"), -1);
}

TEST_F(SingleBond, SharedSerialShowsTheBondTheIndexFindsFirst) {
  add({{"A1", "1000", "60", "3"}});
  IndexEntry first{};
  std::strcpy(first.key, "A1");
  ASSERT_EQ(index_find(&first, &bond_index()), 1);
  ASSERT_EQ(read_bond(first.record_pos), 1);
  const std::string face = current_bond().face_value;
  report("1a1\rs");
  EXPECT_EQ(screen_text(6, 8 + 14, int(face.size()) + 1), face + " ");
}

TEST_F(SingleBond, KeysThatShowNothing) {
  const std::string keys[] = {
      "7",
      "q",
      "\x1b",
      pc_key_extended(SCAN_DEL),  // redemption month
      "1A1\rx",
      "1A1\ra",
      "1A1\r\x1b",
      "1A1\r" + pc_key_extended(SCAN_DEL),  // output
  };
  for (const std::string& k : keys) {
    SCOPED_TRACE("keys " + k);
    report(k);
    EXPECT_TRUE(ran_out());  // and no pause
    EXPECT_EQ(win_count(), 0);
    EXPECT_TRUE(screen_blank());
    EXPECT_EQ(file_size("kopra.prn"), -1);
  }
}

}  // namespace
