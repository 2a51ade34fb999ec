// What the reports take from an edition: its valuation, the files the
// reports write, and the layout of every text they write. The report code
// has no edition of its own; every difference between the Series E and
// Series EE reports is a value here.
//
// Line and totals formats are written as printf formats, in the subset that
// report_format fills in (%s, %d, %f with '-', width and precision), and
// always receive the same arguments, in this order (a format without a
// percent column leaves the last one unused):
//   lines:  serial, face value, issue year, month name (texts), current
//           value, interest earned, percent earned (doubles)
//   totals: face total, value total, interest total, overall percent
#pragma once

#include <cstdint>

#include "valuation/series_valuation.h"

struct ReportDescription {
  const SeriesValuation* valuation;
  const char* report_file;      // text export of the all-bonds report
  const char* sort_index_file;  // the all-bonds report's order of issue date

  // " Select Redemption Month ": window column, column of its lines.
  uint8_t month_window_col;
  uint8_t month_text_col;

  // The printer's title block: title, series line, the period line (a
  // format taking the period text), the column headings.
  const char* printer_title;
  const char* printer_series;
  const char* printer_period;
  const char* printer_headings[3];
  // The text file's header: the printer's without margin or period line.
  const char* file_title;
  const char* file_series;
  const char* file_headings[3];

  // Screen: the report windows' width (the column headings stand above
  // them, screen rows 2 and 3 from column 10) and the counter's right-hand
  // column.
  uint8_t report_window_width;
  const char* screen_headings[2];
  uint8_t counter_col;

  const char* screen_line;
  const char* printer_line;
  const char* file_line;

  // Totals of the all-bonds report. Screen: each money total formatted
  // with screen_money at its column of row 22, the overall percent with
  // screen_percent when has_percent.
  const char* screen_money;
  const char* screen_percent;
  uint8_t screen_total_cols[4];  // face, value, interest, percent
  const char* printer_rule;
  const char* printer_totals;
  const char* file_rule;
  const char* file_totals;

  // Shown while the text file is written.
  const char* file_notice;
};
