/*
 * Runs the all-bonds report from its two questions to its totals. report_all_bonds asks for month
 * and output, prepares that output, then walks the sort index once, handing each entry to
 * report_bond_line, which writes the line and adds to the one PrintedTotals that the closing
 * switch prints. Two line counters, one for the screen and one for the printer, decide before a
 * bond is written whether a new page starts. The early returns come before the report window is
 * opened, so only the screen branch has a window to close.
 */
#include "reports/all_bonds_report.h"

#include <algorithm>
#include <cstring>

#include "dialog/press_any_key.h"
#include "dialog/shell_window.h"
#include "platform/pc_runtime.h"
#include "reports/redemption_month_dialog.h"
#include "reports/report_format.h"
#include "reports/report_line.h"
#include "reports/report_notice.h"
#include "reports/report_text_file.h"
#include "reports/sort_pass.h"
#include "windows/window.h"

namespace {

constexpr int SCREEN_PAGE_LAST_LINE = 14;  // lines -1..14: 16 window rows
constexpr int PRINTER_PAGE_BONDS = 50;
constexpr int PRINTER_LAST_PAGE_LINE = 52;
constexpr int TOTALS_ROW = 22;

bool open_text_file(const ReportDescription& d) {
  if (!report_text_file_open(d.report_file)) return false;
  report_text_file_puts(d.file_title);
  report_text_file_puts(d.file_series);
  for (const char* heading : d.file_headings) report_text_file_puts(heading);
  return true;
}

// Each total under its column; one that would reach the next moves that
// one on, so that a blank always stands between them.
void screen_totals(const ReportDescription& d, const PrintedTotals& t) {
  ReportFormat money, percent;
  report_format_parse(d.screen_money, &money);
  if (d.valuation->has_percent) report_format_parse(d.screen_percent, &percent);
  ReportArg args[4];
  printed_totals_args(*d.valuation, t, args);
  const int count = d.valuation->has_percent ? 4 : 3;
  // The first column still free on the row. A total at column 10 that reads "414.47" before its
  // padding blanks moves it to 10 + 6 + 1 = 17; the next total goes there or to its own column,
  // whichever is further right.
  int free_col = 1;
  for (int i = 0; i < count; ++i) {
    char text[REPORT_TEXT_BYTES];
    size_t len = report_format_fill(i < 3 ? money : percent, &args[i], 1, text,
                                    sizeof text);
    const int col = std::max(int(d.screen_total_cols[i]), free_col);
    scr_print_at(TOTALS_ROW, col, SHELL_BASE_ATTR, text);
    while (len > 0 && text[len - 1] == ' ') --len;
    free_col = col + int(len) + 1;
  }
}

void write_totals(const ReportDescription& d, const char* format,
                  const PrintedTotals& t, void (*sink)(const char*)) {
  char text[REPORT_TEXT_BYTES];
  report_totals_text(d, format, t, text, sizeof text);
  sink(text);
}

}  // namespace

void report_all_bonds(const ReportDescription& d) {
  PrintedTotals totals;
  // Raised before it is used, so the first bond gets line -1.
  int16_t screen_line = -2;
  int16_t page_lines = 0;

  const char key = select_redemption_month(d);
  shell_clear();
  if (!redemption_month_valid(key)) return;
  win_set_options(WIN_NO_CURSOR | WIN_SHADOW_RIGHT);
  const char mode = report_select_output(
      53, "Output to screen, printer or ascii file? (S,P,A) ");
  if (mode == REPORT_FILE) {
    scr_print_at(12, 23, SHELL_NOTICE_ATTR, d.file_notice);
    if (!open_text_file(d)) {
      report_file_notice("create", d.report_file);
      return;
    }
  } else if (mode == REPORT_PRINTER) {
    pc_printer_puts("\r");
    report_header(d, key);
  } else if (mode == REPORT_SCREEN) {
    report_open_screen_window(d, 18);
  }

  IndexEntry entry;
  std::memset(&entry, 0, sizeof entry);
  IndexFile& index = sort_index();
  index_first(&index);
  while (index_next(&entry, &index) == 1) {
    if (++page_lines > PRINTER_PAGE_BONDS && mode == REPORT_PRINTER) {
      pc_printer_puts("\n\n\n\n\n\n");
      report_header(d, key);
      page_lines = 1;
    }
    // The page turns only when a 17th bond is at hand, so a report of exactly 16 bonds waits for a
    // key just once, after the totals.
    if (++screen_line > SCREEN_PAGE_LAST_LINE) {
      if (mode == REPORT_SCREEN) {
        press_any_key();
        shell_clear();
      }
      screen_line = -1;
    }
    if (!report_bond_line(d, entry, key, mode, screen_line, &totals, true)) {
      // A bond left out takes no line: pages stay 66 lines long.
      --page_lines;
      --screen_line;
    }
  }

  switch (mode) {
    case REPORT_SCREEN:
      // The counters of the page before stay on the rows this one left.
      for (int line = screen_line + 1; line <= SCREEN_PAGE_LAST_LINE; ++line) {
        scr_print_at(line + REPORT_LINE_SCREEN_ROW, REPORT_LEFT_COUNTER_COL,
                     SHELL_BASE_ATTR, "    ");
        scr_print_at(line + REPORT_LINE_SCREEN_ROW, d.counter_col,
                     SHELL_BASE_ATTR, "    ");
      }
      screen_totals(d, totals);
      press_any_key();
      win_close();
      break;
    case REPORT_PRINTER:
      pc_printer_puts(d.printer_rule);
      write_totals(d, d.printer_totals, totals, pc_printer_puts);
      // The fewer bonds on the last page, the more paper to advance: 20 bonds give 52 - 20 + 1 =
      // 33 newlines, 50 give 3.
      printer_newlines(PRINTER_LAST_PAGE_LINE - page_lines + 1);
      break;
    case REPORT_FILE:
      report_text_file_puts(d.file_rule);
      write_totals(d, d.file_totals, totals, report_text_file_puts);
      if (!report_text_file_close()) report_file_notice("write", d.report_file);
      break;
    default: break;
  }
}
