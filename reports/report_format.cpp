/*
 * Turns a printf-like format into a list of pieces and fills that list with arguments.
 * report_format_parse splits the format into literal runs and conversions, merging neighbouring
 * literals; report_format_fill walks the pieces, takes one argument for each conversion, pads it
 * to its width and appends it through Out, which cuts at the end of the buffer. report_cents
 * rounds a float as the two-decimal path of number_text does, so sums of cents agree with printed
 * figures.
 */
#include "reports/report_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Past this the cents of a float no longer fit the fast path's integers.
constexpr double CENTS_LIMIT = 1e15;

void add_piece(ReportFormat* f, const ReportPiece& piece) {
  // A piece past the array's end is dropped, so a format may hold no more than
  // REPORT_FORMAT_PIECES of them.
  if (f->count < REPORT_FORMAT_PIECES) f->pieces[f->count++] = piece;
}

void add_text(ReportFormat* f, size_t at, size_t len) {
  if (len == 0) return;
  // Literal bytes next to each other are one piece.
  if (f->count > 0) {
    ReportPiece& last = f->pieces[f->count - 1];
    // Only bytes that adjoin in the format can share a piece. In "100%% of", the "100" ends at 3
    // and the kept '%' stands at 4, so a new piece starts; " of" at 5 then joins that '%'.
    if (last.kind == REPORT_PIECE_TEXT && last.at + last.len == at) {
      last.len = uint16_t(last.len + len);
      return;
    }
  }
  ReportPiece piece{};
  piece.kind = REPORT_PIECE_TEXT;
  piece.at = uint16_t(at);
  piece.len = uint16_t(len);
  add_piece(f, piece);
}

// A run of decimal digits at *p, at most 255; -1 when there is none or it
// is larger.
int read_count(const char** p) {
  if (**p < '0' || **p > '9') return -1;
  int n = 0;
  while (**p >= '0' && **p <= '9') {
    n = n * 10 + (**p - '0');
    if (n > 255) return -1;
    ++*p;
  }
  return n;
}

// The conversion after the '%' at text + at; its length, or 0 when it is
// none this module fills in.
size_t parse_conversion(const char* text, size_t at, ReportPiece* piece) {
  const char* p = text + at + 1;
  *piece = ReportPiece{};
  while (*p == '-') {
    piece->left = true;
    ++p;
  }
  // -1 means no width or one above 255. In the second case p still stands on a digit, which the
  // switch below turns down, so the '%' stays literal.
  const int width = read_count(&p);
  if (width > 0) piece->width = uint8_t(width);
  if (width == 0) return 0;  // a '0' flag
  int precision = -1;
  if (*p == '.') {
    ++p;
    precision = read_count(&p);
    if (precision < 0) return 0;
  }
  switch (*p) {
    case 's': piece->kind = REPORT_PIECE_STRING; break;
    case 'd': piece->kind = REPORT_PIECE_INTEGER; break;
    case 'f':
      piece->kind = REPORT_PIECE_NUMBER;
      piece->precision = uint8_t(precision < 0 ? 6 : precision);
      break;
    default: return 0;
  }
  if (precision >= 0 && piece->kind != REPORT_PIECE_NUMBER) return 0;
  return size_t(p + 1 - (text + at));
}

// Appends bytes to the text being filled, cut at its end.
struct Out {
  char* at;
  char* end;  // the last byte, kept for the zero byte
  void put(const char* bytes, size_t len) {
    const size_t room = size_t(end - at);
    if (len > room) len = room;
    std::memcpy(at, bytes, len);
    at += len;
  }
  void blanks(size_t count) {
    const size_t room = size_t(end - at);
    if (count > room) count = room;
    std::memset(at, ' ', count);
    at += count;
  }
};

// Whole cents in two decimals: the characters of "%.2f".
size_t cents_text(bool negative, int64_t cents, char* out) {
  char* p = out;
  // The sign is passed apart from the cents because an integer has no negative zero: -0.0 must
  // come out as "-0.00".
  if (negative) *p++ = '-';
  p = std::to_chars(p, p + 24, cents / 100).ptr;
  *p++ = '.';
  *p++ = char('0' + cents % 100 / 10);
  *p++ = char('0' + cents % 10);
  return size_t(p - out);
}

