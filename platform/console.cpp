// The runtime console: a text window and attribute inside which output and
// input echo go, at the hardware cursor of the active page. As a PC console
// library does, a line that reaches the right edge goes on at the left edge
// of the next, and the window scrolls up when output passes its bottom;
// BEL rings the host's bell.
#include <cstdio>

#include "platform/host.h"
#include "platform/machine_parts.h"

namespace {

struct Console {
  int left = 1, top = 1, right = 80, bottom = 25;  // 1-based, inclusive
  uint8_t attr = 0x07;
};

Console& console() {
  static Console c;
  return c;
}

uint8_t active_page() { return pc_peekb(BDA_SEG, BDA_ACTIVE_PAGE) & 7; }

uint8_t* cell(int row, int col) {  // 1-based screen coordinates
  return pc_mem(video_page_segment(active_page()),
                uint16_t(((row - 1) * video_cols() + (col - 1)) * 2));
}

struct Cursor {
  int row, col;  // 1-based
};

Cursor read_cursor() {
  const uint16_t at = uint16_t(BDA_CURSOR_POS + active_page() * 2);
  return Cursor{pc_peekb(BDA_SEG, uint16_t(at + 1)) + 1,
                pc_peekb(BDA_SEG, at) + 1};
}

void write_cursor(Cursor c) {
  const uint16_t at = uint16_t(BDA_CURSOR_POS + active_page() * 2);
  pc_pokeb(BDA_SEG, at, uint8_t(c.col - 1));
  pc_pokeb(BDA_SEG, uint16_t(at + 1), uint8_t(c.row - 1));
}

// The cursor as the console sees it: never outside its window.
Cursor clamped_cursor() {
  const Console& k = console();
  Cursor c = read_cursor();
  if (c.row < k.top) c.row = k.top;
  if (c.row > k.bottom) c.row = k.bottom;
  if (c.col < k.left) c.col = k.left;
  if (c.col > k.right + 1) c.col = k.right + 1;
  return c;
}

void blank_row(int row) {
  const Console& k = console();
  for (int col = k.left; col <= k.right; ++col) {
    uint8_t* p = cell(row, col);
    p[0] = ' ';
    p[1] = k.attr;
  }
}

void scroll_up() {
  const Console& k = console();
  for (int row = k.top; row < k.bottom; ++row)
    for (int col = k.left; col <= k.right; ++col) {
      uint8_t* to = cell(row, col);
      const uint8_t* from = cell(row + 1, col);
      to[0] = from[0];
      to[1] = from[1];
    }
  blank_row(k.bottom);
}

void line_feed(Cursor& c) {
  if (c.row < console().bottom) {
    ++c.row;
  } else {
    scroll_up();
  }
}

}  // namespace

void console_reset() {
  Console& k = console();
  k = Console{};
  k.right = video_cols();
  k.bottom = video_rows();
}

void pc_console_window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > video_cols() || bottom > video_rows() ||
      left > right || top > bottom)
    return;  // refused as the console library refuses it
  Console& k = console();
  k.left = left;
  k.top = top;
  k.right = right;
  k.bottom = bottom;
}

void pc_console_attr(uint8_t attr) { console().attr = attr; }

void pc_console_putch(int ch) {
  const Console& k = console();
  Cursor c = clamped_cursor();
  switch (ch) {
    case '\a':
      if (const PcHost* host = pc_host(); host && host->beep) host->beep();
      break;
    case '\b':
      if (c.col > k.left) --c.col;
      break;
    case '\n': line_feed(c); break;
    case '\r': c.col = k.left; break;
    default: {
      if (c.col > k.right) {  // left standing past the edge
        c.col = k.left;
        line_feed(c);
      }
      uint8_t* p = cell(c.row, c.col);
      p[0] = uint8_t(ch);
      p[1] = k.attr;
      if (++c.col > k.right) {
        c.col = k.left;
        line_feed(c);
      }
    }
  }
  write_cursor(c);
}

void console_rub_out() {
  const Console& k = console();
  Cursor c = clamped_cursor();
  if (c.col > k.left) {
    --c.col;
  } else if (c.row > k.top) {
    --c.row;
    c.col = k.right;
  } else {
    return;
  }
  uint8_t* p = cell(c.row, c.col);
  p[0] = ' ';
  p[1] = k.attr;
  write_cursor(c);
}

void pc_console_write(const char* text) {
  for (; *text; ++text) pc_console_putch(uint8_t(*text));
}

void pc_cls() {
  const uint8_t attr = console().attr;
  for (int row = 1; row <= video_rows(); ++row)
    for (int col = 1; col <= video_cols(); ++col) {
      uint8_t* p = cell(row, col);
      p[0] = ' ';
      p[1] = attr;
    }
  write_cursor(Cursor{1, 1});
}
