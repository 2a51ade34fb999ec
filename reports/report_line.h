// The pieces both reports share: the printed title block, and the line of
// one bond, read from the bond data file or the sort data file into
// current_bond, valued and written to the screen, the printer or the
// report text file, in the layout of the description given.
//
// Output modes are the key pressed at " Select Output ": 'S' screen, 'P'
// printer, 'A' text file; any other mode writes nothing but still counts.
#pragma once

#include <cstdint>

#include "index/index.h"
#include "reports/printed_totals.h"
#include "reports/report_description.h"

enum : char { REPORT_SCREEN = 'S', REPORT_PRINTER = 'P', REPORT_FILE = 'A' };

// The report window on the screen: its frame's corner, the column headings
// above it (two rows from REPORT_HEADINGS_ROW), and where a bond's screen
// line `line` goes: window row line + REPORT_LINE_WINDOW_ROW, the counts
// at screen row line + REPORT_LINE_SCREEN_ROW in the left column and the
// edition's counter column.
enum : int {
  REPORT_WINDOW_ROW = 4,
  REPORT_WINDOW_COL = 6,
  REPORT_HEADINGS_ROW = 2,
  REPORT_HEADINGS_COL = 10,
  REPORT_LINE_WINDOW_ROW = 2,
  REPORT_LINE_WINDOW_COL = 2,
  REPORT_LINE_SCREEN_ROW = 6,
  REPORT_LEFT_COUNTER_COL = 1,
};

// The title block for the redemption month key, 10 printer lines.
void report_header(const ReportDescription& d, char key);

// "JAN" .. "DEC" for the month texts "1" .. "12"; "" for other texts.
const char* report_month_name(const char* month);

// Reads the bond entry names into current_bond, from the sort data file or
// the bond data file. 1 when it is there; 0 when not, and then "Seek error -
// data file" is on standard output.
int report_read_bond(const IndexEntry& entry, bool from_sort_file);

// One bond at entry.record_pos, read, valued and added to totals. Screen:
// window row line + 2, the count at screen row line + 6 on both sides of the
// report window. A record that is not the entry's bond is left out
// (report_read_bond): no line, nothing counted, result 0; else 1. For 'A'
// the line goes to the report text file, when one is open.
int report_bond_line(const ReportDescription& d, const IndexEntry& entry,
                     char key, char mode, int16_t line, PrintedTotals* totals,
                     bool from_sort_file);

// The totals format filled in with totals; a total that fills its field is
// followed by a blank where the next one would touch it.
size_t report_totals_text(const ReportDescription& d, const char* format,
                          const PrintedTotals& totals, char* out, size_t cap);

// count newlines to the printer, to fill a page.
void printer_newlines(int count);

// " Select Output " with the question, the dialog width given: one key
// without echo, folded to upper case (an extended key is read whole and
// comes back as 0). For the printer the warning and the pause follow. The
// dialog is closed when it returns the mode.
char report_select_output(uint16_t width, const char* question);
// The report window of height rows (no title, no shadow) at row 4, column
// 6, the column headings above it.
void report_open_screen_window(const ReportDescription& d, uint16_t height);
