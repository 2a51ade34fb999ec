#include "platform/term_render.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"

namespace {

// PC colour number to ANSI colour number.
constexpr int ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int fg_code(int attr) { return ((attr & 0x08) ? 90 : 30) + ANSI[attr & 7]; }
int bg_code(int attr) { return 40 + ANSI[(attr >> 4) & 7]; }

void append_number(std::string& out, int n) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%d", n);
  out += buf;
}

// The shortest SGR from the attribute in force to attr.
void set_attr(TermState& s, int attr, std::string& out) {
  if (s.attr == attr) return;
  const bool blink = attr & 0x80;
  out += "\x1b[";
  if (s.attr < 0 || ((s.attr & 0x80) && !blink)) {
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
    if (fg_code(attr) != fg_code(s.attr)) part(fg_code(attr));
    if (bg_code(attr) != bg_code(s.attr)) part(bg_code(attr));
    if (blink && !(s.attr & 0x80)) part(5);
  }
  out += 'm';
  s.attr = attr;
}

void cup(std::string& out, int row, int col) {
  out += "\x1b[";
  if (row > 0 || col > 0) append_number(out, row + 1);
  if (col > 0) {
    out += ';';
    append_number(out, col + 1);
  }
  out += 'H';
}

// Moves the terminal's cursor to (row, col), 0-based, by the shortest way
// that does not depend on what lies in between.
void move_to(TermState& s, int row, int col, std::string& out) {
  if (s.pen_row == row && s.pen_col == col) return;
  if (s.pen_row == row && s.pen_col >= 0) {
    if (col == 0) {
      out += '\r';
    } else if (col > s.pen_col) {
      out += "\x1b[";
      if (col - s.pen_col > 1) append_number(out, col - s.pen_col);
      out += 'C';
    } else {
      out += "\x1b[";
      if (s.pen_col - col > 1) append_number(out, s.pen_col - col);
      out += 'D';
    }
  } else {
    cup(out, row, col);
  }
  s.pen_row = row;
  s.pen_col = col;
}

void put_cell(TermState& s, int row, int col, uint16_t cell, std::string& out) {
  move_to(s, row, col, out);
  set_attr(s, cell >> 8, out);
  out += cp437_utf8(uint8_t(cell));
  s.cells[size_t(row) * s.cols + col] = cell;
  // After the last column the terminal's cursor position is its own affair.
  s.pen_col = col + 1 < s.cols ? col + 1 : -1;
  if (s.pen_col < 0) s.pen_row = -1;
}

uint16_t frame_cell(const PcDisplay& f, int row, int col) {
  const uint8_t* p = f.cells + (size_t(row) * f.cols + col) * 2;
  return uint16_t(p[1] << 8 | p[0]);
}

}  // namespace

std::string term_sgr(uint8_t attr) {
  TermState s;
  std::string out;
  set_attr(s, attr, out);
  return out;
}

void term_invalidate(TermState& s) { s.valid = false; }

std::string term_render(TermState& s, const PcDisplay& f) {
  std::string out;
  if (!s.valid || s.rows != f.rows || s.cols != f.cols) {
    s.rows = f.rows;
    s.cols = f.cols;
    s.cells.assign(size_t(f.rows) * f.cols, TERM_NO_CELL);
    out += "\x1b[0m\x1b[H\x1b[2J";
    s.attr = -1;
    s.pen_row = 0;
    s.pen_col = 0;
    s.cursor_shown = -1;
    s.cursor_style = -1;
    s.valid = true;
  }
  for (int row = 0; row < f.rows; ++row) {
    for (int col = 0; col < f.cols; ++col) {
      const uint16_t cell = frame_cell(f, row, col);
      if (s.cells[size_t(row) * f.cols + col] == cell) continue;
      // A short run of unchanged cells in the same colours is cheaper to
      // write again than to jump over.
      if (s.pen_row == row && s.pen_col >= 0 && col > s.pen_col &&
          col - s.pen_col <= 3) {
        bool cheap = true;
        for (int c = s.pen_col; c < col && cheap; ++c) {
          const uint16_t skipped = frame_cell(f, row, c);
          cheap = (skipped >> 8) == s.attr && (skipped & 0xFF) >= 0x20 &&
                  (skipped & 0xFF) < 0x7F;
        }
        if (cheap)
          for (int c = s.pen_col; c < col; ++c)
            put_cell(s, row, c, frame_cell(f, row, c), out);
      }
      put_cell(s, row, col, cell, out);
    }
  }
  const bool visible = !f.cursor_hidden && f.cursor_row >= 0 &&
                       f.cursor_row < f.rows && f.cursor_col >= 0 &&
                       f.cursor_col < f.cols;
  if (visible) {
    move_to(s, f.cursor_row, f.cursor_col, out);
    const int style = f.cursor_block ? 1 : 0;
    if (s.set_cursor_style && s.cursor_style != style) {
      out += style ? "\x1b[1 q" : "\x1b[3 q";  // blinking, as on the PC
      s.cursor_style = style;
    }
    if (s.cursor_shown != 1) out += "\x1b[?25h";
    s.cursor_shown = 1;
  } else if (s.cursor_shown != 0) {
    out += "\x1b[?25l";
    s.cursor_shown = 0;
  }
  return out;
}

std::string term_picture(const PcDisplay& f) {
  TermState s;
  std::string out;
  for (int row = 0; row < f.rows; ++row) {
    for (int col = 0; col < f.cols; ++col) {
      const uint16_t cell = frame_cell(f, row, col);
      set_attr(s, cell >> 8, out);
      out += cp437_utf8(uint8_t(cell));
    }
    out += "\x1b[0m\r\n";
    s.attr = -1;
  }
  return out;
}

namespace {

// text in lines of at most width columns, broken between words (a word
// longer than a line is cut).
void wrap(const std::string& text, int width, std::vector<std::string>& out) {
  const size_t limit = size_t(width < 1 ? 1 : width);
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > limit) {
      out.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    if (line.size() > limit) line.resize(limit);
  }
  out.push_back(line);
}

}  // namespace

std::string term_notice(TermState& s, int term_rows, int term_cols,
                        int need_rows, int need_cols) {
  char size[64];
  std::snprintf(size, sizeof size, "needs %d x %d, has %d x %d", need_cols,
                need_rows, term_cols, term_rows);
  const std::string paragraphs[] = {
      "Terminal too small",
      size,
      "",
      "Make the window larger: drag its edge or corner, or choose a larger "
      "size or a smaller font in the terminal's menu. Under tmux, "
      "\"tmux set status off\" gives the status line's row back.",
      "",
      "The screen comes back as soon as it fits. Ctrl-C quits.",
  };
  std::vector<std::string> lines;
  for (const std::string& p : paragraphs) wrap(p, term_cols, lines);
  std::string out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
  for (int i = 0; i < int(lines.size()) && i < term_rows; ++i) {
    if (lines[size_t(i)].empty()) continue;
    cup(out, i, 0);
    out += lines[size_t(i)];
  }
  term_invalidate(s);
  s.attr = -1;
  s.cursor_shown = 0;
  return out;
}

std::string term_grow_request(int rows, int cols) {
  char request[32];
  std::snprintf(request, sizeof request, "\x1b[8;%d;%dt", rows, cols);
  return request;
}
