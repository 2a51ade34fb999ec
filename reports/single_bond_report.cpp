#include "reports/single_bond_report.h"

#include <cstring>

#include "dialog/press_any_key.h"
#include "dialog/read_line.h"
#include "dialog/shell_window.h"
#include "register/bond_file.h"
#include "reports/redemption_month_dialog.h"
#include "reports/report_line.h"
#include "valuation/redemption_table.h"
#include "windows/window.h"

namespace {

// The printed page: 10 title lines, the bond's line, then these newlines.
constexpr int PAGE_TAIL_NEWLINES = 55;

void read_serial(IndexEntry* entry) {
  shell_window_open(5, 14, 5, 44, 0x20, " Bond Interest Report ");
  read_serial_number(entry->key, INDEX_KEY_MAX);
  win_close();
}

}  // namespace

void report_single_bond(const ReportDescription& d) {
  PrintedTotals totals;
  const char key = select_redemption_month(d);
  if (!redemption_month_valid(key)) return;
  win_set_options(WIN_NO_CURSOR);
  IndexEntry entry;
  std::memset(&entry, 0, sizeof entry);
  read_serial(&entry);

  const char mode =
      report_select_output(44, "Output to screen or printer? (S,P) ");
  if (mode == REPORT_SCREEN) report_open_screen_window(d, 7);

  if (index_find(&entry, &bond_index()) != 1) {
    scr_print_at(8, 19, 0x9A, "This Serial Number not in index file!");
    // On the printer's way the notice is all there is: the user must see
    // it, and a page without its bond would put every later page a line off.
    if (mode == REPORT_PRINTER) press_any_key();
  } else if (mode != REPORT_PRINTER) {
    report_bond_line(d, entry, key, mode, 0, &totals, false);
  } else if (report_read_bond(entry, false) == 1) {
    report_header(d, key);
    report_bond_line(d, entry, key, mode, 0, &totals, false);
    printer_newlines(PAGE_TAIL_NEWLINES);
  }

  if (mode == REPORT_SCREEN) {
    press_any_key();
    win_close();
  }
  shell_clear();
}
