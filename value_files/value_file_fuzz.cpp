// Fuzz entry: the text of one value file.
//
// A text that parses is written out again in the layout, every slot in
// full, and must parse to the same lines; with its CR LF line ends made LF
// it must parse to them too. A refused text must leave no lines and carry
// a code and the message "NAME:LINE:COLUMN: expected ..., found ...", its
// line one of the text's and its column at most one past that line's end.
//
// Built as a libFuzzer target (value_file_fuzz, KOPRA_FUZZ) and linked into
// the unit tests, which run it over testdata/corpus. A run by hand, with a
// scratch folder first so that the crafted corpus stays as it is:
//   mkdir -p build-fuzz/value_files/corpus-new
//   build-fuzz/value_files/value_file_fuzz -max_total_time=600
//     build-fuzz/value_files/corpus-new value_files/testdata/corpus
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "value_files/value_file.h"

namespace {

constexpr char NAME[] = "sb199211.asc";

long error_counts[VALUE_FILE_ERROR_CODES];

std::string write_line(const ValueLine& l) {
  char head[32];
  std::snprintf(head, sizeof head, "%c%04d%02d%04d",
                static_cast<char>(l.series), l.redemption.year,
                l.redemption.month, l.issue_year);
  std::string s = head;
  for (int32_t v : l.slots) {
    char slot[16];
    std::snprintf(slot, sizeof slot, "%06d", v);
    s += v == VALUE_SLOT_NO_PAY  ? "NO PAY"
         : v == VALUE_SLOT_BLANK ? "      "
                                 : slot;
  }
  return s;
}

bool same_lines(const ValueFile& a, const ValueFile& b) {
  if (a.lines.size() != b.lines.size()) return false;
  for (size_t i = 0; i < a.lines.size(); ++i)
    if (write_line(a.lines[i]) != write_line(b.lines[i]) ||
        a.lines[i].line != b.lines[i].line)
      return false;
  return true;
}

// The text's line n (from 1) without its line feed; false past the end.
bool text_line(std::string_view text, long n, std::string_view* line) {
  size_t pos = 0;
  for (long i = 1; i < n; ++i) {
    const size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) return false;
    pos = nl + 1;
  }
  if (pos > text.size() || (pos == text.size() && n > 1)) return false;
  const size_t nl = text.find('\n', pos);
  *line = text.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
  return true;
}

std::string check_refusal(std::string_view text, const ValueFile& f,
                          const ValueFileError& e) {
  if (!f.lines.empty()) return "a refused file kept lines";
  if (e.code <= VALUE_FILE_OK || e.code >= VALUE_FILE_ERROR_CODES)
    return "a refusal without a code";
  ++error_counts[e.code];
  const std::string where = std::string(NAME) + ":" + std::to_string(e.line) +
                            ":" + std::to_string(e.column) + ": expected ";
  if (e.message.compare(0, where.size(), where) != 0 ||
      e.message.find(", found ") == std::string::npos)
    return "message without its place or what was expected: " + e.message;
  std::string_view line;
  if (e.line < 1 || !text_line(text, e.line, &line))
    return "message names a line not in the text: " + e.message;
  if (e.column < 1 || e.column > static_cast<long>(line.size()) + 1)
    return "message names a column not in its line: " + e.message;
  return {};
}

}  // namespace

// How often the fuzz entry has met each error code.
const long* value_file_fuzz_counts() { return error_counts; }

// Runs one input; returns an empty string or the broken promise.
std::string value_file_fuzz_one(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ValueFile f;
  ValueFileError e;
  if (!value_file_parse(NAME, text, &f, &e)) return check_refusal(text, f, e);
  if (f.name != NAME) return "the file lost its name";
  std::string again, unix_ends;
  for (const ValueLine& l : f.lines) again += write_line(l) + "\n";
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
      unix_ends += text[i];
  ValueFile g;
  if (!value_file_parse(NAME, again, &g, &e))
    return "a file written out from its lines is refused: " + e.message;
  if (!same_lines(f, g)) return "a file written out parses to other lines";
  if (!value_file_parse(NAME, unix_ends, &g, &e) || !same_lines(f, g))
    return "LF line ends read otherwise than CR LF";
  return {};
}

#ifdef KOPRA_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fault = value_file_fuzz_one(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "value_file_fuzz: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
#endif
