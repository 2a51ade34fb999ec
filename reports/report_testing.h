// Test support for the reports: a register of given bonds in a scratch
// folder, a report run on the emulated PC with the keys a user would press,
// and readers for what it left on the screen, the printer and the disk.
// Tests only.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "dialog/dialog_testing.h"
#include "platform/script_host.h"
#include "register/bond_file.h"
#include "reports/all_bonds_report.h"
#include "reports/report_format.h"
#include "reports/single_bond_report.h"
#include "reports/sort_pass.h"
#include "testing/file_testing.h"
#include "valuation/redemption_table_testing.h"
#include "windows/window.h"
#include "windows/window_testing.h"

struct TestBond {
  const char* serial;
  const char* face;
  const char* year;
  const char* month;
};

inline BondRecord test_record(const TestBond& b) {
  BondRecord r;
  std::memset(&r, 0, sizeof r);
  std::snprintf(r.serial, sizeof r.serial, "%s", b.serial);
  std::snprintf(r.face_value, sizeof r.face_value, "%s", b.face);
  std::snprintf(r.issue_year, sizeof r.issue_year, "%s", b.year);
  std::snprintf(r.issue_month, sizeof r.issue_month, "%s", b.month);
  return r;
}

// The descriptions the fixture opened the register with: the reports run
// below take theirs from here.
struct ReportsUnderTest {
  const RegisterDescription* files = nullptr;
  const ReportDescription* report = nullptr;
};
inline ReportsUnderTest& reports_under_test() {
  static ReportsUnderTest under_test;
  return under_test;
}

inline void add_test_bond(const TestBond& b) {
  current_bond() = test_record(b);
  ASSERT_EQ(add_bond(), 1) << b.serial;
}

// What reports menu A and B run.
inline void run_single_bond_report() {
  report_single_bond(*reports_under_test().report);
}
inline void run_all_bonds_report() {
  const ReportsUnderTest& t = reports_under_test();
  if (sort_copy_records(*t.files) == 1 &&
      sort_build_index(*t.files, *t.report) == 1)
    report_all_bonds(*t.report);
  sort_close_index();
}

// The program's files in a folder of their own: the register is opened
// with files, the printer spools to printer_file, the reports run with
// report.
struct ReportFixture : testing::Test {
  ScratchDir scratch;

  void open(const RegisterDescription& files, const char* printer_file,
            const ReportDescription& report) {
    reports_under_test() = {&files, &report};
    pc_script_start(pc_config_vga(), "");
    pc_printer_name(printer_file);
    ASSERT_EQ(pc_script_run([] {}), -1);
    open_bond_file(files);
  }
  // An edition's register, printer and reports.
  template <typename Edition>
  void open(const Edition& e) {
    open(*e.files, e.printer_file, *e.report);
  }
  void add(std::initializer_list<TestBond> bonds) {
    for (const TestBond& b : bonds) add_test_bond(b);
  }
  void add(std::span<const TestBond> bonds) {
    for (const TestBond& b : bonds) add_test_bond(b);
  }
  void TearDown() override {
    // A run cut short at a key wait leaves the sort index open.
    sort_close_index();
    close_bond_file();
  }

  // Runs report with the window system started, until it returns or the
  // keys run out (the screen then stays as it was at that key wait).
  void run(void (*report)(), const std::string& keys) {
    run_dialog(keys, report);
  }
  bool ran_out() const { return pc_script_keys_left() == 0; }
};

// A line of blanks with each text placed at its column (0-based), as
// wide as the last text reaches or width, whichever is more.
inline std::string at_columns(
    std::initializer_list<std::pair<int, std::string>> texts,
    size_t width = 0) {
  std::string line(width, ' ');
  for (const auto& [col, text] : texts) {
    if (line.size() < size_t(col) + text.size())
      line.resize(size_t(col) + text.size(), ' ');
    line.replace(size_t(col), text.size(), text);
  }
  return line;
}

// Splits text at its newlines; the text after the last newline is the
// last element.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos;
       start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  lines.push_back(text.substr(start));
  return lines;
}

// What a kopra user reads at the top of a printed page and of the text
// file, written out here once from the layouts the reports must keep.
inline std::string series_e_title_block(const char* period) {
  return std::string(
             "\n\n                       Savings Bond Interest Earned Report\n"
             "                                    Series  E\n"
             "                         For the Period Ending ") +
         period +
         " \n\n\n     Serial        Face     Year    Month    Current   "
         "Interest    Percent\n"
         "     Number        Value    Purch   Purch    Value     Earned"
         "      Earned\n"
         "     -----------   ------   -----   -----    --------  --------"
         "    -------\n";
}

inline std::string series_e_file_header() {
  return "\n\n                  Savings Bond Interest Earned Report\n"
         "                               Series  E\n"
         "\n\n\nSerial        Face     Year    Month    Current   Interest"
         "    Percent\n"
         "Number        Value    Purch   Purch    Value     Earned      "
         "Earned\n"
         "-----------   ------   -----   -----    --------  --------    "
         "-------\n";
}

// Every line and totals format of a description, filled in by the reports'
// own formatter, reads as snprintf writes it, for totals that fit their
// fields: an edition's layout never uses a conversion the formatter does
// not know.
inline void expect_formats_as_printf(const ReportDescription& d) {
  const auto same = [](const char* format, const ReportArg* args, int count,
                       const std::string& want) {
    if (format == nullptr) return;
    ReportFormat f;
    report_format_parse(format, &f);
    char got[REPORT_TEXT_BYTES];
    report_format_fill(f, args, count, got, sizeof got);
    EXPECT_EQ(got, want) << format;
  };
  const ReportArg line[7] = {
      {"Q1234567E", 0},     {"10000", 0},       {"41", 0},
      {"DEC", 0},           {nullptr, 36236.0}, {nullptr, 28736.0},
      {nullptr, 383.146667}};
  for (const char* format : {d.screen_line, d.printer_line, d.file_line}) {
    char want[REPORT_TEXT_BYTES];
    std::snprintf(want, sizeof want, format, "Q1234567E", "10000", "41", "DEC",
                  36236.0, 28736.0, 383.146667);
    same(format, line, 7, want);
  }
  const ReportArg totals[4] = {
      {nullptr, 125.0}, {nullptr, 414.47}, {nullptr, 320.72}, {nullptr, 342.1}};
  for (const char* format : {d.printer_totals, d.file_totals}) {
    char want[REPORT_TEXT_BYTES];
    std::snprintf(want, sizeof want, format, 125.0, 414.47, 320.72, 342.1);
    same(format, totals, 4, want);
  }
  for (const char* format : {d.screen_money, d.screen_percent}) {
    if (format == nullptr) continue;
    char want[REPORT_TEXT_BYTES];
    std::snprintf(want, sizeof want, format, 414.47);
    same(format, &totals[1], 1, want);
  }
}
