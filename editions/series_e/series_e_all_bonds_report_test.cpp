// The all-bonds report: pages of 16 on the screen with the counters beside
// the window, 66-line printer pages of 50 bonds, the text file; the keys
// that end it without output; the files it must not write through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dialog/expected_screen_testing.h"
#include "editions/series_e/edition_series_e.h"
#include "editions/series_e/series_e_report.h"
#include "reports/all_bonds_report.h"
#include "reports/report_testing.h"
#include "reports/report_text_file.h"

namespace {

// Bond n (1-based) of a register whose bonds list in the order added: one
// issue month after another from January 1941.
std::string serial_of(int n) { return "S" + std::to_string(100 + n); }

struct AllBonds : ReportFixture {
  std::vector<std::string> serials;
  void SetUp() override { open(edition_series_e()); }
  void add_listed(int count) {
    for (int n = 1; n <= count; ++n) {
      serials.push_back(serial_of(n));
      const std::string year = std::to_string(41 + (n - 1) / 12);
      const std::string month = std::to_string(1 + (n - 1) % 12);
      add_test_bond(
          {serials.back().c_str(), "25", year.c_str(), month.c_str()});
    }
  }
  void report(const std::string& keys) { run(run_all_bonds_report, keys); }
};

std::string counter(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%4d", n);
  return text;
}

// Screen rows 5 to 20 hold bonds first.. of the page; the rest are empty,
// their counters blank too.
void expect_screen_page(int first, int last) {
  for (int row = 5; row <= 20; ++row) {
    const int n = first + row - 5;
    SCOPED_TRACE("screen row " + std::to_string(row));
    const bool shown = n <= last;
    EXPECT_EQ(screen_text(row, 1, 4), shown ? counter(n) : "    ");
    EXPECT_EQ(screen_text(row, 74, 4), shown ? counter(n) : "    ");
    EXPECT_EQ(pc_screen_attr(row, 1), 0x70);
    EXPECT_EQ(pc_screen_attr(row, 74), 0x70);
    EXPECT_EQ(screen_text(row, 8, 5), shown ? serial_of(n) + " " : "     ");
  }
}

bool totals_shown() { return screen_text(22, 21, 1) == "$"; }

// " Select Output " cell for cell, with the shadow the options give it,
// and the warning before printing over it.
TEST_F(AllBonds, OutputDialogAndPrinterWarning) {
  constexpr ScreenLine question[] = {
      {2, 2, "Output to screen, printer or ascii file? (S,P,A) "}};
  for (const bool printer : {false, true}) {
    SCOPED_TRACE(printer ? "printer" : "dialog");
    report(printer ? "1p" : "1");
    ExpectedScreen want(25, 80, 0x70);
    want.window(5, 14, 5, 53, " Select Output ", question);
    if (printer) {
      want.text(15, 15, "MAKE SURE PRINTER IS ON AND PAPER IS LINED UP!", 0xF4);
      want.prompt();
    }
    expect_screen(want);
  }
}

TEST_F(AllBonds, SixteenBondsFillOneScreenPage) {
  add_listed(16);
  report("1s");  // the keys run out at the pause under the totals
  expect_screen_page(1, 16);
  EXPECT_TRUE(totals_shown());
  EXPECT_EQ(screen_text(2, 10, 7), " Serial");
  EXPECT_EQ(pc_screen_char(4, 6), 0xC9);  // the window's corner
  EXPECT_EQ(pc_screen_char(21, 73), 0xBC);
}

TEST_F(AllBonds, SeventeenthBondStartsTheNextPageAfterAKey) {
  add_listed(17);
  report("1s");
  expect_screen_page(1, 16);
  EXPECT_FALSE(totals_shown());
  EXPECT_EQ(screen_text(25, 61, 17), "press any key ...");
  report("1s ");
  expect_screen_page(17, 17);
  EXPECT_TRUE(totals_shown());
}

TEST_F(AllBonds, ScreenTotalsUnderTheirColumns) {
  add({{"Q1234567E", "100", "70", "6"}, {"A1", "25", "41", "5"}});
  report("1s");
  EXPECT_EQ(
      screen_text(22, 1, 80),
      at_columns(
          {{20, "$125.00"}, {43, "$414.47"}, {53, "$320.72"}, {64, "342.10"}},
          80));
  for (int col : {21, 44, 54, 65}) EXPECT_EQ(pc_screen_attr(22, col), 0x70);
  report("1s ");
  EXPECT_EQ(win_count(), 0);
  EXPECT_TRUE(ran_out());
}

// The printer's text cut into pages at every 66th newline; each page must
// then be 66 lines and start with the title block.
std::vector<std::vector<std::string>> printer_pages() {
  std::string text = file_text("kopra.prn");
  EXPECT_EQ(text.substr(0, 1), "\r");
  std::vector<std::string> lines = lines_of(text.substr(1));
  EXPECT_EQ(lines.back(), "");  // the last page ends in its newline
  lines.pop_back();
  EXPECT_EQ(lines.size() % 66, 0u) << lines.size() << " lines";
  std::vector<std::vector<std::string>> pages;
  for (size_t at = 0; at + 66 <= lines.size(); at += 66)
    pages.emplace_back(lines.begin() + long(at), lines.begin() + long(at) + 66);
  for (const auto& page : pages) {
    EXPECT_EQ(page[2],
              "                       Savings Bond Interest Earned Report");
    EXPECT_EQ(page[9],
              "     -----------   ------   -----   -----    --------  --------"
              "    -------");
  }
  return pages;
}

TEST_F(AllBonds, PrinterPagesOfFiftyBondsEachSixtySixLines) {
  struct Case {
    int bonds;
    size_t pages;
    int bonds_on_last;
  };
  for (const Case& c : {Case{50, 1, 50}, Case{51, 2, 1}, Case{1, 1, 1}}) {
    SCOPED_TRACE(std::to_string(c.bonds) + " bonds");
    TearDown();
    for (const auto& f : std::filesystem::directory_iterator("."))
      std::filesystem::remove_all(f.path());
    serials.clear();
    open(edition_series_e());
    add_listed(c.bonds);
    report("1p ");
    EXPECT_TRUE(ran_out());
    const auto pages = printer_pages();
    ASSERT_EQ(pages.size(), c.pages);
    for (size_t p = 0; p < pages.size(); ++p) {
      const bool last = p + 1 == pages.size();
      const int on_page = last ? c.bonds_on_last : 50;
      for (int i = 0; i < on_page; ++i)
        EXPECT_EQ(pages[p][size_t(10 + i)].substr(5, 4),
                  serial_of(int(p) * 50 + i + 1));
      const size_t after = size_t(10 + on_page);
      if (!last) {
        for (size_t i = after; i < 66; ++i) EXPECT_EQ(pages[p][i], "") << i;
        continue;
      }
      EXPECT_EQ(pages[p][after].substr(0, 8), "    ----");
      EXPECT_EQ(pages[p][after + 1], "");
      EXPECT_EQ(pages[p][after + 2].substr(19, 1), "$");
      EXPECT_EQ(pages[p][after + 3], " ");
      for (size_t i = after + 4; i < 66; ++i) EXPECT_EQ(pages[p][i], "") << i;
    }
  }
}

TEST_F(AllBonds, PrinterTotalsColumns) {
  add({{"Q1234567E", "100", "70", "6"}, {"A1", "25", "41", "5"}});
  report("1p ");
  const auto pages = printer_pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0][12], std::string(4, ' ') + std::string(68, '-'));
  EXPECT_EQ(
      pages[0][14],
      at_columns(
          {{19, "$125.00"}, {44, "$414.47"}, {54, "$320.72"}, {67, "342.10"}},
          77));
}

