#include "platform/term_render.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"

namespace {

size_t at(const TermState& s, int row, int col) {
  return size_t(row) * size_t(s.cols) + size_t(col);
}

void set_attr(TermState& s, int attr, std::string& out) {
  term_put_sgr(out, s.attr, attr);
  s.attr = attr;
}

// The pen at (row, col); past the last column the terminal's cursor
// position is its own affair.
void pen_at(TermState& s, int row, int col) {
  s.pen_row = col < s.cols ? row : -1;
  s.pen_col = col < s.cols ? col : -1;
}

// Moves the terminal's cursor to (row, col) by the shortest way that does
// not depend on what lies in between.
void move_to(TermState& s, int row, int col, std::string& out) {
  if (s.pen_row == row && s.pen_col == col) return;
  if (s.pen_row == row && s.pen_col >= 0) {
    if (col == 0)
      out += '\r';
    else if (col > s.pen_col)
      term_put_cuf(out, col - s.pen_col);
    else
      term_put_cub(out, s.pen_col - col);
  } else {
    term_put_cup(out, row, col);
  }
  s.pen_row = row;
  s.pen_col = col;
}

void put_cell(TermState& s, int row, int col, uint32_t cell, std::string& out) {
  move_to(s, row, col, out);
  set_attr(s, term_draw_attr(s.attr, cell), out);
  out += cp437_utf8(uint8_t(cell));
  s.cells[at(s, row, col)] = uint32_t(s.attr) << 8 | uint8_t(cell);
  pen_at(s, row, col + 1);
}

bool differs(const TermState& s, const PcDisplay& f, int row, int col) {
  return !term_looks_same(s.cells[at(s, row, col)],
                          term_frame_cell(f, row, col));
}

// The first cell of row from col on that differs from what is shown.
int next_change(const TermState& s, const PcDisplay& f, int row, int col) {
  while (col < f.cols && !differs(s, f, row, col)) ++col;
  return col;
}

// How many cells from col on look like drawn.
int run_of(const PcDisplay& f, int row, int col, uint32_t drawn) {
  int n = 0;
  while (col + n < f.cols &&
         term_looks_same(drawn, term_frame_cell(f, row, col + n)))
    ++n;
  return n;
}

size_t cuf_bytes(int count) {
  std::string move;
  term_put_cuf(move, count);
  return move.size();
}

// A short run of unchanged cells before col, between the pen and it, that
// come out the same in the colours in force is cheaper to write again than
// to jump over.
void fill_short_gap(TermState& s, const PcDisplay& f, int row, int col,
                    std::string& out) {
  if (s.pen_row != row || s.pen_col < 0 || col <= s.pen_col ||
      col - s.pen_col > 3)
    return;
  for (int c = s.pen_col; c < col; ++c) {
    const uint32_t cell = term_frame_cell(f, row, c);
    if (term_draw_attr(s.attr, cell) != s.attr || !term_repeatable(cell))
      return;
  }
  for (int c = s.pen_col; c < col; ++c)
    put_cell(s, row, c, term_frame_cell(f, row, c), out);
}

// The blanks from col on erased in place (ECH) when that is shorter than
// writing them, the move to the next change included; how many were
// erased (0: none).
int erase_run(TermState& s, const PcDisplay& f, int row, int col,
              std::string& out) {
  if (!s.caps.erase_chars || !s.caps.erase_colour) return 0;
  const uint32_t cell = term_frame_cell(f, row, col);
  if (!term_blank(cell)) return 0;
  const int attr = term_draw_attr(s.attr, cell);
  if (attr & 0x80) return 0;  // erased cells do not blink
  const uint32_t drawn = uint32_t(attr) << 8 | ' ';
  const int count = run_of(f, row, col, drawn);
  const int next = next_change(s, f, row, col + count);
  std::string erase;
  term_put_ech(erase, count);
  size_t erased = erase.size(), written = size_t(count);
  if (s.caps.repeat && count > 1) {
    std::string repeat;
    term_put_rep(repeat, count - 1);
    written = std::min(written, 1 + repeat.size());
  }
  if (next < f.cols) {
    erased += cuf_bytes(next - col);
    written += next > col + count ? cuf_bytes(next - col - count) : 0;
  }
  if (erased >= written) return 0;
  move_to(s, row, col, out);
  set_attr(s, attr, out);
  out += erase;
  for (int c = col; c < col + count; ++c) s.cells[at(s, row, c)] = drawn;
  return count;
}

// Draws from col, which differs; returns the first column not drawn.
int draw_from(TermState& s, const PcDisplay& f, int row, int col,
              std::string& out) {
  if (const int erased = erase_run(s, f, row, col, out)) return col + erased;
  put_cell(s, row, col, term_frame_cell(f, row, col), out);
  const uint32_t drawn = s.cells[at(s, row, col)];
  if (!s.caps.repeat || !term_repeatable(drawn)) return col + 1;
  const int count = run_of(f, row, col + 1, drawn);
  std::string repeat;
  term_put_rep(repeat, count);
  if (count == 0 || repeat.size() >= size_t(count)) return col + 1;
  out += repeat;
  for (int c = col + 1; c <= col + count; ++c) s.cells[at(s, row, c)] = drawn;
  pen_at(s, row, col + 1 + count);
  return col + 1 + count;
}

// The attribute most cells have, blink aside: the colours to clear in.
int commonest_attr(const PcDisplay& f) {
  int count[128] = {};
  for (int row = 0; row < f.rows; ++row)
    for (int col = 0; col < f.cols; ++col)
      ++count[(term_frame_cell(f, row, col) >> 8) & 0x7F];
  return int(std::max_element(count, count + 128) - count);
}

void clear(TermState& s, const PcDisplay& f, std::string& out) {
  s.rows = f.rows;
  s.cols = f.cols;
  s.attr = s.caps.erase_colour ? commonest_attr(f) : -1;
  term_put_clear(out, s.attr);
  s.cells.assign(size_t(f.rows) * size_t(f.cols), term_cleared_cell(s.attr));
  s.pen_row = 0;
  s.pen_col = 0;
  s.cursor_shown = -1;
  s.cursor_style = -1;
  s.valid = true;
}

}  // namespace

