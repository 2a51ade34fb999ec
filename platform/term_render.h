// Drawing the emulated display on a terminal: the cells that changed since
// the last frame, each character as its code page 437 glyph in UTF-8, each
// attribute as 16-colour SGR (PC colour order mapped to ANSI order, bright
// foreground as 90-97, bit 7 as blink), with short cursor moves; then the
// hardware cursor, shown as a block or an underline, or hidden.
//
// Pure: the caller writes the returned bytes to the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc_machine.h"

constexpr uint32_t TERM_NO_CELL = 0xFFFFFFFF;

struct TermState {
  bool valid = false;  // false: the next frame repaints everything
  int rows = 0, cols = 0;
  std::vector<uint32_t>
      cells;  // attribute << 8 | character; TERM_NO_CELL: unknown
  int pen_row = -1, pen_col = -1;  // where the terminal's cursor is; -1 unknown
  int attr = -1;                   // SGR in force; -1 unknown
  int cursor_shown = -1;           // 1 shown, 0 hidden, -1 unknown
  int cursor_style = -1;           // 1 block, 0 underline, -1 unknown
  bool set_cursor_style = true;    // false on terminals without DECSCUSR
};

// Bytes that bring the terminal from what state says it shows to frame.
std::string term_render(TermState& state, const PcDisplay& frame);
// The next term_render clears the terminal and draws every cell.
void term_invalidate(TermState& state);
// A notice in place of the picture when the terminal has term_rows x
// term_cols cells but need_rows x need_cols are needed: what is missing and
// what to do, in lines that fit. Invalidates state.
std::string term_notice(TermState& state, int term_rows, int term_cols,
                        int need_rows, int need_cols);
// The xterm window-size request (CSI 8 ; rows ; cols t): many terminals
// take it and resize their window; the others ignore it.
std::string term_grow_request(int rows, int cols);
// The whole frame as lines of text in its colours, each ended by a colour
// reset and a new line, for a terminal's normal screen: what stays in view
// after the program has ended. The cursor is not shown.
std::string term_picture(const PcDisplay& frame);
// The SGR sequence that sets attr from nothing known.
std::string term_sgr(uint8_t attr);
