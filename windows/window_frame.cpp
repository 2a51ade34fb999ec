// Drawing a window: its frame and inside, the growing frame of the opening
// animation, and the shadow.
#include <algorithm>

#include "windows/screen.h"
#include "windows/screen_access.h"

namespace {

void put(int row, int col, uint16_t attr, uint8_t ch) {
  scr_fill(row, col, 1, 1, attr, ch);
}

}  // namespace

// The rectangle comes from the arguments, not the window record, so win_explode can pass each
// growing size; border and attributes are the current window's. With fill false the inside keeps
// its cells.
void win_draw_frame(int row, int col, int height, int width, bool fill) {
  const WindowRecord& w = win_sys().current_window;
  if (w.border != BORDER_NONE) {
    const BorderSet* set = border_set_for(w.border);
    if (set != nullptr) {
      const uint16_t a = w.border_attr;
      const int bottom = row + height - 1, right = col + width - 1;
      put(row, col, a, set->ch[BORDER_TOP_LEFT]);
      scr_fill(row, col + 1, 1, width - 2, a, set->ch[BORDER_TOP]);
      put(row, right, a, set->ch[BORDER_TOP_RIGHT]);
      scr_fill(row + 1, col, height - 2, 1, a, set->ch[BORDER_LEFT]);
      scr_fill(row + 1, right, height - 2, 1, a, set->ch[BORDER_RIGHT]);
      put(bottom, col, a, set->ch[BORDER_BOTTOM_LEFT]);
      scr_fill(bottom, col + 1, 1, width - 2, a, set->ch[BORDER_BOTTOM]);
      put(bottom, right, a, set->ch[BORDER_BOTTOM_RIGHT]);
    }
    // The inside shrinks even when border_set_for finds no set; the outer ring of cells is then
    // left as it was.
    ++row;
    ++col;
    height -= 2;
    width -= 2;
  }
  if (fill) scr_fill(row, col, height, width, w.text_attr, 0x20);
}

// Sizes and origin are clamped, so the last pass draws the full window. A 12 x 40 window at (5,
// 10) gets step min(40 / 12 + 1, 4) = 4: the first pass draws 2 x 8 at (9, 25), the sixth 12 x 40.
void win_explode() {
  const WindowSystem& s = win_sys();
  const WindowRecord& w = s.current_window;
  const int row = w.row, col = w.col, height = w.height, width = w.width;
  int r = row + height / 2 - 1;
  int c = col + width / 2 - 1;
  int h = 0, wd = 0;
  const int step = height == 0 ? 4 : std::min(width / height + 1, 4);
  do {
    r = std::max(r - 1, row);
    c = std::max(c - step, col);
    h = std::min(h + 2, height);
    wd = std::min(wd + 2 * step, width);
    if (s.video.snow == 0) pc_delay(s.explode_delay_ms);
    win_draw_frame(r, c, h, wd, true);
  } while (wd != width || h != height);
}

// For a 12 x 40 window at (5, 10), a right shadow gives rows 6 to 16 of columns 50 and 51, then
// row 17, columns 12 to 51. The right shadow wins if both bits are set.
int win_shadow_strips(const WindowRecord& w, CellRect strips[2]) {
  if (w.flags & WIN_SHADOW_RIGHT) {
    strips[0] = CellRect{w.row + 1, w.right + 1, w.height - 1, 2};
    strips[1] = CellRect{w.bottom + 1, w.col + 2, 1, w.width};
    return 2;
  }
  if (w.flags & WIN_SHADOW_LEFT) {
    strips[0] = CellRect{w.row + 1, w.col - 2, w.height - 1, 2};
    strips[1] = CellRect{w.bottom + 1, w.col - 2, 1, w.width};
    return 2;
  }
  return 0;
}

void win_draw_shadow() {
  CellRect strips[2];
  const int n = win_shadow_strips(win_sys().current_window, strips);
  for (int i = 0; i < n; ++i)
    scr_fill(strips[i].row, strips[i].col, strips[i].rows, strips[i].cols,
             shadow_attr, shadow_char);
}