TermCaps term_caps(const char* (*variable)(const char* name)) {
  auto set = [&](const char* name) {
    const char* value = variable(name);
    return value != nullptr && *value != '\0';
  };
  const char* term = variable("TERM");
  const std::string name = term ? term : "";
  auto named = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
  // tmux names itself screen or tmux, or keeps the outer terminal's name;
  // GNU screen (STY) under the same name erases in the default colours.
  const bool in_tmux = named("tmux") || (set("TMUX") && !set("STY"));
  const bool erases = in_tmux || named("xterm") || named("linux") ||
                      named("rxvt") || named("alacritty") || named("foot") ||
                      named("st-") || named("vte") || named("konsole");
  TermCaps c;
  c.erase_colour = erases;
  c.erase_chars = erases;
  c.repeat = in_tmux || (named("xterm") && set("XTERM_VERSION")) ||
             name == "xterm-kitty";
  c.cursor_style = !named("linux");
  return c;
}

void term_invalidate(TermState& s) { s.valid = false; }

std::string term_render(TermState& s, const PcDisplay& f) {
  std::string out;
  if (!s.valid || s.rows != f.rows || s.cols != f.cols) clear(s, f, out);
  for (int row = 0; row < f.rows; ++row) {
    for (int col = next_change(s, f, row, 0); col < f.cols;
         col = next_change(s, f, row, col)) {
      fill_short_gap(s, f, row, col, out);
      col = draw_from(s, f, row, col, out);
    }
  }
  if (term_cursor_visible(f)) {
    move_to(s, f.cursor_row, f.cursor_col, out);
    const int style = f.cursor_block ? 1 : 0;
    if (s.caps.cursor_style && s.cursor_style != style) {
      term_put_cursor_style(out, f.cursor_block);
      s.cursor_style = style;
    }
    if (s.cursor_shown != 1) term_put_cursor_shown(out, true);
    s.cursor_shown = 1;
  } else if (s.cursor_shown != 0) {
    term_put_cursor_shown(out, false);
    s.cursor_shown = 0;
  }
  return out;
}

std::string term_picture(const PcDisplay& f) {
  TermState s;
  std::string out;
  for (int row = 0; row < f.rows; ++row) {
    for (int col = 0; col < f.cols; ++col) {
      const uint32_t cell = term_frame_cell(f, row, col);
      set_attr(s, int(cell >> 8), out);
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
    term_put_cup(out, i, 0);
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
