// Changing a window's frame in place. Only the cells that still show a
// piece of the old set change, so titles written into the frame stay.
#include <initializer_list>

#include "windows/screen_access.h"
#include "windows/window_stack.h"

namespace {

struct Sets {
  const BorderSet* from;
  const BorderSet* to;
  uint16_t attr;
};

// The cell at (row, col) of the active context takes the new set's piece
// when it shows the old set's piece, for the first of pieces that does.
void replace(const Sets& sets, int row, int col,
             std::initializer_list<uint8_t> pieces) {
  uint8_t* cell = scr_cell(scr_offset(row, col));
  if (cell == nullptr) return;
  const bool chars_only = (sets.attr & 0x8000) != 0;
  for (uint8_t piece : pieces) {
    bool hit = false;
    snow_access([&] {
      hit = cell[0] == sets.from->ch[piece] &&
            (chars_only || cell[1] == uint8_t(sets.attr));
    });
    if (!hit) continue;
    snow_access([&] { cell[0] = sets.to->ch[piece]; });
    return;
  }
}

void replace_top(const Sets& sets, int row, int left, int right) {
  for (int c = left; c <= right; ++c)
    replace(sets, row, c, {BORDER_TOP, BORDER_TOP_TEE});
}

void replace_bottom(const Sets& sets, int row, int left, int right) {
  for (int c = left; c <= right; ++c)
    replace(sets, row, c, {BORDER_BOTTOM, BORDER_BOTTOM_TEE});
}

void replace_frame(const Sets& sets, const WindowRecord& w) {
  replace_top(sets, w.row, w.col + 1, w.right - 1);
  replace_bottom(sets, w.bottom, w.col + 1, w.right - 1);
  replace(sets, w.row, w.col, {BORDER_TOP_LEFT});
  replace(sets, w.row, w.right, {BORDER_TOP_RIGHT});
  replace(sets, w.bottom, w.col, {BORDER_BOTTOM_LEFT});
  replace(sets, w.bottom, w.right, {BORDER_BOTTOM_RIGHT});
  for (int r = w.row + 1; r < w.bottom; ++r) {
    replace(sets, r, w.col, {BORDER_LEFT, BORDER_LEFT_TEE});
    replace(sets, r, w.right, {BORDER_RIGHT, BORDER_RIGHT_TEE});
  }
}

// Frame operations work on an on-screen window.
void select_screen_window() {
  if (!(win_sys().current_window.flags & WIN_KIND_SCREEN)) win_select_top();
}

}  // namespace

void win_set_border(uint16_t border) {
  WindowSystem& s = win_sys();
  select_screen_window();
  WindowRecord& w = s.current_window;
  const BorderSet* from = border_set_for(w.border);
  const BorderSet* to = border_set_for(border);
  if (w.frame_border == BORDER_NONE || from == nullptr || to == nullptr) {
    win_activate();
    return;
  }
  const Sets sets{from, to, w.border_attr};
  replace_frame(sets, w);
  if (win_is_view(w)) {
    // The title rows of the virtual screen, below its contents.
    WindowRecord& vs = s.partner;
    const ScreenContext screen = s.active;
    s.active = vs.screen;
    replace_top(sets, vs.height + 1, 1, vs.width);
    replace_bottom(sets, vs.height + 2, 1, vs.width);
    s.active = screen;
  }
  w.border = border;
  win_store();
  win_activate();
}

void win_redraw_border() {
  WindowSystem& s = win_sys();
  select_screen_window();
  WindowRecord& w = s.current_window;
  if (w.frame_border != BORDER_NONE) {
    w.border = w.frame_border;
    const uint16_t out = s.active.out_pos;
    win_draw_frame(w.row, w.col, w.height, w.width, false);
    s.active.out_pos = out;
    win_store();
  }
  win_activate();
}
