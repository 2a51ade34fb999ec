// Moving the top window, and resizing and zooming the top view window,
// inside the screen bounds. A move is composed in a memory block covering
// the old and the new place, and copied to the screen in one pass.
#include <algorithm>
#include <cstdlib>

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

// The shadow of the working window as if it stood at (row, col).
void draw_shadow_at(int row, int col) {
  WindowRecord& w = win_sys().cur;
  const WindowRecord kept = w;
  win_set_geometry(w, uint8_t(row), uint8_t(col), w.height, w.width);
  win_draw_shadow();
  w = kept;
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
  WindowRecord& w = s.cur;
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

  const ScreenContext screen = s.active;
  const FarPtr work = win_alloc(uint32_t(rows * cols * 2));
  const FarPtr image = win_alloc(uint32_t(w.height * w.width * 2));
  scr_save_rect(top, left, rows, cols, work);
  s.active = ScreenContext{
      work, 0, uint16_t(rows * cols * 2), uint8_t(rows), uint8_t(cols), 0};
  const int r0 = old.row - top + 1, r1 = w.row - top + 1;
  scr_save_rect(r0, old.col - left + 1, w.height, w.width, image);
  scr_restore_rect(r0, old.save_col - left + 1, w.save_height, w.save_width,
                   w.save_buffer);
  scr_save_rect(r1, w.save_col - left + 1, w.save_height, w.save_width,
                w.save_buffer);
  scr_restore_rect(r1, w.col - left + 1, w.height, w.width, image);
  draw_shadow_at(r1, w.col - left + 1);
  s.active = screen;
  scr_restore_rect(top, left, rows, cols, work);
  pc_far_free(image);
  pc_far_free(work);

  // The output position moves with the window.
  const int32_t moved =
      int32_t(w.screen.out_pos) + (drow * screen.cols + dcol) * 2;
  w.screen.out_pos = uint16_t(std::clamp<int32_t>(moved, 0, screen.size));
  win_store();
  win_activate();
}

void win_resize(int16_t drows16, int16_t dcols16) {
  WindowSystem& s = win_sys();
  win_select_top();
  WindowRecord& w = s.cur;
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
  if (!win_is_view(s.cur)) {
    win_activate();
    return;
  }
  const WindowRecord& w = s.cur;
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
    win_move(int16_t(z.row - s.cur.row), int16_t(z.col - s.cur.col));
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
