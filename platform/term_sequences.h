// The sequences the renderer draws with, each appended to a string, the
// cells of a frame as it reads them, and what makes two cells look alike on
// a terminal. The renderer and the measure of the fewest bytes
// (term_minimal.h) share them, so that both count the same bytes for the
// same step.
//
// Attributes are PC text attributes (background << 4 | foreground, bit 7
// blink); -1 stands for an attribute not known. Rows and columns count
// from 0.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc_machine.h"

// A cell as the renderer keeps it: attribute << 8 | character.
constexpr uint32_t TERM_NO_CELL = 0xFFFFFFFF;  // not known

// The cell of frame at (row, col).
inline uint32_t term_frame_cell(const PcDisplay& frame, int row, int col) {
  const uint8_t* p =
      frame.cells + (size_t(row) * size_t(frame.cols) + size_t(col)) * 2;
  return uint32_t(p[1]) << 8 | p[0];
}
// The frame's cursor shows: not hidden, and on the screen.
bool term_cursor_visible(const PcDisplay& frame);

// The shortest SGR from the attribute in force (-1: not known) to attr;
// nothing when they are the same.
void term_put_sgr(std::string& out, int in_force, int attr);
void term_put_cup(std::string& out, int row, int col);
void term_put_cuf(std::string& out, int count);  // forward
void term_put_cub(std::string& out, int count);  // back
// Erase count cells from the cursor in the background in force (ECH); the
// cursor stays.
void term_put_ech(std::string& out, int count);
// The character just written, count more times (REP).
void term_put_rep(std::string& out, int count);
// The whole terminal cleared in attr (-1: in the default colours, SGR
// reset), the cursor at the top left.
void term_put_clear(std::string& out, int attr);
// The cursor shown or hidden (DECTCEM).
void term_put_cursor_shown(std::string& out, bool shown);
// The cursor's style (DECSCUSR): a block or an underline, blinking as on
// the PC.
void term_put_cursor_style(std::string& out, bool block);
// Every cell after term_put_clear: a blank in attr, or not known.
constexpr uint32_t term_cleared_cell(int attr) {
  return attr >= 0 ? uint32_t(attr) << 8 | ' ' : TERM_NO_CELL;
}

// A cell whose glyph is a blank: only its background shows.
bool term_blank(uint32_t cell);
// What the terminal shows for shown and for cell is the same: the same
// character in the same colours, or blanks on the same background (blink
// alike: some terminals show it as a bright background).
bool term_looks_same(uint32_t shown, uint32_t cell);
// The attribute to write cell in when in_force is in force: a blank keeps
// the foreground in force and takes the cell's background and blink.
int term_draw_attr(int in_force, uint32_t cell);
// REP repeats it: tmux repeats only an ASCII character.
bool term_repeatable(uint32_t cell);
