#include "reports/report_line.h"

#include <cstdio>
#include <string>

#include "dialog/menu_key.h"
#include "dialog/press_any_key.h"
#include "dialog/shell_window.h"
#include "platform/pc_runtime.h"
#include "register/bond_file.h"
#include "valuation/redemption_month.h"
#include "windows/window.h"

namespace {

constexpr const char* month_names[12] = {"JAN", "FEB", "MAR", "APR",
                                         "MAY", "JUN", "JUL", "AUG",
                                         "SEP", "OCT", "NOV", "DEC"};

// Wide enough for every format of the descriptions with a 12-character
// serial and the largest totals a register can reach.
constexpr size_t LINE_BYTES = 160;

void format_line(const char* format, const BondRecord& b, const char* month,
                 const BondFigures& f, char* out) {
  std::snprintf(out, LINE_BYTES, format, b.serial, b.face_value, b.issue_year,
                month, double(f.current_value), double(f.interest_earned),
                double(f.percent_earned));
}

}  // namespace

void report_header(const ReportDescription& d, char key) {
  char period[LINE_BYTES];
  std::snprintf(period, sizeof period, d.printer_period,
                redemption_period(key));
  pc_printer_puts(d.printer_title);
  pc_printer_puts(d.printer_series);
  pc_printer_puts(period);
  for (const char* heading : d.printer_headings) pc_printer_puts(heading);
}

const char* report_month_name(const char* month) {
  if (month[0] == '1' && month[1] >= '0' && month[1] <= '2' && month[2] == 0)
    return month_names[9 + (month[1] - '0')];
  if (month[0] >= '1' && month[0] <= '9') return month_names[month[0] - '1'];
  return "";
}

void report_bond_line(const ReportDescription& d, const IndexEntry& entry,
                      char key, char mode, int16_t line, ReportTotals* totals,
                      bool from_sort_file, std::FILE* text_file) {
  const int read = from_sort_file ? sort_file_read_entry(entry, nullptr)
                                  : read_bond_entry(entry);
  if (read != 1) {
    pc_stdout_write("Seek error - data file");
    return;
  }
  const BondRecord& bond = current_bond();
  const BondFigures figures = value_bond(*d.valuation, bond, key, totals);
  const char* month = report_month_name(bond.issue_month);
  char text[LINE_BYTES];
  switch (mode) {
    case REPORT_SCREEN: {
      char count[16];
      std::snprintf(count, sizeof count, "%4d", totals->bond_count);
      scr_print_at(line + 6, 1, SHELL_BASE_ATTR, count);
      format_line(d.screen_line, bond, month, figures, text);
      win_print_at(line + 2, 2, text);
      scr_print_at(line + 6, d.counter_col, SHELL_BASE_ATTR, count);
      break;
    }
    case REPORT_PRINTER:
      format_line(d.printer_line, bond, month, figures, text);
      pc_printer_puts(text);
      break;
    case REPORT_FILE:
      if (text_file == nullptr) break;
      format_line(d.file_line, bond, month, figures, text);
      std::fputs(text, text_file);
      break;
    default: break;
  }
}

void printer_newlines(int count) {
  if (count <= 0) return;
  const std::string newlines(size_t(count), '\n');
  pc_printer_write(newlines.data(), newlines.size());
}

char report_select_output(uint16_t width, const char* question) {
  shell_window_open(5, 14, 5, width, 0x20, " Select Output ");
  win_print_at(2, 2, question);
  scr_cursor_to_output();
  const char mode = static_cast<char>(menu_read_key_quiet());
  if (mode == REPORT_PRINTER) {
    scr_print_at(15, 15, SHELL_NOTICE_ATTR,
                 "MAKE SURE PRINTER IS ON AND PAPER IS LINED UP!");
    press_any_key();
  }
  win_close();
  return mode;
}

void report_open_screen_window(const ReportDescription& d, uint16_t height) {
  win_set_options(WIN_NO_CURSOR);
  shell_window_open(4, 6, height, d.report_window_width, 1, nullptr);
  scr_print_at(2, 10, SHELL_BASE_ATTR, d.screen_headings[0]);
  scr_print_at(3, 10, SHELL_BASE_ATTR, d.screen_headings[1]);
}
