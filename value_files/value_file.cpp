/*
 * Turns the text of a value file into records, or refuses it whole with one error. value_file_read
 * loads the bytes and passes them to value_file_parse, which cuts them into lines, sets up a
 * LineParse for each and has parse_line fill a ValueLine field by field. A line's first fault goes
 * through fail or fail_at into the caller's ValueFileError, and the lines gathered so far are
 * dropped. A map of line keys, kept for one file, catches repeated records.
 */
#include "value_files/value_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace {

// Letter, year, month and issue year take 1 + 4 + 2 + 4 = 11 characters. Offsets count from 0 but
// messages from 1: March, slot 2, starts at 11 + 2 * 6 = 23, reported as column 24.
constexpr size_t SLOTS_AT = 11;  // offset of the first slot
constexpr size_t SLOT_WIDTH = 6;
constexpr size_t LINE_WIDTH = SLOTS_AT + VALUE_SLOTS * SLOT_WIDTH;

const char* const MONTH_NAMES[] = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// True for an empty string too, so parse_line, whose field() gives one for a field cut short,
// tests for that first.
bool digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

int number(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

// The text found where a field of width characters was expected, quoted,
// with bytes outside printable ASCII written as escapes.
std::string found_text(std::string_view rest, size_t width, bool at_eof) {
  const char* end = at_eof ? "end of file" : "end of line";
  if (rest.empty()) return end;
  std::string s = "'";
  for (char c : rest.substr(0, width)) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\t') {
      s += "\\t";
    } else if (c == '\r') {
      s += "\\r";
    } else if (c == '\\' || c == '\'') {
      s += '\\';
      s += c;
    } else if (u < 0x20 || u > 0x7e) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      s += buf;
    } else {
      s += c;
    }
  }
  s += '\'';
  if (rest.size() < width) s += std::string(", then ") + end;
  return s;
}

// One line being parsed. A carriage return inside the line (one that no
// line feed follows) cuts text short there; a field that reaches it is a
// fault of the line end, whatever the field would have held.
struct LineParse {
  std::string_view name;
  long line;
  std::string_view text;      // up to the line end or the stray return
  bool at_eof;                // no line feed ends the line
  long stray_cr;              // column of a stray carriage return, or 0
  std::string_view after_cr;  // what follows it up to the line feed
  ValueFileError* error;

  bool fail(ValueFileErrorCode code, size_t at, const std::string& expected,
            size_t width) {
    // The field covers columns at + 1 to at + width. With a return in column 31, the slot at
    // offset 29 gives 29 + 6 = 35 >= 31, so the missing line feed is reported instead of a bad
    // slot.
    if (stray_cr != 0 && static_cast<long>(at + width) >= stray_cr)
      return fail_at(VALUE_FILE_LINE_FEED, static_cast<size_t>(stray_cr - 1),
                     "a line feed after the carriage return",
                     found_text(after_cr, 1, at_eof));
    const std::string_view rest =
        at < text.size() ? text.substr(at) : std::string_view();
    return fail_at(code, at, expected, found_text(rest, width, at_eof));
  }

  bool fail_at(ValueFileErrorCode code, size_t at, const std::string& expected,
               const std::string& found) {
    error->code = code;
    error->line = line;
    error->column = static_cast<long>(at) + 1;
    error->message = std::string(name) + ":" + std::to_string(line) + ":" +
                     std::to_string(at + 1) + ": expected " + expected +
                     ", found " + found;
    return false;
  }
};

bool valid_series(char c) {
  return c == VALUE_SERIES_E || c == VALUE_SERIES_EE ||
         c == VALUE_SERIES_NOTES || c == VALUE_SERIES_I;
}

bool parse_line(LineParse& p, ValueLine* out) {
  const std::string_view t = p.text;
  auto field = [&](size_t at, size_t width) {
    return at + width <= t.size() ? t.substr(at, width) : std::string_view();
  };
  if (t.empty() || !valid_series(t[0]))
    return p.fail(VALUE_FILE_SERIES, 0, "a series letter E, N, S or I", 1);
  out->series = static_cast<ValueSeries>(t[0]);
  const std::string_view ryear = field(1, 4);
  if (ryear.empty() || !digits(ryear))
    return p.fail(VALUE_FILE_REDEMPTION_YEAR, 1,
                  "the redemption year, four digits", 4);
  const std::string_view rmonth = field(5, 2);
  if (rmonth.empty() || !digits(rmonth) || number(rmonth) < 1 ||
      number(rmonth) > 12)
    return p.fail(VALUE_FILE_REDEMPTION_MONTH, 5,
                  "the redemption month, 01 to 12", 2);
  out->redemption = {number(ryear), number(rmonth)};
  const std::string_view iyear = field(7, 4);
  if (iyear.empty() || !digits(iyear))
    return p.fail(VALUE_FILE_ISSUE_YEAR, 7, "the issue year, four digits", 4);
  out->issue_year = number(iyear);
  // Only the years are compared; slots for months after the redemption month in the same year get
  // no check against it.
  if (out->issue_year > out->redemption.year)
    return p.fail(
        VALUE_FILE_ISSUE_AFTER_REDEMPTION, 7,
        "an issue year no later than the redemption year " + std::string(ryear),
        4);
  for (int i = 0; i < VALUE_SLOTS; ++i) {
    const size_t at = SLOTS_AT + SLOT_WIDTH * static_cast<size_t>(i);
    // The line stopped after a whole slot, or right after the issue year when i is 0. With a stray
    // return this is no true line end: the empty field below then leads to the line feed error.
    if (at == t.size() && p.stray_cr == 0) {
      for (int j = i; j < VALUE_SLOTS; ++j) out->slots[j] = VALUE_SLOT_BLANK;
      return true;
    }
    const std::string_view s = field(at, SLOT_WIDTH);
    if (!s.empty() && digits(s)) {
      out->slots[i] = number(s);
    } else if (s == "NO PAY") {
      out->slots[i] = VALUE_SLOT_NO_PAY;
    } else if (s == "      ") {
      out->slots[i] = VALUE_SLOT_BLANK;
    } else {
      return p.fail(VALUE_FILE_SLOT, at,
                    "six digits, \"NO PAY\" or six blanks for " +
                        std::string(MONTH_NAMES[i]) + " " + std::string(iyear),
                    SLOT_WIDTH);
    }
  }
  // A return in columns 84 to 89 falls within the width passed here and is reported as a missing
  // line feed; one further on leaves the extra text as the fault.
  if (t.size() > LINE_WIDTH || p.stray_cr != 0)
    return p.fail(VALUE_FILE_LINE_END, LINE_WIDTH,
                  "the end of the line after twelve values", SLOT_WIDTH);
  return true;
}

