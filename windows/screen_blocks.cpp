// Rectangles of cells between the active context and memory, and scrolling
// of rectangles inside the context.
#include <cstring>

#include "windows/screen.h"
#include "windows/screen_access.h"

namespace {

// Copies a rectangle between the context and a buffer whose rows are
// bwidth cells long, the rectangle at (brow, bcol) of it.
void copy_rect(int row, int col, int rows, int cols, int brow, int bcol,
               int bwidth, FarPtr buffer, bool to_screen) {
  if (rows <= 0 || cols <= 0) return;
  const int32_t stride = int32_t(win_sys().active.cols) * 2;
  int32_t screen_row = scr_offset(row, col);
  int32_t buffer_row = (int32_t(brow - 1) * bwidth + (bcol - 1)) * 2;
  for (int r = 0; r < rows;
       ++r, screen_row += stride, buffer_row += int32_t(bwidth) * 2) {
    for (int c = 0; c < cols; ++c) {
      uint8_t* cell = scr_cell(screen_row + c * 2);
      const int32_t at = buffer_row + c * 2;
      if (cell == nullptr || at < 0) continue;
      uint8_t* mem = far_byte(buffer, uint32_t(at));
      snow_access([&] {
        if (to_screen)
          std::memcpy(cell, mem, 2);
        else
          std::memcpy(mem, cell, 2);
      });
    }
  }
  // Restoring writes the context, so it ends past its last cell as every
  // writer does; saving only reads it.
  if (to_screen) scr_end_at(scr_offset(row + rows - 1, col + cols - 1) + 2);
}

// One cell moved inside the context. The faster processors read and write
// within one retrace; the 8086 and 80186 need one for each access.
void move_cell(int32_t from, int32_t to) {
  uint8_t* src = scr_cell(from);
  uint8_t* dst = scr_cell(to);
  if (src == nullptr || dst == nullptr) return;
  WindowSystem& s = win_sys();
  if (s.active.snow != 1 || s.video.cpu_class >= 2) {
    snow_access([&] { std::memcpy(dst, src, 2); });
    return;
  }
  uint8_t cell[2];
  snow_access([&] { std::memcpy(cell, src, 2); });
  snow_access([&] { std::memcpy(dst, cell, 2); });
}

void move_row(int32_t from, int32_t to, int cols) {
  for (int c = 0; c < cols; ++c) move_cell(from + c * 2, to + c * 2);
}

void blank_row(int32_t start, int cols, uint16_t attr) {
  scr_write_fill(start, 1, cols, attr, 0x20, false);
  scr_end_at(start);
}

}  // namespace

void scr_save_rect(int row, int col, int rows, int cols, FarPtr buffer) {
  copy_rect(row, col, rows, cols, 1, 1, cols, buffer, false);
}

void scr_restore_rect(int row, int col, int rows, int cols, FarPtr buffer) {
  copy_rect(row, col, rows, cols, 1, 1, cols, buffer, true);
}

void scr_save_rect_into(int row, int col, int rows, int cols, int brow,
                        int bcol, int bwidth, FarPtr buffer) {
  copy_rect(row, col, rows, cols, brow, bcol, bwidth, buffer, false);
}

void scr_restore_rect_from(int row, int col, int rows, int cols, int brow,
                           int bcol, int bwidth, FarPtr buffer) {
  copy_rect(row, col, rows, cols, brow, bcol, bwidth, buffer, true);
}

void scr_scroll_up(int row, int col, int rows, int cols, uint16_t attr) {
  if (rows <= 0 || cols <= 0) return;
  const int32_t stride = int32_t(win_sys().active.cols) * 2;
  const int32_t top = scr_offset(row, col);
  for (int r = 0; r < rows - 1; ++r)
    move_row(top + (r + 1) * stride, top + r * stride, cols);
  blank_row(top + (rows - 1) * stride, cols, attr);
}

void scr_scroll_down(int row, int col, int rows, int cols, uint16_t attr) {
  if (rows <= 0 || cols <= 0) return;
  const int32_t stride = int32_t(win_sys().active.cols) * 2;
  const int32_t top = scr_offset(row, col);
  for (int r = rows - 1; r > 0; --r)
    move_row(top + (r - 1) * stride, top + r * stride, cols);
  blank_row(top, cols, attr);
}
