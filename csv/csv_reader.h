// Reading comma-separated values as RFC 4180 has them.
//
// Fields are separated by commas and records by CR LF or LF; a field that
// starts with a double quote runs to the closing quote and may hold commas,
// line breaks and doubled quotes (each one quote). The last record needs no
// line end. The first record is the header; every record has as many
// fields as the header. Records are numbered by the text line on which
// they start (the header is line 1), so a record whose quoted field spans
// lines is counted by its first. A UTF-8 byte order mark before the header
// is passed over. Bytes are taken as they are: no trimming, no encoding.
// Errors name the record's line and the field and say what was expected.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

struct CsvRecord {
  std::vector<std::string> fields;
  long line;  // where the record starts, from 1
};

struct CsvTable {
  CsvRecord header;
  std::vector<CsvRecord> records;
};

enum CsvErrorCode {
  CSV_OK,
  CSV_NO_HEADER,       // the text is empty
  CSV_QUOTE_IN_FIELD,  // a quote in a field that does not start with one
  CSV_AFTER_QUOTE,     // neither comma nor line end after a closing quote
  CSV_UNCLOSED_QUOTE,  // the text ends inside a quoted field
  CSV_BARE_CR,         // a carriage return outside quotes, no line feed
  CSV_FIELD_COUNT,     // a record with more or fewer fields than the header
  CSV_READ_FAILED,     // the stream could not be read
  CSV_ERROR_CODES
};

struct CsvError {
  CsvErrorCode code;
  long line;            // the record's first line
  long field;           // from 1; 0 for the record as a whole
  std::string message;  // "line 4, field 2: expected ..., found ..."
};

// A reader over a text that outlives it: one record a call.
struct CsvReader {
  std::string_view text;
  size_t pos;
  long line;  // the line pos is on
};

CsvReader csv_reader(std::string_view text);

enum CsvNext { CSV_RECORD, CSV_END, CSV_ERROR };
// The next record, with no check of its width; CSV_END when the text is
// used up.
CsvNext csv_next(CsvReader* reader, CsvRecord* record, CsvError* error);

// The whole text: header and records, every record as wide as the header.
bool csv_parse(std::string_view text, CsvTable* table, CsvError* error);
// The same for all that a stream holds; a failing stream is an error.
bool csv_read(std::istream& in, CsvTable* table, CsvError* error);
