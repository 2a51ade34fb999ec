// Series EE through the common valuation and reports: $50 tables, half the
// face as price, interest never below zero, no percent column; mirtle's
// windows, counters, files and texts.
#include "editions/series_ee/series_ee_report.h"

#include <gtest/gtest.h>

#include <string>

#include "editions/series_ee/edition_series_ee.h"
#include "reports/redemption_month_dialog.h"
#include "reports/report_testing.h"
#include "valuation/bond_valuation.h"

namespace {

// One serial serves for all records, since none of the expected figures depends on it.
BondRecord bond(const char* face, const char* year, const char* month) {
  return test_record({"EE1", face, year, month});
}

TEST(SeriesEEValuation, WorkedExamplesAndTotals) {
  struct Case {
    const char* face;
    const char* year;
    const char* month;
    char key;
    const char* value;
    const char* price;
    const char* interest;
  };
  // Key '1' is the table of May 1991 and '6' that of October 1991. $75 of April 1991 is worth
  // 38.28 in October, less 37.50 paid leaves 0.78.
  const Case cases[] = {
      {"100", "85", "1", '6', "80.72", "50.00", "30.72"},
      {"75", "91", "4", '6', "38.28", "37.50", "0.78"},
      {"50", "91", "6", '6', "0.00", "25.00", "0.00"},
      // Five months before May 1991: not yet redeemable.
      {"1000", "90", "12", '1', "0.00", "500.00", "0.00"},
      {"75", "80", "1", '1', "96.36", "37.50", "58.86"},
      {"50", "90", "11", '1', "25.52", "25.00", "0.52"},
  };
  // Declared outside the loop so that the six bonds add up in one set of totals.
  ReportTotals totals{};
  float interest_before = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + c.year + "/" + c.month);
    const BondFigures f = value_bond(
        series_ee_valuation, bond(c.face, c.year, c.month), c.key, &totals);
    EXPECT_EQ(money(f.current_value), c.value);
    EXPECT_EQ(money(f.purchase_price), c.price);
    EXPECT_EQ(money(f.interest_earned), c.interest);
    EXPECT_EQ(f.percent_earned, 0.0f);
    // A bond worth nothing must not pull the total down by its price.
    EXPECT_GE(totals.interest_total, interest_before);
    interest_before = totals.interest_total;
  }
  // Every face counts, the bonds worth nothing among them.
  EXPECT_EQ(money(totals.face_total), "1350.00");
  EXPECT_EQ(money(totals.value_total), "240.88");
  // The sum of the six interests after each was held at zero: 30.72 + 0.78 + 58.86 + 0.52. Taking
  // the prices, 675.00 in all, from the value total would give a negative figure.
  EXPECT_EQ(money(totals.interest_total), "90.88");
  EXPECT_EQ(totals.overall_percent, 0.0f);
  EXPECT_EQ(totals.bond_count, 6);
}

}  // namespace