// Gives each part its own decimal places, so different records cannot share a key: E (code 69),
// 1992-11, issued 1980 makes 691992111980. That does not fit 32 bits, hence int64_t.
int64_t line_key(const ValueLine& l) {
  return ((int64_t{l.series} * 10000 + l.redemption.year) * 100 +
          l.redemption.month) *
             10000 +
         l.issue_year;
}

}  // namespace

bool value_file_parse(std::string_view name, std::string_view text,
                      ValueFile* out, ValueFileError* error) {
  out->name = std::string(name);
  out->lines.clear();
  *error = {VALUE_FILE_OK, 0, 0, {}};
  if (text.size() > VALUE_FILE_MAX_BYTES) {
    error->code = VALUE_FILE_TOO_LARGE;
    error->message = std::string(name) + ": expected a value file of at most " +
                     std::to_string(VALUE_FILE_MAX_BYTES) + " bytes, found " +
                     std::to_string(text.size());
    return false;
  }
  std::unordered_map<int64_t, long> first_line;
  size_t pos = 0;
  long line_no = 0;
  // The body runs at least once, so an empty text counts as one empty line and is refused for its
  // series letter. A final line feed leaves pos at text.size() and starts no further line.
  do {
    ++line_no;
    const size_t nl = text.find('\n', pos);
    const bool at_eof = nl == std::string_view::npos;
    std::string_view body =
        text.substr(pos, at_eof ? text.size() - pos : nl - pos);
    // Only the one return directly before a line feed belongs to the line end. In a last line
    // without a line feed it stays in body and is found as stray below.
    if (!at_eof && !body.empty() && body.back() == '\r') body.remove_suffix(1);
    LineParse p{name, line_no, body, at_eof, 0, {}, error};
    if (const size_t cr = body.find('\r'); cr != std::string_view::npos) {
      p.text = body.substr(0, cr);
      p.stray_cr = static_cast<long>(cr) + 1;
      p.after_cr = body.substr(cr + 1);
    }
    ValueLine l{};
    l.line = line_no;
    if (!parse_line(p, &l)) {
      out->lines.clear();
      return false;
    }
    // emplace leaves an existing entry alone, so it->second is still the first line with this key.
    auto [it, fresh] = first_line.emplace(line_key(l), line_no);
    if (!fresh) {
      char what[64];
      std::snprintf(what, sizeof what, "%c %s issue year %d",
                    static_cast<char>(l.series),
                    year_month_text(l.redemption).c_str(), l.issue_year);
      p.fail_at(VALUE_FILE_REPEATED_LINE, 0,
                std::string("one line for ") + what,
                "a second one (the first is line " +
                    std::to_string(it->second) + ")");
      out->lines.clear();
      return false;
    }
    out->lines.push_back(l);
    pos = at_eof ? text.size() : nl + 1;
  } while (pos < text.size());
  return true;
}

bool value_file_read(const std::string& path, ValueFile* out,
                     ValueFileError* error) {
  out->name = path;
  out->lines.clear();
  auto unreadable = [&](int err) {
    *error = {VALUE_FILE_UNREADABLE, 0, 0,
              path + ": cannot read: " + std::strerror(err)};
    return false;
  };
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return unreadable(errno);
  std::string text;
  char buf[65536];
  size_t n;
  // One byte past the limit is enough to refuse the file as too large.
  while (text.size() <= VALUE_FILE_MAX_BYTES &&
         (n = std::fread(buf, 1, sizeof buf, f)) > 0)
    text.append(buf, n);
  // The error flag and errno are both taken before fclose, which invalidates f and may change
  // errno.
  const bool failed = std::ferror(f) != 0;
  const int err = errno;
  std::fclose(f);
  if (failed) return unreadable(err);
  // Past the limit the loop above stops early, so the size in the refusal counts the bytes read,
  // which can be fewer than the file holds.
  return value_file_parse(path, text, out, error);
}
