// One value file in the Treasury's layout, read whole or refused.
//
// A line is one record: the series letter (column 1), the redemption year
// and month (2-5, 6-7), the issue year (8-11), then twelve slots of six
// characters (12-83) for the issue months January to December, each six
// digits (the value in cents of a bond of $25 face), "NO PAY" (not payable
// in that month) or six blanks (none issued). A line may end early after a
// whole slot; the slots it leaves out are blank. Lines end in CR LF or LF;
// the last may have no line end. Anything else (an empty file, an empty
// line, a line repeating an earlier line's series, month and issue year
// included) refuses the whole file with one error that names the file, the
// line and the column, what was expected and what was found there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "value_files/year_month.h"

// The series letters of the files.
enum ValueSeries : char {
  VALUE_SERIES_E = 'E',
  VALUE_SERIES_EE = 'N',
  VALUE_SERIES_NOTES = 'S',  // savings notes
  VALUE_SERIES_I = 'I',
};

constexpr int VALUE_SLOTS = 12;
// Slot contents other than a value in cents (which is 0..999999).
constexpr int32_t VALUE_SLOT_NO_PAY = -1;
constexpr int32_t VALUE_SLOT_BLANK = -2;

struct ValueLine {
  ValueSeries series;
  YearMonth redemption;
  int issue_year;
  int32_t slots[VALUE_SLOTS];  // cents per $25, or VALUE_SLOT_*
  long line;                   // in its file, from 1
};

struct ValueFile {
  std::string name;  // as given: the path it was read from
  std::vector<ValueLine> lines;
};

// What a refused file was found to lack; one code per message.
enum ValueFileErrorCode {
  VALUE_FILE_OK,
  VALUE_FILE_SERIES,
  VALUE_FILE_REDEMPTION_YEAR,
  VALUE_FILE_REDEMPTION_MONTH,
  VALUE_FILE_ISSUE_YEAR,
  VALUE_FILE_ISSUE_AFTER_REDEMPTION,
  VALUE_FILE_SLOT,
  VALUE_FILE_LINE_END,
  VALUE_FILE_LINE_FEED,
  VALUE_FILE_REPEATED_LINE,
  VALUE_FILE_TOO_LARGE,
  VALUE_FILE_UNREADABLE,
  VALUE_FILE_ERROR_CODES
};

struct ValueFileError {
  ValueFileErrorCode code;
  long line;    // 0 when the error is not of one line
  long column;  // 0 likewise
  // "NAME:LINE:COLUMN: expected ..., found ...", or "NAME: ..." without a
  // line.
  std::string message;
};

// The largest file read; the Treasury's are well below 100 KiB.
constexpr size_t VALUE_FILE_MAX_BYTES = 4 * 1024 * 1024;

// Parses text as the value file name. On success fills out and returns
// true; otherwise leaves out empty and describes the first fault.
bool value_file_parse(std::string_view name, std::string_view text,
                      ValueFile* out, ValueFileError* error);
// Reads the file at path and parses it under that name.
bool value_file_read(const std::string& path, ValueFile* out,
                     ValueFileError* error);
