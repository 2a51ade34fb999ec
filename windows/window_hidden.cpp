// Hidden windows: built in a memory block of their own, kept in the slots
// above the stack (the most recently hidden in the lowest), and moved
// between there and the top of the stack by win_hide and win_show.
#include <cstring>

#include "windows/fatal.h"
#include "windows/screen.h"
#include "windows/screen_access.h"
#include "windows/window_stack.h"

namespace {

void copy_block(FarPtr to, FarPtr from, uint32_t bytes) {
  std::memmove(far_byte(to, 0), far_byte(from, 0), bytes);
}

}  // namespace

// The buffer acts as a small screen of the window's own size, so coordinates in it start at (1,
// 1).
ScreenContext win_hidden_context(const WindowRecord& w) {
  return ScreenContext{w.save_buffer, 0, w.save_size, w.height, w.width, 0};
}

// Slots between count and top_free are free and are skipped. WIN_SLOTS means not found; of several
// stacked windows with one id, the topmost wins.
int win_find(uint16_t id) {
  const WindowSystem& s = win_sys();
  for (int slot = s.count; slot >= 0; --slot)
    if (s.slots[slot].id == id) return slot;
  for (int slot = s.top_free; slot < WIN_SLOTS; ++slot)
    if (s.slots[slot].id == id) return slot;
  return WIN_SLOTS;
}

void win_select_hidden(uint16_t id) {
  WindowSystem& s = win_sys();
  const int slot = win_find(id);
  if (slot >= WIN_SLOTS || !(s.slots[slot].flags & WIN_HIDDEN))
    win_fatal(FATAL_NO_HIDDEN);
  win_leave();
  win_select(slot);
  win_activate();
}

void win_top() {
  win_select_top();
  win_activate();
}

void win_hide() {
  WindowSystem& s = win_sys();
  win_select_top();
  WindowRecord& w = s.current_window;
  if (w.flags & (WIN_NO_HIDE | WIN_PERMANENT)) {
    win_activate();
    return;
  }
  // The window's image takes the place of its background in the buffer.
  const FarPtr image = win_alloc(w.save_size);
  scr_save_rect(w.row, w.col, w.height, w.width, image);
  scr_restore_rect(w.row, w.save_col, w.save_height, w.save_width,
                   w.save_buffer);
  copy_block(w.save_buffer, image, uint32_t(w.height) * w.width * 2);
  pc_far_free(image);

  // win_show returns the window to this place; inside the buffer its corner is (1, 1).
  w.home_row = w.row;
  w.home_col = w.col;
  w.flags =
      uint16_t((w.flags & WIN_OPTION_MASK) | WIN_KIND_HIDDEN | WIN_HIDDEN);
  win_set_geometry(w, 1, 1, w.height, w.width);
  if (win_is_view(w)) s.partner.flags |= WIN_HIDDEN;
  s.active = win_hidden_context(w);
  out_goto(w.inner_row, w.inner_col);
  w.screen = s.active;

  // With one stacked window and none hidden, count goes from 1 to 0 and top_free from 6 to 5, so
  // the record moves to slot 5. It must be stored before win_select picks the new top.
  --s.top_free;
  --s.count;
  s.current = s.top_free;
  win_store();
  win_select(s.count);
  win_activate();
}

void win_show(uint16_t id) {
  WindowSystem& s = win_sys();
  const int slot = win_find(id);
  if (slot < s.top_free || slot >= WIN_SLOTS) return;
  const FarPtr background = win_alloc(s.slots[slot].save_size);
  win_leave();
  win_select(slot);
  // Closes the gap from the high end down, so no record is overwritten before it is copied.
  // Showing slot 5 with top_free 3 moves slot 4 to 5 and 3 to 4.
  for (int i = slot; i > s.top_free; --i) s.slots[i] = s.slots[i - 1];
  ++s.top_free;
  ++s.count;
  s.current = s.count;

  WindowRecord& w = s.current_window;
  w.flags =
      uint16_t((w.flags & WIN_OPTION_MASK & ~WIN_HIDDEN) | WIN_KIND_SCREEN);
  win_set_geometry(w, w.home_row, w.home_col, w.height, w.width);
  if (win_is_view(w)) s.partner.flags &= uint16_t(~WIN_HIDDEN);
  s.active = win_screen_context();
  out_goto(w.inner_row, w.inner_col);
  w.screen = s.active;

  // The background must be saved before anything is drawn, and save_buffer may take it only after
  // the image in it has reached the screen.
  scr_save_rect(w.row, w.save_col, w.save_height, w.save_width, background);
  if (w.flags & WIN_EXPLODE) win_explode();
  scr_restore_rect(w.row, w.col, w.height, w.width, w.save_buffer);
  win_draw_shadow();
  copy_block(w.save_buffer, background, w.save_size);
  pc_far_free(background);
  // Drawing may have moved the output position; this returns it to the inner corner recorded
  // above.
  s.active.out_pos = w.screen.out_pos;

  win_store();
  win_activate();
}
