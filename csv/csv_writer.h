// Writing comma-separated values as RFC 4180 has them, so that the reader
// (csv_reader.h) gives back exactly the fields written: a field is quoted
// only when it holds a comma, a double quote, a carriage return or a line
// feed, its quotes doubled, and a record of one empty field is written ""
// rather than as an empty line; every record ends in CR LF.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

bool csv_needs_quotes(std::string_view field);
void csv_append_field(std::string* out, std::string_view field);
// The fields separated by commas, then CR LF.
void csv_append_record(std::string* out,
                       std::initializer_list<std::string_view> fields);
void csv_append_record(std::string* out,
                       const std::vector<std::string>& fields);
void csv_write_record(std::ostream& out,
                      std::initializer_list<std::string_view> fields);
