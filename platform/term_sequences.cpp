/*
 * Builds terminal escape sequences by appending them to a caller's string, and compares cells
 * packed as attribute and character. Nothing here keeps state: the caller passes in the attribute
 * in force and must track it after each sequence. For a blank, term_draw_attr picks an attribute
 * that leaves term_put_sgr less to send.
 */
#include "platform/term_sequences.h"

#include <cstdio>

namespace {

// PC colour number to ANSI colour number.
constexpr int ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Bit 3 picks the bright range: 0x0C gives 90 + ANSI[4] = 91.
int fg_code(int attr) { return ((attr & 0x08) ? 90 : 30) + ANSI[attr & 7]; }
int bg_code(int attr) { return 40 + ANSI[(attr >> 4) & 7]; }

void append_number(std::string& out, int n) {
  // Fits the longest int, -2147483648, and its terminating null.
  char buf[12];
  std::snprintf(buf, sizeof buf, "%d", n);
  out += buf;
}

// CSI, the count unless it is 1 (the default), the final byte.
void put_counted(std::string& out, int count, char final) {
  out += "\x1b[";
  if (count != 1) append_number(out, count);
  out += final;
}

}  // namespace

void term_put_sgr(std::string& out, int in_force, int attr) {
  if (in_force == attr) return;
  const bool blink = attr & 0x80;
  out += "\x1b[";
  // Blink is only dropped by a full reset, which also drops the colours, so both are restated.
  if (in_force < 0 || ((in_force & 0x80) && !blink)) {
    out += "0;";
    append_number(out, fg_code(attr));
    out += ';';
    append_number(out, bg_code(attr));
    if (blink) out += ";5";
  } else {
    bool any = false;
    auto part = [&](int code) {
      if (any) out += ';';
      append_number(out, code);
      any = true;
    };
    // Only what changed is sent: 0x07 to 0x17 gives just 44. Differing 8-bit attributes yield at
    // least one part here, so the sequence is never the empty one, which would reset.
    if (fg_code(attr) != fg_code(in_force)) part(fg_code(attr));
    if (bg_code(attr) != bg_code(in_force)) part(bg_code(attr));
    if (blink && !(in_force & 0x80)) part(5);
  }
  out += 'm';
}

void term_put_cup(std::string& out, int row, int col) {
  out += "\x1b[";
  // Defaults are left out: (0, 0) sends no numbers, (3, 0) sends 4, (0, 4) sends 1;5.
  if (row > 0 || col > 0) append_number(out, row + 1);
  if (col > 0) {
    out += ';';
    append_number(out, col + 1);
  }
  out += 'H';
}

void term_put_cuf(std::string& out, int count) { put_counted(out, count, 'C'); }
void term_put_cub(std::string& out, int count) { put_counted(out, count, 'D'); }
void term_put_ech(std::string& out, int count) { put_counted(out, count, 'X'); }
void term_put_rep(std::string& out, int count) { put_counted(out, count, 'b'); }

void term_put_clear(std::string& out, int attr) {
  if (attr >= 0)
    term_put_sgr(out, -1, attr);
  else
    out += "\x1b[0m";
  out += "\x1b[H\x1b[2J";
}

void term_put_cursor_shown(std::string& out, bool shown) {
  out += shown ? "\x1b[?25h" : "\x1b[?25l";
}

void term_put_cursor_style(std::string& out, bool block) {
  out += block ? "\x1b[1 q" : "\x1b[3 q";
}

bool term_cursor_visible(const PcDisplay& f) {
  return !f.cursor_hidden && f.cursor_row >= 0 && f.cursor_row < f.rows &&
         f.cursor_col >= 0 && f.cursor_col < f.cols;
}

bool term_blank(uint32_t cell) {
  const uint8_t ch = uint8_t(cell);
  return cell != TERM_NO_CELL && (ch == ' ' || ch == 0);
}

bool term_looks_same(uint32_t shown, uint32_t cell) {
  if (shown == cell) return true;
  return term_blank(shown) && term_blank(cell) &&
         ((shown >> 12) & 0xF) == ((cell >> 12) & 0xF);
}

int term_draw_attr(int in_force, uint32_t cell) {
  const int attr = int(cell >> 8) & 0xFF;
  if (in_force < 0 || !term_blank(cell)) return attr;
  // With 0x07 in force, a blank in 0x1E is written in 0x17, so the foreground needs no change.
  return (in_force & 0x0F) | (attr & 0xF0);
}

bool term_repeatable(uint32_t cell) {
  const uint8_t ch = uint8_t(cell);
  return cell != TERM_NO_CELL && (ch == 0 || (ch >= 0x20 && ch < 0x7F));
}
