/*
 * Turns CSV text into records through a reader that holds the text, a byte position and the line
 * that position is on. csv_next moves this state past one record and judges only its quotes and
 * carriage returns. csv_parse calls it for the header and then until CSV_END, adds the check of
 * width, and empties the table on a refusal. csv_read gathers a stream into one string before
 * handing it to csv_parse.
 */
#include "csv/csv_reader.h"

#include <cstdio>

namespace {

// Names a byte for an error message: printable ASCII as 'x', other bytes in hex, as byte 0xc3. The
// unsigned value is tested and printed because a plain char may be negative above 0x7f.
std::string shown(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  char buf[16];
  if (c == '\r') return "a carriage return";
  if (u < 0x20 || u > 0x7e)
    std::snprintf(buf, sizeof buf, "byte 0x%02x", u);
  else
    std::snprintf(buf, sizeof buf, "'%c'", c);
  return buf;
}

CsvNext fail(CsvError* error, CsvErrorCode code, long line, long field,
             const std::string& what) {
  error->code = code;
  error->line = line;
  error->field = field;
  error->message = "line " + std::to_string(line) +
                   (field > 0 ? ", field " + std::to_string(field) : "") +
                   ": " + what;
  return CSV_ERROR;
}

}  // namespace

CsvReader csv_reader(std::string_view text) {
  // A byte order mark some spreadsheets put first.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return {text, 0, 1};
}

CsvNext csv_next(CsvReader* r, CsvRecord* record, CsvError* error) {
  record->fields.clear();
  // Taken before any field is read, since line breaks inside quotes move r->line on while errors
  // must name the record's first line.
  record->line = r->line;
  const std::string_view t = r->text;
  if (r->pos >= t.size()) return CSV_END;
  std::string field;
  for (;;) {
    const long n = static_cast<long>(record->fields.size()) + 1;
    field.clear();
    if (r->pos < t.size() && t[r->pos] == '"') {
      ++r->pos;
      for (;;) {
        if (r->pos >= t.size())
          return fail(error, CSV_UNCLOSED_QUOTE, record->line, n,
                      "expected the closing quote of the field, found the "
                      "end of the text");
        const char c = t[r->pos++];
        if (c == '"') {
          // A doubled quote adds one quote and reading goes on; a single one closes the field.
          if (r->pos < t.size() && t[r->pos] == '"') {
            field += '"';
            ++r->pos;
            continue;
          }
          break;
        }
        if (c == '\n') ++r->line;
        field += c;
      }
      if (r->pos < t.size() && t[r->pos] != ',' && t[r->pos] != '\n' &&
          !(t[r->pos] == '\r' && r->pos + 1 < t.size() &&
            t[r->pos + 1] == '\n'))
        return fail(error, CSV_AFTER_QUOTE, record->line, n,
                    "expected a comma or the end of the line after the "
                    "closing quote, found " +
                        shown(t[r->pos]));
    } else {
      while (r->pos < t.size() && t[r->pos] != ',' && t[r->pos] != '\n') {
        const char c = t[r->pos];
        if (c == '"')
          return fail(error, CSV_QUOTE_IN_FIELD, record->line, n,
                      "expected a quoted field (\"...\", each quote in it "
                      "doubled), found a quote inside an unquoted field");
        if (c == '\r') {
          // Leaves pos on the carriage return, so that the line end below steps over both bytes.
          if (r->pos + 1 < t.size() && t[r->pos + 1] == '\n') break;
          return fail(error, CSV_BARE_CR, record->line, n,
                      "expected a line feed after the carriage return, "
                      "found " +
                          (r->pos + 1 < t.size() ? shown(t[r->pos + 1])
                                                 : "the end of the text"));
        }
        field += c;
        ++r->pos;
      }
    }
    record->fields.push_back(field);
    if (r->pos >= t.size()) return CSV_RECORD;
    if (t[r->pos] == ',') {
      ++r->pos;
      // The loop runs again even at the end of the text, so a last line "1," gives two fields, the
      // second empty.
      continue;
    }
    // The line end: LF, or CR LF.
    r->pos += t[r->pos] == '\r' ? 2 : 1;
    ++r->line;
    return CSV_RECORD;
  }
}

bool csv_parse(std::string_view text, CsvTable* table, CsvError* error) {
  *table = {};
  *error = {CSV_OK, 0, 0, {}};
  CsvReader r = csv_reader(text);
  const CsvNext head = csv_next(&r, &table->header, error);
  // The result of fail is not needed: head is still CSV_END, which the next test refuses as well.
  if (head == CSV_END)
    fail(error, CSV_NO_HEADER, 1, 0,
         "expected a header line, found an empty text");
  if (head != CSV_RECORD) {
    *table = {};
    return false;
  }
  const size_t width = table->header.fields.size();
  CsvRecord rec;
  for (;;) {
    const CsvNext next = csv_next(&r, &rec, error);
    if (next == CSV_END) return true;
    if (next == CSV_ERROR) break;
    // An empty line reads as one empty field, so it is refused under a wider header but is a
    // record under a header of one.
    if (rec.fields.size() != width) {
      fail(error, CSV_FIELD_COUNT, rec.line, 0,
           "expected " + std::to_string(width) +
               (width == 1 ? " field" : " fields") +
               " as in the header, found " + std::to_string(rec.fields.size()));
      break;
    }
    // rec may be used again after the move because csv_next clears its fields and sets its line
    // first.
    table->records.push_back(std::move(rec));
  }
  *table = {};
  return false;
}

bool csv_read(std::istream& in, CsvTable* table, CsvError* error) {
  // Through read, which turns a failing buffer into the stream's bad bit.
  std::string text;
  char buf[65536];
  // The last read usually comes up short and fails, yet still holds bytes; gcount keeps that tail
  // from being lost.
  while (in.read(buf, sizeof buf) || in.gcount() > 0)
    text.append(buf, static_cast<size_t>(in.gcount()));
  if (in.bad()) {
    *table = {};
    fail(error, CSV_READ_FAILED, 1, 0,
         "expected a text to read, found a read error");
    return false;
  }
  return csv_parse(text, table, error);
}
