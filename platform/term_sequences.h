// The sequences the renderer draws with, each appended to a string, and
// what makes two cells look alike on a terminal. The renderer and the
// measure of the fewest bytes (term_minimal.h) share them, so that both
// count the same bytes for the same step.
//
// Attributes are PC text attributes (background << 4 | foreground, bit 7
// blink); -1 stands for an attribute not known. Rows and columns count
// from 0.
#pragma once

#include <cstdint>
#include <string>

// A cell as the renderer keeps it: attribute << 8 | character.
constexpr uint32_t TERM_NO_CELL = 0xFFFFFFFF;  // not known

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