size_t number_text(double x, int precision, char* out, size_t cap) {
  const double magnitude = std::fabs(x);
  // A float has 24 significant bits and 100 needs 7, so the product is exact in a double and
  // llrint sees true ties: 0.125 gives 12.5, then 12, "0.12"; 0.375 gives 37.5, then 38. Other
  // doubles could be rounded onto a false tie by the multiplication, so they go to to_chars, as do
  // NaN and infinity, which fail the limit test.
  if (precision == 2 && magnitude < CENTS_LIMIT && double(float(x)) == x) {
    return cents_text(std::signbit(x), std::llrint(magnitude * 100.0), out);
  }
  const auto r =
      std::to_chars(out, out + cap, x, std::chars_format::fixed, precision);
  return r.ec == std::errc() ? size_t(r.ptr - out) : 0;
}

bool touches_next(const ReportFormat& f, int i) {
  if (i + 1 >= f.count) return false;
  const ReportPiece& next = f.pieces[i + 1];
  // Two conversions in a row count as touching, even if the second turns out to be an empty text.
  if (next.kind != REPORT_PIECE_TEXT) return true;
  const char first = f.text[next.at];
  return first != ' ' && first != '\n';
}

}  // namespace

void report_format_parse(const char* text, ReportFormat* f) {
  *f = ReportFormat{};
  // Only the pointer is kept and literals are copied from it at fill time, so the format text must
  // outlive the ReportFormat.
  f->text = text;
  size_t at = 0;
  while (text[at] != 0) {
    if (text[at] != '%') {
      const size_t len = std::strcspn(text + at, "%");
      add_text(f, at, len);
      at += len;
      continue;
    }
    if (text[at + 1] == '%') {
      add_text(f, at + 1, 1);
      at += 2;
      continue;
    }
    ReportPiece piece;
    const size_t len = parse_conversion(text, at, &piece);
    if (len == 0) {
      // Only the '%' is taken as literal; the characters after it are read again as ordinary text
      // and merge with it.
      add_text(f, at, 1);
      ++at;
      continue;
    }
    add_piece(f, piece);
    at += len;
  }
}

size_t report_format_fill(const ReportFormat& f, const ReportArg* args,
                          int arg_count, char* out, size_t cap,
                          unsigned options) {
  if (cap == 0) return 0;
  Out o{out, out + cap - 1};
  int next_arg = 0;
  for (int i = 0; i < f.count; ++i) {
    const ReportPiece& piece = f.pieces[i];
    if (piece.kind == REPORT_PIECE_TEXT) {
      o.put(f.text + piece.at, piece.len);
      continue;
    }
    const ReportArg arg =
        next_arg < arg_count ? args[next_arg] : ReportArg{"", 0.0};
    ++next_arg;
    char digits[REPORT_TEXT_BYTES * 2];
    const char* field = digits;
    size_t len = 0;
    switch (piece.kind) {
      case REPORT_PIECE_STRING:
        field = arg.text != nullptr ? arg.text : "";
        len = std::strlen(field);
        break;
      case REPORT_PIECE_INTEGER:
        len = size_t(
            std::to_chars(digits, digits + sizeof digits, int64_t(arg.number))
                .ptr -
            digits);
        break;
      default:
        len = number_text(arg.number, piece.precision, digits, sizeof digits);
        break;
    }
    const size_t pad = len < piece.width ? piece.width - len : 0;
    if (!piece.left) o.blanks(pad);
    o.put(field, len);
    if (piece.left) o.blanks(pad);
    // No padding means the number filled its field. In "$%-9.2f$", 123456.78 takes all nine places
    // and gets a blank before the next "$"; 12345.67 already has one from its padding.
    if ((options & REPORT_FORMAT_TOUCHING) != 0 &&
        piece.kind == REPORT_PIECE_NUMBER && pad == 0 && touches_next(f, i))
      o.blanks(1);
  }
  *o.at = 0;
  return size_t(o.at - out);
}

int64_t report_cents(float x) {
  const double magnitude = std::fabs(double(x));
  // Written as a negated "less than" so that NaN is caught too, and gives 0 like amounts too large
  // to convert.
  if (!(magnitude < CENTS_LIMIT)) return 0;
  const int64_t cents = std::llrint(magnitude * 100.0);
  return std::signbit(x) ? -cents : cents;
}
