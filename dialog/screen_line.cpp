/*
 * Prints the lines in array order, choosing the centred or the positioned call by col.
 */
#include "dialog/screen_line.h"

#include "windows/window.h"

void print_screen_lines(std::span<const ScreenLine> lines) {
  for (const ScreenLine& line : lines) {
    if (line.col == 0)
      win_print_centered(line.row, line.text);
    else
      win_print_at(line.row, line.col, line.text);
  }
}
