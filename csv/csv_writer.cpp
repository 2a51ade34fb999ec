#include "csv/csv_writer.h"

namespace {

template <typename Fields>
void append_all(std::string* out, const Fields& fields) {
  // A record of one empty field would be an empty line, which many readers
  // pass over.
  if (fields.size() == 1 && std::string_view(*fields.begin()).empty()) {
    *out += "\"\"\r\n";
    return;
  }
  bool first = true;
  for (const auto& f : fields) {
    if (!first) *out += ',';
    first = false;
    csv_append_field(out, f);
  }
  *out += "\r\n";
}

}  // namespace

bool csv_needs_quotes(std::string_view field) {
  // A loop over the field, not a search of the four bytes for each byte:
  // reports ask this of every serial.
  for (const char c : field)
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  return false;
}

void csv_append_field(std::string* out, std::string_view field) {
  if (!csv_needs_quotes(field)) {
    *out += field;
    return;
  }
  *out += '"';
  for (char c : field) {
    if (c == '"') *out += '"';
    *out += c;
  }
  *out += '"';
}

void csv_append_record(std::string* out,
                       std::initializer_list<std::string_view> fields) {
  append_all(out, fields);
}

void csv_append_record(std::string* out,
                       const std::vector<std::string>& fields) {
  append_all(out, fields);
}

void csv_write_record(std::ostream& out,
                      std::initializer_list<std::string_view> fields) {
  std::string line;
  append_all(&line, fields);
  out << line;
}