TEST_F(AllBonds, TextFileHeaderLinesAndTotals) {
  add({{"Q1234567E", "100", "70", "6"}, {"A1", "25", "41", "5"}});
  report("1a");
  EXPECT_TRUE(ran_out());
  EXPECT_EQ(win_count(), 0);
  EXPECT_EQ(screen_text(12, 23, 28), "FILE KOPRA.ASC BEING CREATED");
  EXPECT_EQ(pc_screen_attr(12, 23), 0xF4);
  EXPECT_EQ(file_text("kopra.asc"), series_e_file_header() +
                                        "A1            $25      1941     MAY   "
                                        "  90.59     71.84       383.15\n"
                                        "Q1234567E     $100     1970     JUN   "
                                        "  323.88    248.88      331.84\n" +
                                        std::string(68, '-') + "\n\n" +
                                        at_columns({{14, "$125.00"},
                                                    {39, "$414.47"},
                                                    {49, "$320.72"},
                                                    {62, "342.10"}},
                                                   72) +
                                        "\n ");
}

// The figures of a line or of the totals, without their "$": the words
// between blanks.
std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line + " ") {
    if (c != ' ' && c != '$') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}
long long cents_of(const std::string& figure) {
  const size_t dot = figure.find('.');
  if (dot == std::string::npos) return std::atoll(figure.c_str()) * 100;
  return std::atoll(figure.substr(0, dot).c_str()) * 100 +
         std::atoll(figure.c_str() + dot + 1);
}

