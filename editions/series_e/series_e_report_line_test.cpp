// The line of one bond on the printer and in the text file, column for
// column; the title block; a record that cannot be read whole.
#include <gtest/gtest.h>

#include "editions/series_e/edition_series_e.h"
#include "editions/series_e/series_e_report.h"
#include "reports/report_line.h"
#include "reports/report_testing.h"
#include "reports/report_text_file.h"

namespace {

// The arguments of one report_bond_line call. The fixture's run is handed a function without
// parameters, so they travel through the globals below.
struct LineCall {
  int32_t position;
  char mode;
  bool from_sort_file;
  const char* key = "";
};
LineCall call;
// Added to by each line written and shared by the tests, so it has to be reset before counts are
// compared.
PrintedTotals totals;

void write_line() {
  // Zeroed first, so that only the position and the key carry anything. The key is copied without
  // a length check and must fit the entry.
  IndexEntry entry{};
  entry.record_pos = call.position;
  std::strcpy(entry.key, call.key);
  report_bond_line(series_e_report, entry, '1', call.mode, 0, &totals,
                   call.from_sort_file);
}

struct ReportLine : ReportFixture {
  void SetUp() override {
    open(edition_series_e());
    // Q1234567E gets the record at 0 and A1 the one at 25; the tests address them by these
    // positions.
    add({{"Q1234567E", "100", "70", "6"}, {"A1", "25", "41", "5"}});
    totals = PrintedTotals{};
  }
  // The line of the register's bond at position.
  void line(int32_t position, char mode) {
    // The key has to name the bond stored at the position, or the line is refused. This choice is
    // right for 0 and 25 only.
    call = {position, mode, false, position == 0 ? "Q1234567E" : "A1"};
    run(write_line, "");
  }
};

TEST_F(ReportLine, PrinterLineColumnForColumn) {
  // The last figure fills its width of 6 exactly, so no blank comes before the newline.
  line(0, 'P');
  // Serial at 5, "$" and face at 19, "19" and year at 28, month at 37, the
  // figures at 45, 55 and 67.
  EXPECT_EQ(file_text("kopra.prn"), at_columns({{5, "Q1234567E"},
                                                {19, "$100"},
                                                {28, "1970"},
                                                {37, "JUN"},
                                                {45, "323.88"},
                                                {55, "248.88"},
                                                {67, "331.84"}}) +
                                        "\n");
  EXPECT_EQ(totals.bond_count, 1);
}

// The file format lacks the printer's five leading blanks and is otherwise the same, so the face
// moves from column 19 to 14 and the percent from 67 to 62.
TEST_F(ReportLine, TextFileLineIsThePrintedOneFiveColumnsLeft) {
  ASSERT_TRUE(report_text_file_open("lines.asc"));
  line(0, 'A');
  line(25, 'A');
  // Closed before the file is read back, so that both lines are in it.
  ASSERT_TRUE(report_text_file_close());
  EXPECT_EQ(file_text("lines.asc"), at_columns({{0, "Q1234567E"},
                                                {14, "$100"},
                                                {23, "1970"},
                                                {32, "JUN"},
                                                {40, "323.88"},
                                                {50, "248.88"},
                                                {62, "331.84"}}) +
                                        "\n" +
                                        at_columns({{0, "A1"},
                                                    {14, "$25"},
                                                    {23, "1941"},
                                                    {32, "MAY"},
                                                    {40, "90.59"},
                                                    {50, "71.84"},
                                                    {62, "383.15"}}) +
                                        "\n");
  EXPECT_EQ(totals.bond_count, 2);
}

// The screen's count beside the line goes on past 32767 bonds.
TEST_F(ReportLine, ScreenCountPastSixteenBits) {
  // The next bond makes 32768, which a signed 16-bit counter would show as -32768. The count
  // stands on both sides of the window, at columns 1 and 74.
  totals.bond_count = 32767;
  line(0, 'S');
  EXPECT_EQ(screen_text(6, 1, 5), "32768");
  EXPECT_EQ(screen_text(6, 74, 5), "32768");
}

// Totals are kept apart from output: two passes over the $100 bond give a count of 2 and a face of
// 200, though nothing is written. A size of -1 means that the file does not exist.
TEST_F(ReportLine, ModeWithoutOutputStillCounts) {
  for (char mode : {'X', 'A'}) line(0, mode);  // 'A' without a text file
  EXPECT_EQ(file_size("kopra.prn"), -1);
  EXPECT_EQ(totals.bond_count, 2);
  EXPECT_EQ(totals.face_dollars, 200);
}

TEST_F(ReportLine, RecordNotTheEntrysBondIsLeftOutLikeAFailedSeek) {
  // The register file is 50 bytes long and holds no sort data file yet.
  const LineCall cases[] = {
      {50, 'P', false, "A1"},
      {26, 'P', false, "A1"},
      {1 << 30, 'P', false, "A1"},
      {-25, 'P', false, "A1"},
      {0, 'P', true, "706"},
      {25, 'P', true, "415"},
      // Whole records, but not the bonds their entries name.
      {0, 'P', false, "A1"},
      {25, 'P', false, "Q1234567E"},
      {25, 'P', false, "a1"},
  };
  for (const LineCall& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.position << " sort " << c.from_sort_file);
    // What a stale buffer would print.
    std::strcpy(current_bond().serial, "STALE");
    // Reset for each case, so that a count of 0 proves this bond was left out of the totals.
    totals = PrintedTotals{};
    call = c;
    run(write_line, "");
    EXPECT_EQ(pc_script_stdout(), "Seek error - data file");
    EXPECT_EQ(totals.bond_count, 0);
    EXPECT_EQ(file_size("kopra.prn"), -1);
  }
}

