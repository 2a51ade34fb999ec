#include "reports/all_bonds_report.h"

#include <cstdio>
#include <cstring>

#include "dialog/press_any_key.h"
#include "dialog/shell_window.h"
#include "platform/pc_runtime.h"
#include "register/bond_file.h"
#include "reports/redemption_month_dialog.h"
#include "reports/report_line.h"
#include "reports/report_notice.h"
#include "reports/sort_pass.h"
#include "windows/window.h"

namespace {

constexpr int SCREEN_PAGE_LAST_LINE = 14;  // lines -1..14: 16 window rows
constexpr int PRINTER_PAGE_BONDS = 50;
constexpr int PRINTER_LAST_PAGE_LINE = 52;
constexpr int TOTALS_ROW = 22;
// The text file goes out in large writes; the records are read one at a
// time regardless.
constexpr size_t TEXT_FILE_BUFFER = 1 << 16;

struct TextFile {
  std::FILE* stream = nullptr;
  char buffer[TEXT_FILE_BUFFER];
};
TextFile text_file;

void write_totals(const char* format, const ReportTotals& t,
                  void (*sink)(const char*)) {
  char text[160];
  std::snprintf(text, sizeof text, format, double(t.face_total),
                double(t.value_total), double(t.interest_total),
                double(t.overall_percent));
  sink(text);
}

void file_puts(const char* text) { std::fputs(text, text_file.stream); }

bool open_text_file(const ReportDescription& d, const char* name) {
  text_file.stream = std::fopen(name, "w");
  if (text_file.stream == nullptr) return false;
  // A stream left with its own buffer is slower, not wrong.
  (void)std::setvbuf(text_file.stream, text_file.buffer, _IOFBF,
                     sizeof text_file.buffer);
  file_puts(d.file_title);
  file_puts(d.file_series);
  for (const char* heading : d.file_headings) file_puts(heading);
  return true;
}

// A failed write leaves the stream's error flag set; fclose flushes the
// rest and reports its own failure.
bool close_text_file() {
  const bool written = std::ferror(text_file.stream) == 0;
  const bool closed = std::fclose(text_file.stream) == 0;
  text_file.stream = nullptr;
  return written && closed;
}

void screen_totals(const ReportDescription& d, const ReportTotals& t) {
  const float money[3] = {t.face_total, t.value_total, t.interest_total};
  char text[40];
  for (int i = 0; i < 3; ++i) {
    std::snprintf(text, sizeof text, d.screen_money, double(money[i]));
    scr_print_at(TOTALS_ROW, d.screen_total_cols[i], SHELL_BASE_ATTR, text);
  }
  if (d.valuation->has_percent) {
    std::snprintf(text, sizeof text, d.screen_percent,
                  double(t.overall_percent));
    scr_print_at(TOTALS_ROW, d.screen_total_cols[3], SHELL_BASE_ATTR, text);
  }
}

}  // namespace

void report_all_bonds(const ReportDescription& d) {
  ReportTotals totals{};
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
    if (!open_text_file(d, d.report_file)) {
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
    if (++screen_line > SCREEN_PAGE_LAST_LINE) {
      if (mode == REPORT_SCREEN) {
        press_any_key();
        shell_clear();
      }
      screen_line = -1;
    }
    report_bond_line(d, entry, key, mode, screen_line, &totals, true,
                     text_file.stream);
  }

  switch (mode) {
    case REPORT_SCREEN:
      // The counters of the page before stay on the rows this one left.
      for (int line = screen_line + 1; line <= SCREEN_PAGE_LAST_LINE; ++line) {
        scr_print_at(line + 6, 1, SHELL_BASE_ATTR, "    ");
        scr_print_at(line + 6, d.counter_col, SHELL_BASE_ATTR, "    ");
      }
      screen_totals(d, totals);
      press_any_key();
      win_close();
      break;
    case REPORT_PRINTER:
      pc_printer_puts(d.printer_rule);
      write_totals(d.printer_totals, totals, pc_printer_puts);
      printer_newlines(PRINTER_LAST_PAGE_LINE - page_lines + 1);
      break;
    case REPORT_FILE:
      file_puts(d.file_rule);
      write_totals(d.file_totals, totals, file_puts);
      if (!close_text_file()) report_file_notice("write", d.report_file);
      break;
    default: break;
  }
}