// Three hundred bonds of every face: a single-precision sum of them is off
// by tens of cents.
TEST_F(AllBonds, TotalsAreTheSumsOfTheLinesAboveThem) {
  static const char* const faces[] = {"25",  "50",   "75",   "100",  "200",
                                      "500", "1000", "5000", "10000"};
  std::vector<std::string> made, years, months;
  for (int n = 0; n < 300; ++n) {
    made.push_back("T" + std::to_string(1000 + n));
    years.push_back(std::to_string(41 + n * 13 % 40));
    months.push_back(std::to_string(1 + n * 7 % 12));
  }
  for (size_t n = 0; n < 300; ++n)
    add_test_bond(
        {made[n].c_str(), faces[n % 9], years[n].c_str(), months[n].c_str()});
  report("4a");
  const std::vector<std::string> lines = lines_of(file_text("kopra.asc"));
  ASSERT_EQ(lines.size(), 10u + 300u + 4u);
  long long face = 0, value = 0, interest = 0;
  for (size_t i = 10; i < 310; ++i) {
    const std::vector<std::string> words = words_of(lines[i]);
    ASSERT_EQ(words.size(), 7u) << lines[i];
    face += cents_of(words[1]);
    value += cents_of(words[4]);
    interest += cents_of(words[5]);
  }
  const std::vector<std::string> totals = words_of(lines[312]);
  ASSERT_EQ(totals.size(), 4u) << lines[312];
  EXPECT_EQ(cents_of(totals[0]), face);
  EXPECT_EQ(cents_of(totals[1]), value);
  EXPECT_EQ(cents_of(totals[2]), interest);
  // The overall percent from those sums: interest over three quarters of
  // the face.
  char percent[16];
  std::snprintf(percent, sizeof percent, "%.2f",
                double(interest) * 100.0 / (double(face) * 0.75));
  EXPECT_EQ(totals[3], percent);

  // The printer and the screen show the same totals.
  report("4p ");
  const std::vector<std::string> printed = lines_of(file_text("kopra.prn"));
  EXPECT_EQ(words_of(printed.at(5 * 66 + 10 + 50 + 2)), totals);
  report("4s" + std::string(18, ' '));
  EXPECT_EQ(words_of(screen_text(22, 1, 80)), totals);
}

// Thirty-five $10000 bonds of May 1941: a value total and an interest total
// of ten characters each.
TEST_F(AllBonds, TotalsThatFillTheirFieldsStandApart) {
  std::vector<std::string> names;
  for (int n = 0; n < 35; ++n) names.push_back("BIG" + std::to_string(n));
  for (const std::string& name : names)
    add_test_bond({name.c_str(), "10000", "41", "5"});
  report("1a");
  const std::string file_totals = at_columns({{14, "$350000.00"},
                                              {39, "$1268260.00"},
                                              {51, "$1005760.00"},
                                              {64, "383.15"}},
                                             74);
  EXPECT_EQ(lines_of(file_text("kopra.asc")).at(10 + 35 + 2), file_totals);
  // The printer's are the same five columns further right.
  report("1p ");
  EXPECT_EQ(lines_of(file_text("kopra.prn")).at(10 + 35 + 2),
            "     " + file_totals);
  // On the screen too each moves on as far as the one before reaches.
  report("1s   ");
  EXPECT_EQ(screen_text(22, 1, 80), at_columns({{20, "$350000.00"},
                                                {43, "$1268260.00"},
                                                {55, "$1005760.00"},
                                                {67, "383.15"}},
                                               80));
}

