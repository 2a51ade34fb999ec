// Bringing a covered window to the front. Where windows above cover it,
// its image lies in their save buffers; those cells are exchanged so that
// each window's save buffer still holds what lies under it.
#include <algorithm>
#include <cstring>

#include "windows/fatal.h"
#include "windows/screen.h"
#include "windows/screen_access.h"
#include "windows/window_stack.h"

uint32_t win_save_offset(const WindowRecord& w, int row, int col) {
  return uint32_t(((row - w.row) * w.save_width + (col - w.save_col)) * 2);
}

uint8_t* win_owner_map(int slot) {
  const WindowSystem& s = win_sys();
  const WindowRecord& w = s.slots[slot];
  const size_t cells = size_t(w.save_height) * w.save_width;
  auto* map = static_cast<uint8_t*>(pc_near_alloc(cells == 0 ? 1 : cells));
  if (map == nullptr) win_fatal(FATAL_HEAP);
  std::memset(map, slot, cells);
  // From the top down, so that the lowest window above a cell marks it.
  for (int k = s.count; k > slot; --k) {
    const WindowRecord& a = s.slots[k];
    const int top = std::max(a.row, w.row);
    const int bottom = std::min(a.row + a.save_height, w.row + w.save_height);
    const int left = std::max(a.save_col, w.save_col);
    const int right =
        std::min(a.save_col + a.save_width, w.save_col + w.save_width);
    for (int r = top; r < bottom; ++r)
      for (int c = left; c < right; ++c)
        map[win_save_offset(w, r, c) / 2] = uint8_t(k);
  }
  return map;
}

void win_raise(uint16_t id) {
  WindowSystem& s = win_sys();
  win_leave();
  const int slot = win_find(id);
  if (slot >= WIN_SLOTS) return;
  if (slot >= s.top_free) {
    win_show(id);
    return;
  }
  if (s.slots[slot].flags & WIN_NO_RAISE) return;
  win_select(slot);
  WindowRecord& w = s.current_window;
  if ((w.flags & WIN_PERMANENT) || slot == s.count) {
    win_activate();
    return;
  }

  // The block starts as the screen and ends as the window's image; the
  // save buffer ends as what is seen now around it.
  const FarPtr block = win_alloc(w.save_size);
  scr_save_rect(w.row, w.save_col, w.save_height, w.save_width, block);
  uint8_t* map = win_owner_map(slot);
  for (int r = 0; r < w.save_height; ++r)
    for (int c = 0; c < w.save_width; ++c) {
      const uint32_t at = uint32_t((r * w.save_width + c) * 2);
      const int owner = map[at / 2];
      if (owner == slot) continue;
      const WindowRecord& above = s.slots[owner];
      uint8_t* under_above = far_byte(
          above.save_buffer, win_save_offset(above, w.row + r, w.save_col + c));
      uint8_t* seen = far_byte(block, at);
      uint8_t* background = far_byte(w.save_buffer, at);
      uint8_t image[2];
      std::memcpy(image, under_above, 2);
      std::memcpy(under_above, background, 2);
      std::memcpy(background, seen, 2);
      std::memcpy(seen, image, 2);
    }
  pc_near_free(map);

  if (w.flags & WIN_EXPLODE) win_explode();
  scr_restore_rect(w.row, w.save_col, w.save_height, w.save_width, block);
  pc_far_free(block);

  const WindowRecord raised = w;
  for (int i = slot; i < s.count; ++i) s.slots[i] = s.slots[i + 1];
  s.slots[s.count] = raised;
  s.current = s.count;
  if (win_is_view(raised)) {
    win_store();
    vs_show_view(s.count);
    win_select(s.count);
  }
  win_store();
  win_activate();
}
