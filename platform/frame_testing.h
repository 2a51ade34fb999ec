// Tests of the renderer: a frame of screen memory to draw, blank in one
// attribute until cells are put into it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc_machine.h"

struct Frame {
  int rows, cols;
  std::vector<uint8_t> cells;
  int cursor_row = 0, cursor_col = 0;
  bool hidden = false, block = false;

  explicit Frame(int r = 25, int c = 80, uint8_t attr = 0x70)
      : rows(r), cols(c), cells(size_t(r) * size_t(c) * 2) {
    for (size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = ' ';
      cells[i + 1] = attr;
    }
  }
  void put(int row, int col, uint8_t ch, uint8_t attr) {
    const size_t at = (size_t(row) * size_t(cols) + size_t(col)) * 2;
    cells[at] = ch;
    cells[at + 1] = attr;
  }
  PcDisplay display() const {
    PcDisplay d;
    d.cells = cells.data();
    d.rows = rows;
    d.cols = cols;
    d.cursor_row = cursor_row;
    d.cursor_col = cursor_col;
    d.cursor_hidden = hidden;
    d.cursor_block = block;
    return d;
  }
};
