// Dividers drawn into a window's frame with its border set, and lines drawn
// inside it with its line style. None of them moves the output position.
#include "windows/screen.h"
#include "windows/screen_access.h"
#include "windows/window_ops.h"

namespace {

// Runs a drawing step and puts the output position back.
template <class Draw>
void keeping_out_pos(Draw&& draw) {
  ScreenContext& ctx = win_sys().active;
  // The position is kept as a plain number, so whatever the fills in draw() do to it is undone in
  // one store.
  const uint16_t saved = ctx.out_pos;
  draw();
  ctx.out_pos = saved;
}

// A piece index runs from 0 to 14; the two functions that take one from their caller draw nothing
// for 15 or -1.
constexpr int BORDER_PIECES = 15;

// Reads without a check: the set must not be null, and the index must be a BORDER_ constant or
// have passed valid_index.
uint8_t piece(const BorderSet* set, int index) { return set->ch[index]; }

bool valid_index(int index) { return index >= 0 && index < BORDER_PIECES; }

}  // namespace

// Row 0 is the top frame row itself: in a window at screen row 5, row 3 is drawn on screen row 8.
void win_hdivider(int row) {
  const WindowRecord& w = win_current();
  const BorderSet* set = border_set_for(w.border);
  if (set == nullptr) return;
  keeping_out_pos([&] {
    const int r = w.row + row;
    scr_fill(r, w.col, 1, 1, w.border_attr, piece(set, BORDER_LEFT_TEE));
    // The tees take one column at each end, so a window 20 wide gets 18 line pieces.
    scr_fill(r, w.col + 1, 1, w.width - 2, w.border_attr,
             piece(set, BORDER_HLINE));
    scr_fill(r, w.right, 1, 1, w.border_attr, piece(set, BORDER_RIGHT_TEE));
  });
}

void win_vdivider(int col) {
  const WindowRecord& w = win_current();
  const BorderSet* set = border_set_for(w.border);
  if (set == nullptr) return;
  keeping_out_pos([&] {
    const int c = w.col + col;
    scr_fill(w.row, c, 1, 1, w.border_attr, piece(set, BORDER_TOP_TEE));
    // The line fills just the inner rows, as the tees replace the top and bottom frame cells in
    // column c.
    scr_fill(w.inner_row, c, w.inner_height, 1, w.border_attr,
             piece(set, BORDER_VLINE));
    scr_fill(w.bottom, c, 1, 1, w.border_attr, piece(set, BORDER_BOTTOM_TEE));
  });
}

void win_frame_char(int row, int col, int index) {
  const WindowRecord& w = win_current();
  const BorderSet* set = border_set_for(w.border);
  if (set == nullptr || !valid_index(index)) return;
  keeping_out_pos([&] {
    scr_fill(w.row + row, w.col + col, 1, 1, w.border_attr, piece(set, index));
  });
}

void win_hline(int row, int col, int length) {
  const WindowRecord& w = win_current();
  const BorderSet* set = border_set_for(w.line_style);
  if (set == nullptr) return;
  keeping_out_pos([&] {
    // Row and column 1 are the first inner cells, hence the - 1: with the inner area at (6, 11),
    // (2, 3) starts at (7, 13). The length is passed on uncut, so the caller keeps it inside.
    scr_fill(w.inner_row + row - 1, w.inner_col + col - 1, 1, length,
             w.text_attr, piece(set, BORDER_HLINE));
  });
}

void win_vline(int row, int col, int length) {
  const WindowRecord& w = win_current();
  const BorderSet* set = border_set_for(w.line_style);
  if (set == nullptr) return;
  keeping_out_pos([&] {
    scr_fill(w.inner_row + row - 1, w.inner_col + col - 1, length, 1,
             w.text_attr, piece(set, BORDER_VLINE));
  });
}

// Each fill overwrites its cell, so a joining piece goes in after the lines that meet there.
void win_line_char(int row, int col, int index) {
  const WindowRecord& w = win_current();
  const BorderSet* set = border_set_for(w.line_style);
  if (set == nullptr || !valid_index(index)) return;
  keeping_out_pos([&] {
    scr_fill(w.inner_row + row - 1, w.inner_col + col - 1, 1, 1, w.text_attr,
             piece(set, index));
  });
}
