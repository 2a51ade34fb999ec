/*
 * Writes one bond's line to the chosen output, along with the headers, dialogs and totals text
 * around it. report_bond_line reads the record into current_bond, values it, adds it to the
 * caller's totals and only then formats it, so the order of these steps matters. The parsed line
 * formats live in one shared Layout, which layout_of refreshes when another description is used.
 * The functions keep no page position: the caller passes the screen line and counts the printer's
 * lines itself.
 */
#include "reports/report_line.h"

#include <cstdio>
#include <string>

#include "dialog/menu_key.h"
#include "dialog/press_any_key.h"
#include "dialog/shell_window.h"
#include "platform/pc_runtime.h"
#include "register/bond_file.h"
#include "reports/report_format.h"
#include "reports/report_text_file.h"
#include "valuation/redemption_month.h"
#include "windows/window.h"

namespace {

constexpr const char* month_names[12] = {"JAN", "FEB", "MAR", "APR",
                                         "MAY", "JUN", "JUL", "AUG",
                                         "SEP", "OCT", "NOV", "DEC"};

// The description's line formats taken apart, for the description last
// used: a report formats every line with the same three.
struct Layout {
  const ReportDescription* description = nullptr;
  // The format pointers the parsed pieces were made from. They are compared by address, so text
  // changed in place would not be parsed again.
  const char* texts[3] = {};
  ReportFormat screen, printer, file, count;
};
Layout layout;

const Layout& layout_of(const ReportDescription& d) {
  Layout& l = layout;
  if (l.description != &d || l.texts[0] != d.screen_line ||
      l.texts[1] != d.printer_line || l.texts[2] != d.file_line) {
    l.description = &d;
    l.texts[0] = d.screen_line;
    l.texts[1] = d.printer_line;
    l.texts[2] = d.file_line;
    report_format_parse(d.screen_line, &l.screen);
    report_format_parse(d.printer_line, &l.printer);
    report_format_parse(d.file_line, &l.file);
    report_format_parse("%4d", &l.count);
  }
  return l;
}

size_t format_line(const ReportFormat& format, const BondRecord& b,
                   const char* month, const BondFigures& f, char* out) {
  // The order is the contract with the line formats: conversions take arguments by position, so
  // moving one here would shift columns in all three outputs.
  const ReportArg args[7] = {
      {b.serial, 0.0},
      {b.face_value, 0.0},
      {b.issue_year, 0.0},
      {month, 0.0},
      {nullptr, double(f.current_value)},
      {nullptr, double(f.interest_earned)},
      {nullptr, double(f.percent_earned)},
  };
  return report_format_fill(format, args, 7, out, REPORT_TEXT_BYTES);
}

}  // namespace

void report_header(const ReportDescription& d, char key) {
  char period[REPORT_TEXT_BYTES];
  std::snprintf(period, sizeof period, d.printer_period,
                redemption_period(key));
  pc_printer_puts(d.printer_title);
  pc_printer_puts(d.printer_series);
  pc_printer_puts(period);
  for (const char* heading : d.printer_headings) pc_printer_puts(heading);
}

const char* report_month_name(const char* month) {
  // Two-digit months must be tested first, or "11" would match its leading '1' and come out as
  // JAN. Here it gives 9 + 1 = 10, NOV. The second character is read only after a '1', so an empty
  // text is not overrun.
  if (month[0] == '1' && month[1] >= '0' && month[1] <= '2' && month[2] == 0)
    return month_names[9 + (month[1] - '0')];
  if (month[0] >= '1' && month[0] <= '9') return month_names[month[0] - '1'];
  return "";
}

int report_read_bond(const IndexEntry& entry, bool from_sort_file) {
  const int read = from_sort_file ? sort_file_read_entry(entry, nullptr)
                                  : read_bond_entry(entry);
  if (read == 1) return 1;
  pc_stdout_write("Seek error - data file");
  return 0;
}

