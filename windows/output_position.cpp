// The output position: the byte offset of the next cell the "next" writers
// use, kept even, in the active context.
#include <algorithm>

#include "windows/screen.h"
#include "windows/screen_access.h"

namespace {

// Clearing the low bit keeps the position on a character byte. The cast then wraps instead of
// clamping: moving one cell back from 0 gives -2, stored as 65534.
void set_out(int32_t off) { win_sys().active.out_pos = uint16_t(off & ~1); }

int out_cell() { return win_sys().active.out_pos / 2; }

// Avoids a division by zero in out_row and out_col when the context has no columns.
int context_cols() {
  const int cols = win_sys().active.cols;
  return cols == 0 ? 1 : cols;
}

}  // namespace

// The upper limit is the size itself, so a write to the last cell can leave the position one past
// it.
void scr_end_at(int32_t end) {
  const ScreenContext& ctx = win_sys().active;
  set_out(std::clamp<int32_t>(end, 0, ctx.size));
}

void out_goto(int row, int col) { set_out(scr_offset(row, col)); }

// Column steps may cross row ends: (1, -3) on 80 columns adds 154 bytes.
void out_move(int drows, int dcols) {
  set_out(int32_t(win_sys().active.out_pos) +
          (int32_t(drows) * win_sys().active.cols + dcols) * 2);
}

int out_row() { return out_cell() / context_cols() + 1; }

int out_col() { return out_cell() % context_cols() + 1; }

void out_newline() { out_goto(out_row() + 1, 1); }

// The BIOS keeps one word per page, column in the low byte and row in the high byte, both counted
// from 0.
void out_from_cursor() {
  const uint16_t page = win_sys().video.page;
  const uint8_t col = pc_peekb(BDA_SEG, uint16_t(BDA_CURSOR_POS + page * 2));
  const uint8_t row =
      pc_peekb(BDA_SEG, uint16_t(BDA_CURSOR_POS + page * 2 + 1));
  out_goto(row + 1, col + 1);
}
