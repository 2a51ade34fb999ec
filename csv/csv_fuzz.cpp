// Fuzz entry: a CSV text, and the fields of a table to write.
//
// The input is parsed as it is. A text that parses is written out again
// and must read back to the same header and records, on the same lines
// when it held no quoted line breaks. A refused text must leave an empty
// table, a code, and a message "line N: ..." whose line is one of the
// text's.
//
// The same bytes are then cut into a table (byte 0x1e ends a record, 0x1f
// a field, rows padded to the widest), written with the writer and read
// back: every field must come back as it went in, whatever bytes it holds.
//
// Built as a libFuzzer target (csv_fuzz, KOPRA_FUZZ) and linked into the
// unit tests, which run it over testdata/corpus. A run by hand, with a
// scratch folder first so that the crafted corpus stays as it is:
//   mkdir -p build-fuzz/csv/corpus-new
//   build-fuzz/csv/csv_fuzz -max_total_time=600
//     build-fuzz/csv/corpus-new csv/testdata/corpus
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "csv/csv_reader.h"
#include "csv/csv_writer.h"

namespace {

constexpr size_t CELLS_MAX = 4096;

long error_counts[CSV_ERROR_CODES];

using Rows = std::vector<std::vector<std::string>>;

Rows rows_of(const CsvTable& t) {
  Rows rows = {t.header.fields};
  for (const CsvRecord& r : t.records) rows.push_back(r.fields);
  return rows;
}

std::string written(const Rows& rows) {
  std::string out;
  for (const auto& r : rows) csv_append_record(&out, r);
  return out;
}

bool starts_with_bom(std::string_view s) {
  return s.substr(0, 3) == "\xEF\xBB\xBF";
}

std::string check_parse(std::string_view text) {
  CsvTable t;
  CsvError e;
  if (!csv_parse(text, &t, &e)) {
    if (!t.header.fields.empty() || !t.records.empty())
      return "a refused text left records";
    if (e.code <= CSV_OK || e.code >= CSV_ERROR_CODES)
      return "a refusal without a code";
    ++error_counts[e.code];
    const long lines =
        1 + static_cast<long>(std::count(text.begin(), text.end(), '\n'));
    const std::string head = "line " + std::to_string(e.line);
    if (e.line < 1 || e.line > lines ||
        e.message.compare(0, head.size(), head) != 0 ||
        e.message.find(": expected ") == std::string::npos)
      return "message without its line or what was expected: " + e.message;
    return {};
  }
  const Rows rows = rows_of(t);
  if (!rows[0].empty() && starts_with_bom(rows[0][0])) return {};
  CsvTable back;
  if (!csv_parse(written(rows), &back, &e))
    return "a written table is refused: " + e.message;
  if (rows_of(back) != rows) return "a written table reads back otherwise";
  bool multiline = false;
  for (const auto& r : rows)
    for (const auto& f : r) multiline |= f.find('\n') != std::string::npos;
  if (!multiline) {
    for (size_t i = 0; i < t.records.size(); ++i)
      if (back.records[i].line != t.records[i].line)
        return "a record moved to another line";
  }
  return {};
}

std::string check_round_trip(std::string_view bytes) {
  Rows rows(1);
  std::string field;
  for (char c : bytes) {
    if (c == '\x1f' || c == '\x1e') {
      rows.back().push_back(field);
      field.clear();
      if (c == '\x1e') rows.emplace_back();
    } else {
      field += c;
    }
  }
  rows.back().push_back(field);
  size_t width = 0;
  for (const auto& r : rows) width = std::max(width, r.size());
  // Padding a few thousand separators to a square would only spend time.
  if (width * rows.size() > CELLS_MAX) return {};
  for (auto& r : rows) r.resize(width);
  if (starts_with_bom(rows[0][0])) return {};
  CsvTable t;
  CsvError e;
  if (!csv_parse(written(rows), &t, &e))
    return "written fields are refused: " + e.message;
  if (rows_of(t) != rows) return "written fields read back otherwise";
  return {};
}

}  // namespace

// How often the fuzz entry has met each error code.
const long* csv_fuzz_counts() { return error_counts; }

// Runs one input; returns an empty string or the broken promise.
std::string csv_fuzz_one(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string fault = check_parse(bytes);
  if (fault.empty()) fault = check_round_trip(bytes);
  return fault;
}

#ifdef KOPRA_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fault = csv_fuzz_one(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "csv_fuzz: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
#endif
