// One line of a fixed text screen. row and col are window-relative; col 0
// centres the text on its row.
#pragma once

#include <cstdint>
#include <span>

struct ScreenLine {
  uint8_t row;
  uint8_t col;
  const char* text;
};

// Writes lines into the current window.
void print_screen_lines(std::span<const ScreenLine> lines);
