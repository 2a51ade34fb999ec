// Test support: a model of what the user should see, built from the fixed
// coordinates of the shell's screens, and a cell-by-cell comparison with the
// emulated machine's active display page.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "dialog/screen_line.h"
#include "platform/script_host.h"

struct ExpectedCell {
  uint8_t ch;
  uint8_t attr;
};

struct ExpectedScreen {
  int rows = 25;
  int cols = 80;
  std::vector<ExpectedCell> cells;

  ExpectedScreen(int rows_, int cols_, uint8_t attr)
      : rows(rows_),
        cols(cols_),
        cells(size_t(rows_) * cols_, ExpectedCell{0x20, attr}) {}

  ExpectedCell& at(int row, int col) {
    return cells[size_t(row - 1) * cols + (col - 1)];
  }

  // Characters only when keep_attr, as the writers do with bit 15.
  void text(int row, int col, const char* s, uint8_t attr,
            bool keep_attr = false) {
    for (size_t i = 0; s[i] != 0; ++i) {
      ExpectedCell& c = at(row, col + int(i));
      c.ch = uint8_t(s[i]);
      if (!keep_attr) c.attr = attr;
    }
  }

  void fill(int row, int col, int height, int width, uint8_t ch, uint8_t attr) {
    for (int r = row; r < row + height; ++r)
      for (int c = col; c < col + width; ++c) at(r, c) = {ch, attr};
  }

  void prompt() { text(rows, cols - 19, "press any key ...", 0, true); }

  // A shell window: double-line frame in 0x13, inside blank in 0x1F, the
  // title centred in the top edge in 0x1E, the shadow (unless shadow is
  // false) of two columns on the right and one row below in blanks of 0x00;
  // then its lines, window relative, col 0 centred.
  void window(int row, int col, int height, int width, const char* title,
              std::span<const ScreenLine> lines = {}, bool shadow = true) {
    const int bottom = row + height - 1, right = col + width - 1;
    if (shadow) {
      fill(row + 1, right + 1, height - 1, 2, 0x20, 0x00);
      fill(bottom + 1, col + 2, 1, width, 0x20, 0x00);
    }
    fill(row, col, height, width, 0x20, 0x1F);
    for (int c = col + 1; c < right; ++c) {
      at(row, c) = {0xCD, 0x13};
      at(bottom, c) = {0xCD, 0x13};
    }
    for (int r = row + 1; r < bottom; ++r) {
      at(r, col) = {0xBA, 0x13};
      at(r, right) = {0xBA, 0x13};
    }
    at(row, col) = {0xC9, 0x13};
    at(row, right) = {0xBB, 0x13};
    at(bottom, col) = {0xC8, 0x13};
    at(bottom, right) = {0xBC, 0x13};
    const int inner = width - 2;
    if (title != nullptr) {
      int len = int(std::strlen(title));
      text(row, col + 1 + (inner - len) / 2, title, 0x1E);
    }
    for (const ScreenLine& line : lines) {
      int len = int(std::strlen(line.text));
      int c = line.col != 0 ? line.col : 1 + (inner - len) / 2;
      text(row + line.row, col + c, line.text, 0x1F);
    }
  }
};

// A label centred on a window row of a window this wide with its value run
// on after it, as a line of ExpectedScreen::window; text keeps the line's
// characters.
inline ScreenLine field_line(uint8_t row, int width, const char* label,
                             std::string* text, const char* value) {
  *text = std::string(label) + value;
  const int len = int(std::strlen(label));
  return {row, uint8_t(1 + (width - 2 - len) / 2), text->c_str()};
}

// Compares every cell; reports each differing row once with both texts
// (characters above 0x7F shown as '#').
inline void expect_screen(const ExpectedScreen& want) {
  int differing_rows = 0;
  for (int r = 1; r <= want.rows; ++r) {
    std::string want_chars, got_chars;
    bool differs = false;
    for (int c = 1; c <= want.cols; ++c) {
      const ExpectedCell& w = want.cells[size_t(r - 1) * want.cols + (c - 1)];
      uint8_t ch = pc_screen_char(r, c), attr = pc_screen_attr(r, c);
      if (ch != w.ch || attr != w.attr) differs = true;
      want_chars += w.ch < 0x80 ? char(w.ch) : '#';
      got_chars += ch < 0x80 ? char(ch) : '#';
    }
    if (!differs) continue;
    std::string attrs;
    for (int c = 1; c <= want.cols; ++c) {
      const ExpectedCell& w = want.cells[size_t(r - 1) * want.cols + (c - 1)];
      if (pc_screen_attr(r, c) != w.attr) {
        char buf[40];
        std::snprintf(buf, sizeof buf, " col %d: %02X want %02X;", c,
                      pc_screen_attr(r, c), w.attr);
        attrs += buf;
        if (attrs.size() > 200) break;
      }
    }
    ADD_FAILURE() << "row " << r << "\n  want \"" << want_chars
                  << "\"\n  got  \"" << got_chars
                  << "\"\n  attributes:" << attrs;
    if (++differing_rows == 5) return;
  }
}