TEST_F(AllBonds, EmptyRegisterOnScreenPrinterAndFile) {
  report("1s");
  expect_screen_page(1, 0);
  EXPECT_EQ(
      screen_text(22, 1, 80),
      at_columns({{20, "$0.00"}, {43, "$0.00"}, {53, "$0.00"}, {64, "0.00"}},
                 80));
  report("1p ");
  EXPECT_EQ(
      file_text("kopra.prn"),
      "\r" + series_e_title_block("May 1991") + "    " + std::string(68, '-') +
          "\n\n" +
          at_columns(
              {{19, "$0.00"}, {44, "$0.00"}, {54, "$0.00"}, {67, "0.00"}}, 77) +
          "\n " + std::string(53, '\n'));
  report("1a");
  EXPECT_EQ(
      file_text("kopra.asc"),
      series_e_file_header() + std::string(68, '-') + "\n\n" +
          at_columns(
              {{14, "$0.00"}, {39, "$0.00"}, {49, "$0.00"}, {62, "0.00"}}, 72) +
          "\n ");
}

TEST_F(AllBonds, KeysThatEndTheReportWithoutOutput) {
  add_listed(3);
  write_file("kopra.asc", {'o', 'l', 'd'});
  const std::string keys[] = {
      "0",
      "7",
      "q",
      "\x1b",
      pc_key_extended(SCAN_DEL),  // month
      "1x",
      "1\x1b",
      "1\r",
      "1" + pc_key_extended(SCAN_DEL),  // output
  };
  for (const std::string& k : keys) {
    SCOPED_TRACE("keys " + k);
    report(k);
    EXPECT_TRUE(ran_out());  // no pause after it
    EXPECT_EQ(win_count(), 0);
    for (int row = 1; row <= 25; ++row)
      EXPECT_EQ(screen_text(row, 1, 80), std::string(80, ' ')) << row;
    EXPECT_EQ(file_size("kopra.prn"), -1);
    EXPECT_EQ(file_text("kopra.asc"), "old");
    EXPECT_EQ(pc_script_stdout(), "");
  }
}

TEST_F(AllBonds, OnlyTheTextFileOutputReplacesTheTextFile) {
  add_listed(3);
  write_file("kopra.asc", {'o', 'l', 'd'});
  report("1s ");
  report("2p ");
  EXPECT_EQ(file_text("kopra.asc"), "old");
  report("3a");
  EXPECT_EQ(file_text("kopra.asc").substr(0, 8), "\n\n      ");
}

// The text file goes out in writes of 64 KiB; the lines of 1000 bonds make
// one of them and the rest at the close. Any one of them failing is a report
// not written, even when the writes after it succeed.
TEST_F(AllBonds, TextFileWriteThatFailsOnceIsShown) {
  add_listed(1000);
  for (int failing : {1, 2}) {
    SCOPED_TRACE(failing);
    report_text_file_fail_write(failing);
    report("1a");  // the keys run out at the pause after the notice
    report_text_file_fail_write(0);
    EXPECT_EQ(screen_text(15, 28, 25), "Unable to write kopra.asc");
    EXPECT_EQ(screen_text(25, 61, 17), "press any key ...");
  }
  report("1a");
  EXPECT_TRUE(ran_out());
  EXPECT_EQ(lines_of(file_text("kopra.asc")).size(), 10u + 1000u + 4u);
}

TEST_F(AllBonds, TextFileThatCannotBeMadeOrWrittenIsShown) {
  add_listed(3);
  struct Case {
    const char* name;
    void (*make)();
    const char* notice;
  };
  const Case cases[] = {
      {"a folder in the way", [] { ASSERT_EQ(mkdir("kopra.asc", 0755), 0); },
       "Unable to create kopra.asc"},
      {"a full disk", [] { ASSERT_EQ(symlink("/dev/full", "kopra.asc"), 0); },
       "Unable to write kopra.asc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all("kopra.asc");
    c.make();
    report("1a");  // the keys run out at the pause after the notice
    const int len = int(std::strlen(c.notice));
    EXPECT_EQ(screen_text(15, 1 + (80 - len) / 2, len), c.notice);
    EXPECT_EQ(screen_text(25, 61, 17), "press any key ...");
    report("1a ");
    EXPECT_TRUE(ran_out());
    EXPECT_EQ(win_count(), 0);
  }
}

}  // namespace
