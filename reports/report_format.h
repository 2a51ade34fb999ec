// The line and totals formats of a report description, taken apart once and
// then filled in without printf: every text comes out as snprintf would
// write it. A format holds literal text, "%%" and the conversions %s, %d
// and %f, each with an optional '-' flag, a width and (%f) a precision;
// anything else after a '%' stays literal text.
//
// A number in %f with two decimals that a float holds exactly (every figure
// of a bond) is written from its whole cents, which are exact; any other
// number goes through std::to_chars.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int REPORT_FORMAT_PIECES = 24;
// Longer lines are cut, as snprintf cuts them.
constexpr size_t REPORT_TEXT_BYTES = 192;

enum : uint8_t {
  REPORT_PIECE_TEXT = 0,    // literal bytes of the format
  REPORT_PIECE_STRING = 1,  // %s
  REPORT_PIECE_NUMBER = 2,  // %f
  REPORT_PIECE_INTEGER = 3  // %d
};

struct ReportPiece {
  uint8_t kind;
  bool left;          // '-': blanks after the text, not before
  uint8_t width;      // least characters
  uint8_t precision;  // decimals of %f
  uint16_t at, len;   // literal bytes: where in the format
};

struct ReportFormat {
  const char* text = nullptr;
  int count = 0;
  ReportPiece pieces[REPORT_FORMAT_PIECES];
};

// One argument: texts for %s, numbers for %f and %d (%d takes the whole
// part).
struct ReportArg {
  const char* text;
  double number;
};

// REPORT_FORMAT_TOUCHING: a number that fills its field, or more, and is
// followed straight by the next field or a "$" gets one blank after it, so
// that two totals never run together.
enum : unsigned { REPORT_FORMAT_TOUCHING = 1 };

void report_format_parse(const char* text, ReportFormat* format);
// Fills format in with args, in order, into out (cap bytes with the zero
// byte); returns the length written, at most cap - 1.
size_t report_format_fill(const ReportFormat& format, const ReportArg* args,
                          int arg_count, char* out, size_t cap,
                          unsigned options = 0);

// The cents a float shows with two decimals, exactly: x times 100 is held
// exactly by a double, and rounding it to the nearest whole number, ties to
// even, is what the printed text rounds to. Negative zero gives 0.
int64_t report_cents(float x);
