// Rectangle fills: one character and attribute, the character only (bit 15)
// or the attribute only, row by row across the active context.
#include "windows/screen.h"
#include "windows/screen_access.h"

namespace {

// Halving the free space and doubling it for two-byte cells cancel out, so the sum is already a
// byte offset. For columns 1 to 80 and width 10 it is 70, column 36; width 11 gives 69, made even
// as 68, column 35, with the spare column on the right.
int32_t centred_start(int row, int left, int right, int width) {
  return scr_offset(row, 1) + ((left + right - 1 - width) & ~1);
}

}  // namespace

void scr_write_fill(int32_t start, int rows, int cols, uint16_t attr,
                    uint8_t ch, bool attrs_only) {
  if (rows <= 0 || cols <= 0) return;
  const ScreenContext& ctx = win_sys().active;
  const bool chars_only = (attr & 0x8000) != 0;
  // Nothing would be left to write; like an empty rectangle, this leaves the output position
  // alone.
  if (attrs_only && chars_only) return;
  const uint8_t a = uint8_t(attr);
  const bool snow = ctx.snow == 1;
  const int32_t stride = int32_t(ctx.cols) * 2;
  int32_t row_start = start;
  for (int r = 0; r < rows; ++r, row_start += stride) {
    // A vertical retrace covers the rest of the row, except for
    // character-only fills, which wait for every cell.
    bool burst = false;
    for (int c = 0; c < cols; ++c) {
      uint8_t* cell = scr_cell(row_start + c * 2);
      // Skipping comes before interrupts go off, so a cell outside the buffer cannot leave them
      // disabled.
      if (cell == nullptr) continue;
      if (snow && !burst) {
        pc_cli();
        // Once a burst starts, interrupts stay off and the waits stop until the row ends, where a
        // single pc_sti matches the last pc_cli.
        if (snow_wait_retrace() && !chars_only) burst = true;
      }
      if (attrs_only) {
        cell[1] = a;
      } else {
        cell[0] = ch;
        if (!chars_only) cell[1] = a;
      }
      if (snow && !burst) pc_sti();
    }
    if (burst) pc_sti();
  }
  // The loop has stepped one row too far, hence the subtraction. Filling 2 x 3 cells from offset 0
  // with a stride of 160 ends at 320 - 160 + 6 = 166. Skipped cells count too.
  scr_end_at(row_start - stride + cols * 2);
}

void scr_fill(int row, int col, int rows, int cols, uint16_t attr, uint8_t ch) {
  scr_write_fill(scr_offset(row, col), rows, cols, attr, ch, false);
}

void scr_attr_fill(int row, int col, int rows, int cols, uint16_t attr) {
  scr_write_fill(scr_offset(row, col), rows, cols, attr, 0, true);
}

void scr_fill_centered(int row, int left, int right, int rows, int cols,
                       uint16_t attr, uint8_t ch) {
  scr_write_fill(centred_start(row, left, right, cols), rows, cols, attr, ch,
                 false);
}

void scr_attr_fill_centered(int row, int left, int right, int rows, int cols,
                            uint16_t attr) {
  scr_write_fill(centred_start(row, left, right, cols), rows, cols, attr, 0,
                 true);
}

void scr_fill_next(int rows, int cols, uint16_t attr, uint8_t ch) {
  // A second call continues to the right of the last row filled, not below the block.
  scr_write_fill(win_sys().active.out_pos, rows, cols, attr, ch, false);
}

void scr_attr_fill_next(int rows, int cols, uint16_t attr) {
  scr_write_fill(win_sys().active.out_pos, rows, cols, attr, 0, true);
}
