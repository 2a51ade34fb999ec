// Drawing the emulated display on a terminal: the cells that changed since
// the last frame, each character as its code page 437 glyph in UTF-8, each
// attribute as 16-colour SGR (PC colour order mapped to ANSI order, bright
// foreground as 90-97, bit 7 as blink), with short cursor moves; then the
// hardware cursor, shown as a block or an underline, or hidden.
//
// A repaint clears the terminal first. Where erasing takes the background
// in force (as in tmux, xterm and the Linux console) it clears in the
// frame's commonest colours and knows every cell blank in them, so that
// only the cells that differ from that are drawn; elsewhere every cell is
// drawn. Runs of one character go out as a repeat (REP) and runs of blanks
// as an erase (ECH) where the terminal takes them.
//
// Pure: the caller writes the returned bytes to the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc_machine.h"
#include "platform/term_sequences.h"

// What the terminal takes beyond cursor moves, SGR and glyphs. The
// default is what every terminal the programs meet takes.
struct TermCaps {
  bool erase_colour = false;  // erasing fills with the background in force
  bool erase_chars = false;   // ECH (used only with erase_colour)
  bool repeat = false;        // REP after an ASCII character
  bool cursor_style = true;   // DECSCUSR (the Linux console has none)
};

// The capabilities of the terminal that TERM names, from the environment
// as variable gives it (std::getenv): tmux, GNU screen and xterm are told
// by the variables they set (TMUX, STY, XTERM_VERSION).
TermCaps term_caps(const char* (*variable)(const char* name));

// Two that the tests and the measure name.
constexpr TermCaps TERM_CAPS_TMUX{true, true, true, true};
constexpr TermCaps TERM_CAPS_LINUX{true, true, false, false};

struct TermState {
  TermCaps caps;
  bool valid = false;  // false: the next frame repaints everything
  int rows = 0, cols = 0;
  std::vector<uint32_t> cells;     // attribute << 8 | character
  int pen_row = -1, pen_col = -1;  // where the terminal's cursor is; -1 unknown
  int attr = -1;                   // SGR in force; -1 unknown
  int cursor_shown = -1;           // 1 shown, 0 hidden, -1 unknown
  int cursor_style = -1;           // 1 block, 0 underline, -1 unknown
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
