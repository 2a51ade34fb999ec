// Titles in a window's top or bottom frame row, and putting the frame line
// back over them.
#include <cstring>

#include "windows/screen.h"
#include "windows/screen_access.h"
#include "windows/window_ops.h"

namespace {

// A virtual screen keeps its view's frame rows below its own rows.
int edge_row(const WindowRecord& w, uint16_t edge) {
  if (win_is_vscreen(w))
    return edge == WIN_EDGE_BOTTOM ? w.height + 2 : w.height + 1;
  return edge == WIN_EDGE_BOTTOM ? w.bottom : w.row;
}

}  // namespace

void win_title(uint16_t edge, uint16_t align, uint16_t attr, const char* text) {
  WindowSystem& s = win_sys();
  const WindowRecord& w = s.current_window;
  const uint16_t saved = s.active.out_pos;

  // The cut is made in a copy; the caller's text stays as it is.
  char shown[256];
  int limit = w.inner_width - 2 * title_margin;
  if (limit < 0) limit = 0;
  size_t len = std::strlen(text);
  if (len > size_t(limit)) len = size_t(limit);
  if (len >= sizeof shown) len = sizeof shown - 1;
  std::memcpy(shown, text, len);
  shown[len] = 0;

  const int row = edge_row(w, edge);
  if (align == WIN_ALIGN_LEFT)
    scr_print_at(row, w.inner_col + title_margin, attr, shown);
  else if (align == WIN_ALIGN_RIGHT)
    scr_print_at(row, w.inner_right - title_margin - int(len) - 1, attr, shown);
  else
    scr_print_centered(row, w.inner_col, w.inner_right, attr, shown);

  s.active.out_pos = saved;
}

void win_clear_title(uint16_t edge) {
  WindowSystem& s = win_sys();
  const WindowRecord& w = s.current_window;
  const uint16_t saved = s.active.out_pos;
  const BorderSet* set = border_set_for(w.frame_border);
  uint8_t ch = 0x20;
  if (set != nullptr)
    ch = set->ch[edge == WIN_EDGE_BOTTOM ? BORDER_BOTTOM : BORDER_TOP];
  scr_fill(edge_row(w, edge), w.inner_col, 1, w.inner_width, w.border_attr, ch);
  s.active.out_pos = saved;
}
