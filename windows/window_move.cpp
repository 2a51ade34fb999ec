// Moving the top window, and resizing and zooming the top view window,
// inside the screen bounds. A move is composed in a memory block covering
// the old and the new place, and copied to the screen in one pass.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "windows/screen.h"
#include "windows/screen_access.h"
#include "windows/window_stack.h"

namespace {

// A requested step, cut so that it goes no further than allowed (lo below
// zero, hi above) and never turns round.
int clip_step(int step, int lo, int hi) {
  if (step < 0) return std::max(step, std::min(lo, 0));
  if (step > 0) return std::min(step, std::max(hi, 0));
  return 0;
}

int clip_size(int step, int lo, int hi) {
  return std::max(std::min(step, hi), lo);
}

bool inside(const CellRect& r, int row, int col) {
  return row >= r.row && row < r.row + r.rows && col >= r.col &&
         col < r.col + r.cols;
}

// Whether screen cell (row, col) shows the window or its shadow; the other
// cells of its save area show what lies under it.
bool shows_window(const WindowRecord& w, int row, int col) {
  if (inside(CellRect{w.row, w.col, w.height, w.width}, row, col)) return true;
  CellRect strips[2];
  const int n = win_shadow_strips(w, strips);
  for (int i = 0; i < n; ++i)
    if (inside(strips[i], row, col)) return true;
  return false;
}

// A block of screen cells in memory, with the screen cell at its top left.
struct WorkArea {
  FarPtr block;
  int top, left, cols;

  uint8_t* cell(int row, int col) const {
    return far_byte(block, uint32_t(((row - top) * cols + col - left) * 2));
  }
};

void exchange_cell(uint8_t* a, uint8_t* b) { std::swap_ranges(a, a + 2, b); }

// Moves the window from old to w inside the work area, through its save
// buffer: the old place and the buffer exchange their cells (the background
// goes back, the image and shadow into the buffer), then the new place and
// the buffer exchange theirs. The save area's cells beside the shadow show
// the background: at the new place the buffer only takes them.
void move_in_work_area(const WorkArea& work, const WindowRecord& old,
                       const WindowRecord& w) {
  for (int r = old.row; r < old.row + old.save_height; ++r)
    for (int c = old.save_col; c < old.save_col + old.save_width; ++c)
      exchange_cell(work.cell(r, c),
                    far_byte(w.save_buffer, win_save_offset(old, r, c)));
  for (int r = w.row; r < w.row + w.save_height; ++r)
    for (int c = w.save_col; c < w.save_col + w.save_width; ++c) {
      uint8_t* saved = far_byte(w.save_buffer, win_save_offset(w, r, c));
      if (shows_window(w, r, c))
        exchange_cell(work.cell(r, c), saved);
      else
        std::memcpy(saved, work.cell(r, c), 2);
    }
}

// The view of the working view window again, its origin kept inside.
void show_view_again() {
  WindowSystem& s = win_sys();
  win_store();
  vs_clip_origin(s.current);
  vs_show_view(s.current);
  win_select(s.current);
}

}  // namespace