namespace {

// Listed in this order for October 1991: worth 80.72, 38.28 and, issued
// five months before, 0.00 with its face in the face total.
struct SeriesEEReports : ReportFixture {
  void SetUp() override {
    open(edition_series_ee());
    // Entered out of order: the report of all bonds lists January 1985, April 1991 and May 1991,
    // which is neither the order of entry nor that of the serials.
    add({{"EE50", "50", "91", "5"},
         {"EE100", "100", "85", "1"},
         {"EE75", "75", "91", "4"}});
  }
};

// The columns are those of the printer's line, where shift is 0. The text file lacks the margin of
// five spaces, so a shift of 5 moves the serial from column 5 to 0 and the face from 19 to 14.
std::string ee_line(int shift, const char* serial, const char* face,
                    const char* year, const char* month, const char* value,
                    const char* interest) {
  // Interest earned is the last field, "%-11.2f".
  std::string padded = interest;
  // The format fills the field with blanks, and they are part of the file, so the expected line
  // needs them too.
  padded.resize(11, ' ');
  return at_columns({{5 - shift, serial},
                     {19 - shift, std::string("$") + face},
                     {28 - shift, std::string("19") + year},
                     {37 - shift, month},
                     {45 - shift, value},
                     {55 - shift, padded}});
}

// A bond's line in the report window, screen columns 8 to 64.
std::string ee_screen_line(const char* serial, const char* face,
                           const char* year, const char* month,
                           const char* value, const char* interest) {
  // The offsets follow from the widths in screen_line: 13 + 1 puts the face at 14, 14 + 7 + 1 the
  // year at 22, and so on up to the interest at 47.
  return at_columns({{0, serial},
                     {14, face},
                     {22, std::string("19") + year},
                     {30, month},
                     {37, value},
                     {47, interest}},
                    57);
}

// The printer's title block: no percent column.
std::string ee_printer_title(const char* period) {
  // The period takes the place of %s in printer_period, and the space after it belongs to that
  // format.
  return std::string(
             "\n\n                       Savings Bond Interest Earned Report\n"
             "                                    Series  EE\n"
             "                         For the Period Ending ") +
         period +
         " \n\n\n     Serial        Face     Year    Month    Current   "
         "Interest\n"
         "     Number        Value    Purch   Purch    Value     Earned\n"
         "     -----------   ------   -----   -----    --------  --------\n";
}

TEST(SeriesEEReportLayout, EveryFormatReadsAsPrintfWritesIt) {
  expect_formats_as_printf(series_ee_report);
}

TEST_F(SeriesEEReports, MonthDialogTwoColumnsFurtherLeft) {
  // The window's left edge is month_window_col, 14, and its text starts month_text_col further on,
  // in screen column 16.
  run([] { select_redemption_month(series_ee_report); }, "");
  EXPECT_EQ(pc_screen_char(5, 14), 0xC9);
  EXPECT_EQ(pc_screen_char(15, 65), 0xBC);
  EXPECT_EQ(screen_text(7, 16, 37), " 1.  May 1991           4. Aug  1991 ");
  EXPECT_EQ(screen_text(11, 16, 37), " 3.  Jul 1991           6. Oct  1991 ");
}

TEST_F(SeriesEEReports, SingleBondOnTheScreenWithoutPercent) {
  // The keys are 6 for October 1991, the serial in small letters, which still finds EE100, and s
  // for the screen.
  run(run_single_bond_report, "6ee100\rs");
  EXPECT_EQ(pc_screen_char(4, 6), 0xC9);
  EXPECT_EQ(pc_screen_char(4, 65), 0xBB);  // 60 columns wide
  EXPECT_EQ(screen_text(2, 10, 54),
            " Serial     Face    Year   Month   Current   Interest ");
  EXPECT_EQ(screen_text(3, 10, 54),
            " Number     Value   Purch  Purch   Value     Earned   ");
  EXPECT_EQ(screen_text(6, 8, 57),
            ee_screen_line("EE100", "100", "85", "JAN", "80.72", "30.72"));
  // The bond's number stands on both sides of the window. Its right edge is column 65, so
  // counter_col 68 lies just outside, and nothing may appear from column 72 on.
  for (int col : {1, 68}) EXPECT_EQ(screen_text(6, col, 4), "   1");
  EXPECT_EQ(screen_text(6, 72, 4), "    ");
}

TEST_F(SeriesEEReports, AllBondsOnTheScreenCountersAndThreeTotals) {
  run(run_all_bonds_report, "6s");
  EXPECT_EQ(pc_screen_char(21, 65), 0xBC);
  const std::string lines[] = {
      ee_screen_line("EE100", "100", "85", "JAN", "80.72", "30.72"),
      ee_screen_line("EE75", "75", "91", "APR", "38.28", "0.78"),
      ee_screen_line("EE50", "50", "91", "MAY", "0.00", "0.00"),
  };
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(screen_text(4 + n, 8, 57), lines[n - 1]);
    for (int col : {1, 68})
      EXPECT_EQ(screen_text(4 + n, col, 4), "   " + std::to_string(n));
    EXPECT_EQ(screen_text(4 + n, 72, 9), std::string(9, ' '));
  }
  // The totals are 100 + 75 + 50, 80.72 + 38.28 and 30.72 + 0.78. Screen columns count from 1 and
  // at_columns from 0, so the 21, 44 and 54 of screen_total_cols are 20, 43 and 53 here.
  EXPECT_EQ(screen_text(22, 1, 80),
            at_columns({{20, "$225.00"}, {43, "$119.00"}, {53, "$31.50"}}, 80));
  // The sort files of mirtle, records of 24 bytes.
  EXPECT_EQ(file_size("sort.dat"), 3 * 24);
  EXPECT_GT(file_size("sort.idx"), 0);
  // A size of -1 stands for a file that does not exist: the sort data must go under this edition's
  // own name only.
  EXPECT_EQ(file_size("esort.dat"), -1);
}

TEST_F(SeriesEEReports, AllBondsPrintedColumnForColumn) {
  run(run_all_bonds_report, "6p ");
  const std::string title = ee_printer_title("Oct 1991");
  // The whole file is compared, line feeds included. They add up to a page of 66 lines: 10 in the
  // title block, 3 after the bonds, 2 after the rule, 1 after the totals and 50 to reach the end.
  EXPECT_EQ(
      file_text("mirtle.prn"),
      "\r" + title + ee_line(0, "EE100", "100", "85", "JAN", "80.72", "30.72") +
          "\n" + ee_line(0, "EE75", "75", "91", "APR", "38.28", "0.78") + "\n" +
          ee_line(0, "EE50", "50", "91", "MAY", "0.00", "0.00") + "\n    " +
          std::string(59, '-') + "\n\n" +
          at_columns({{19, "$225.00"}, {44, "$119.00"}, {54, "$31.50"}}, 67) +
          "\n " + std::string(50, '\n'));
}