int report_bond_line(const ReportDescription& d, const IndexEntry& entry,
                     char key, char mode, int16_t line, PrintedTotals* totals,
                     bool from_sort_file) {
  // Returning before anything is added keeps the totals and the counter unchanged; the caller
  // relies on the 0 to take back its own line counts.
  if (report_read_bond(entry, from_sort_file) != 1) return 0;
  const BondRecord& bond = current_bond();
  const BondFigures figures = bond_figures(*d.valuation, bond, key);
  // Added before the line is written, so that bond_count already includes this bond and the first
  // line on the screen is numbered 1.
  printed_totals_add(totals, bond, figures);
  const Layout& l = layout_of(d);
  const char* month = report_month_name(bond.issue_month);
  char text[REPORT_TEXT_BYTES];
  switch (mode) {
    case REPORT_SCREEN: {
      char count[32];
      const ReportArg n{nullptr, double(totals->bond_count)};
      report_format_fill(l.count, &n, 1, count, sizeof count);
      // The counts use screen rows and the line uses window rows, and the two must meet. With the
      // window at row 4, line -1 is window row 1 and screen row 5, so the row constants can only
      // be changed together.
      scr_print_at(line + REPORT_LINE_SCREEN_ROW, REPORT_LEFT_COUNTER_COL,
                   SHELL_BASE_ATTR, count);
      format_line(l.screen, bond, month, figures, text);
      win_print_at(line + REPORT_LINE_WINDOW_ROW, REPORT_LINE_WINDOW_COL, text);
      scr_print_at(line + REPORT_LINE_SCREEN_ROW, d.counter_col,
                   SHELL_BASE_ATTR, count);
      break;
    }
    case REPORT_PRINTER: {
      const size_t len = format_line(l.printer, bond, month, figures, text);
      pc_printer_write(text, len);
      break;
    }
    case REPORT_FILE: {
      const size_t len = format_line(l.file, bond, month, figures, text);
      report_text_file_write(text, len);
      break;
    }
    default: break;
  }
  return 1;
}

size_t report_totals_text(const ReportDescription& d, const char* format,
                          const PrintedTotals& totals, char* out, size_t cap) {
  ReportFormat f;
  report_format_parse(format, &f);
  ReportArg args[4];
  printed_totals_args(*d.valuation, totals, args);
  // The touching option is set for totals only; a bond's line is filled without it and keeps its
  // exact columns.
  return report_format_fill(f, args, 4, out, cap, REPORT_FORMAT_TOUCHING);
}

void printer_newlines(int count) {
  // Must come first: a negative count turned into size_t would ask for an enormous string.
  if (count <= 0) return;
  const std::string newlines(size_t(count), '\n');
  pc_printer_write(newlines.data(), newlines.size());
}

char report_select_output(uint16_t width, const char* question) {
  shell_window_open(5, 14, 5, width, 0x20, " Select Output ");
  win_print_at(2, 2, question);
  scr_cursor_to_output();
  const char mode = static_cast<char>(menu_read_key_quiet());
  // The warning and the wait come while the dialog is still open, and before the caller sends the
  // first byte to the printer.
  if (mode == REPORT_PRINTER) {
    scr_print_at(15, 15, SHELL_NOTICE_ATTR,
                 "MAKE SURE PRINTER IS ON AND PAPER IS LINED UP!");
    press_any_key();
  }
  win_close();
  return mode;
}

void report_open_screen_window(const ReportDescription& d, uint16_t height) {
  // Set before the window is opened, and without the shadow the dialogs ask for. The window stays
  // open on return; closing it is left to the caller.
  win_set_options(WIN_NO_CURSOR);
  shell_window_open(REPORT_WINDOW_ROW, REPORT_WINDOW_COL, height,
                    d.report_window_width, 1, nullptr);
  scr_print_at(REPORT_HEADINGS_ROW, REPORT_HEADINGS_COL, SHELL_BASE_ATTR,
               d.screen_headings[0]);
  scr_print_at(REPORT_HEADINGS_ROW + 1, REPORT_HEADINGS_COL, SHELL_BASE_ATTR,
               d.screen_headings[1]);
}