void win_move(int16_t drow16, int16_t dcol16) {
  WindowSystem& s = win_sys();
  win_select_top();
  WindowRecord& w = s.current_window;
  if (w.flags & (WIN_FIXED | WIN_PERMANENT)) {
    win_activate();
    return;
  }
  const ScreenBounds& b = s.bounds;
  const int drow =
      clip_step(drow16, b.top - w.row, b.bottom - (w.row + w.save_height - 1));
  const int dcol = clip_step(dcol16, b.left - w.save_col,
                             b.right - (w.save_col + w.save_width - 1));
  if (drow == 0 && dcol == 0) {
    win_activate();
    return;
  }

  const WindowRecord old = w;
  win_set_geometry(w, uint8_t(w.row + drow), uint8_t(w.col + dcol), w.height,
                   w.width);
  const int top = std::min(old.row, w.row);
  const int left = std::min(old.save_col, w.save_col);
  const int rows = std::abs(drow) + w.save_height;
  const int cols = std::abs(dcol) + w.save_width;

  // The new picture is composed in the work area alone and copied to the
  // screen in one pass.
  const WorkArea work{win_alloc(uint32_t(rows * cols * 2)), top, left, cols};
  scr_save_rect(top, left, rows, cols, work.block);
  move_in_work_area(work, old, w);
  scr_restore_rect(top, left, rows, cols, work.block);
  pc_far_free(work.block);

  // The output position moves with the window.
  const int32_t moved =
      int32_t(w.screen.out_pos) + (drow * s.active.cols + dcol) * 2;
  w.screen.out_pos = uint16_t(std::clamp<int32_t>(moved, 0, s.active.size));
  win_store();
  win_activate();
}

void win_resize(int16_t drows16, int16_t dcols16) {
  WindowSystem& s = win_sys();
  win_select_top();
  WindowRecord& w = s.current_window;
  if (!win_is_view(w) || (w.flags & (WIN_FIXED | WIN_PERMANENT))) {
    win_activate();
    return;
  }
  const WindowRecord& vs = s.partner;
  const ScreenBounds& b = s.bounds;
  const int drows = clip_size(drows16, 3 - w.height,
                              std::min(b.bottom - (w.row + w.save_height - 1),
                                       vs.height - w.inner_height));
  const int dcols =
      clip_size(dcols16, 3 - w.width,
                std::min(b.right - (w.save_col + w.save_width - 1),
                         vs.width - w.inner_width));
  if (drows == 0 && dcols == 0) {
    win_activate();
    return;
  }

  // Put the background back, then take the new one: what stays covered
  // comes from the old buffer, the newly covered cells from the screen.
  scr_restore_rect(w.row, w.save_col, w.save_height, w.save_width,
                   w.save_buffer);
  pc_far_free(w.save_buffer);
  const uint8_t height = uint8_t(w.height + drows);
  const uint8_t width = uint8_t(w.width + dcols);
  win_set_save_area(w, height, width);
  win_set_geometry(w, w.row, w.col, height, width);
  w.save_buffer = win_alloc(w.save_size);
  scr_save_rect(w.row, w.save_col, w.save_height, w.save_width, w.save_buffer);

  const uint16_t out = s.active.out_pos;
  win_draw_frame(w.row, w.col, w.height, w.width, false);
  win_draw_shadow();
  s.active.out_pos = out;
  show_view_again();
  win_activate();
}

void win_zoom() {
  WindowSystem& s = win_sys();
  win_select_top();
  if (!win_is_view(s.current_window)) {
    win_activate();
    return;
  }
  const WindowRecord& w = s.current_window;
  const WindowRecord& vs = s.partner;
  const ScreenBounds& b = s.bounds;
  const int rows = std::min(b.bottom - b.top + 1,
                            vs.height + w.save_height - w.inner_height);
  const int cols =
      std::min(b.right - b.left + 1, vs.width + w.save_width - w.inner_width);
  ZoomMemory& z = s.zoom;
  if (w.save_height == rows && w.save_width == cols && w.id == z.id &&
      z.zoomed) {
    win_resize(int16_t(z.height - w.height), int16_t(z.width - w.width));
    win_move(int16_t(z.row - s.current_window.row),
             int16_t(z.col - s.current_window.col));
    z.zoomed = false;
  } else {
    z = ZoomMemory{w.row, w.col, w.height, w.width, w.id, true};
    const ScreenContext screen = win_screen_context();
    win_move(int16_t((screen.rows - rows) / 2 + 1 - w.row),
             int16_t((screen.cols - cols) / 2 + 1 - w.save_col));
    s.partner.home_row = 1;
    s.partner.home_col = 1;
    win_resize(255, 255);
  }
  show_view_again();
  win_activate();
}