TEST_F(SeriesEEReports, SingleBondPrintedPage) {
  // Key 1 is May 1991, one month after this bond's issue, so it is worth 0.00 here and not the
  // 38.28 of October.
  run(run_single_bond_report, "1ee75\rp ");
  // A single bond has no rule and no totals, so the 10 line feeds of the title block and 56 after
  // the bond make up the same 66 lines.
  EXPECT_EQ(file_text("mirtle.prn"),
            ee_printer_title("May 1991") +
                ee_line(0, "EE75", "75", "91", "APR", "0.00", "0.00") +
                std::string(56, '\n'));
}

// A second screen page of one bond: the counters of the first page's other
// rows are blanked in columns 1 and 68, the columns kopra uses stay empty.
TEST_F(SeriesEEReports, LastPageBlanksTheCountersItLeavesEmpty) {
  // Fourteen bonds of 1980 and 1981 come before the three of the fixture, which makes 17. A page
  // holds 16, on screen rows 5 to 20, so the last one, EE50, stands alone on the second page. The
  // month starts again at 1 after 12, with year 81 from the thirteenth bond on.
  for (int n = 1; n <= 14; ++n) {
    const std::string serial = "OLD" + std::to_string(n);
    const std::string month = std::to_string(1 + (n - 1) % 12);
    add_test_bond({serial.c_str(), "50", n <= 12 ? "80" : "81", month.c_str()});
  }
  // The space after 6s turns to the second page.
  run(run_all_bonds_report, "6s ");
  EXPECT_EQ(screen_text(5, 8, 57),
            ee_screen_line("EE50", "50", "91", "MAY", "0.00", "0.00"));
  for (int row = 5; row <= 20; ++row) {
    SCOPED_TRACE("screen row " + std::to_string(row));
    for (int col : {1, 68}) {
      EXPECT_EQ(screen_text(row, col, 4), row == 5 ? "  17" : "    ");
      // The attribute is checked as well as the text, since a blank written in another colour
      // would still show.
      EXPECT_EQ(pc_screen_attr(row, col), 0x70);
    }
    EXPECT_EQ(screen_text(row, 72, 9), std::string(9, ' '));
  }
}

TEST_F(SeriesEEReports, AllBondsTextFile) {
  // Key a writes the text file. Unlike the printer's output it has no period line, no leading
  // carriage return and no line feeds to fill a page, and its lines and totals start five columns
  // further left.
  run(run_all_bonds_report, "6a");
  EXPECT_EQ(screen_text(12, 23, 29), "FILE MIRTLE.ASC BEING CREATED");
  EXPECT_EQ(
      file_text("mirtle.asc"),
      "\n\n                  Savings Bond Interest Earned Report\n"
      "                               Series  EE\n"
      "\n\n\nSerial        Face     Year    Month    Current   Interest\n"
      "Number        Value    Purch   Purch    Value     Earned\n"
      "-----------   ------   -----   -----    --------  --------\n" +
          ee_line(5, "EE100", "100", "85", "JAN", "80.72", "30.72") + "\n" +
          ee_line(5, "EE75", "75", "91", "APR", "38.28", "0.78") + "\n" +
          ee_line(5, "EE50", "50", "91", "MAY", "0.00", "0.00") + "\n" +
          std::string(59, '-') + "\n\n" +
          at_columns({{14, "$225.00"}, {39, "$119.00"}, {49, "$31.50"}}, 62) +
          "\n ");
  EXPECT_EQ(file_size("kopra.asc"), -1);
}

TEST_F(SeriesEEReports, NoPercentAnywhere) {
  // Both files have to be written before the loop below reads them.
  run(run_all_bonds_report, "6p ");
  run(run_all_bonds_report, "6a");
  run(run_single_bond_report, "6EE75\rp ");
  for (const char* file : {"mirtle.prn", "mirtle.asc"}) {
    const std::string text = file_text(file);
    // The first letter is left out so that both "Percent" and "percent" are found. The 67 allowed
    // below is the width of the printer's totals line, the longest there is: the interest total's
    // $ is at offset 54 and its field of 12 ends the line.
    EXPECT_EQ(text.find("ercent"), std::string::npos) << file;
    // A percent figure would stand after the interest's field.
    for (const std::string& line : lines_of(text))
      EXPECT_LE(line.size(), 67u) << file << ": " << line;
  }
  // Run last, because the checks below read the screen it leaves. The interest total, $31.50 from
  // column 54, ends in column 59, so the row must be blank from 60 on.
  run(run_all_bonds_report, "6s");
  EXPECT_EQ(screen_text(22, 60, 21), std::string(21, ' '));
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(screen_text(row, 1, 80).find("ercent"), std::string::npos);
}

}  // namespace