TEST_F(ReportLine, TitleBlockOfTenLinesWithThePeriod) {
  run([] { report_header(series_e_report, '1'); }, "");
  EXPECT_EQ(file_text("kopra.prn"), series_e_title_block("May 1991"));
  const char* const periods[] = {"May 1991", "Jun 1991", "Jul 1991",
                                 "Aug 1991", "Sep 1991", "Oct 1991"};
  for (int k = 0; k < 6; ++k) {
    // Removed first, so that each pass reads its own title block only.
    std::remove("kopra.prn");
    // Static, because a lambda that captures nothing can still use it, and run needs such a
    // lambda.
    static char key;
    key = char('1' + k);
    run([] { report_header(series_e_report, key); }, "");
    const std::vector<std::string> lines = lines_of(file_text("kopra.prn"));
    ASSERT_EQ(lines.size(), 11u);  // ten lines and nothing after the last
    // Two newlines put the title in lines[2], the series follows in lines[3] and the period in
    // lines[4]. The format itself ends in a blank, hence the one after the period.
    EXPECT_EQ(lines[4], std::string(25, ' ') + "For the Period Ending " +
                            periods[k] + " ");
  }
}

TEST(SeriesEReportLayout, EveryFormatReadsAsPrintfWritesIt) {
  expect_formats_as_printf(series_e_report);
}

TEST(ReportMonthName, EveryMonthTextAndOthers) {
  // Months are given as text. One outside 1 to 12 yields an empty string, not a null pointer,
  // which the comparison would tell apart.
  const std::pair<const char*, const char*> cases[] = {
      {"1", "JAN"},  {"2", "FEB"},  {"3", "MAR"}, {"4", "APR"}, {"5", "MAY"},
      {"6", "JUN"},  {"7", "JUL"},  {"8", "AUG"}, {"9", "SEP"}, {"10", "OCT"},
      {"11", "NOV"}, {"12", "DEC"}, {"0", ""},    {"", ""},     {"x", ""},
  };
  for (const auto& [month, name] : cases)
    EXPECT_STREQ(report_month_name(month), name) << month;
}

}  // namespace
