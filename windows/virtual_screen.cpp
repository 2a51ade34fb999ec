// Virtual screens: memory screens larger than the window that shows them.
// Each buffer holds the screen's rows and, below them, the text of the
// view's top and bottom frame rows; the view window shows the part that
// starts at the view origin. Where windows above cover the view, what it
// shows goes into their save buffers instead of onto the screen.
#include <algorithm>
#include <cstring>

#include "windows/cursor.h"
#include "windows/fatal.h"
#include "windows/screen.h"
#include "windows/screen_access.h"
#include "windows/window_stack.h"

namespace {

enum : uint8_t { VS_OP_ORIGIN = 1, VS_OP_MOVE, VS_OP_SHOW, VS_OP_SCROLL };

// A free entry holds the free id; a view window may carry that id as well,
// so an entry in use is told by its buffer.
bool entry_free(const WindowRecord& v) {
  return v.id == VS_FREE_ID && pc_is_null(v.save_buffer);
}

uint16_t vs_buffer_size(uint8_t rows, uint8_t cols) {
  return uint16_t((rows + 2) * cols * 2);
}

// The operations start from the virtual screen of the current view window
// or the current virtual screen itself, with everything back in its slot
// and table entry; -1 when there is none or another one is under way.
int vs_begin(uint8_t op) {
  WindowSystem& s = win_sys();
  if (s.current_window.flags & WIN_NESTED) win_close();
  if (s.vs_op != 0) return -1;
  if (!win_is_view(s.current_window) && !win_is_vscreen(s.current_window))
    return -1;
  s.vs_op = op;
  s.vs_op_flags = s.current_window.flags;
  win_leave();
  return s.current;
}

// Back to the window of the kind that was current.
void vs_end(int view_slot) {
  WindowSystem& s = win_sys();
  if (s.vs_op_flags & WIN_KIND_VIRTUAL)
    vs_select_slot(view_slot);
  else
    win_select(view_slot);
  s.vs_op = 0;
  win_activate();
}

WindowRecord& vscreen_of(int view_slot) {
  WindowSystem& s = win_sys();
  return s.vscreens[s.slots[view_slot].vscreen];
}

// The origin at (row, col), kept inside the virtual screen.
void put_origin(int view_slot, int row, int col) {
  WindowRecord& vs = vscreen_of(view_slot);
  vs.home_row = uint8_t(std::clamp(row, 1, 255));
  vs.home_col = uint8_t(std::clamp(col, 1, 255));
  vs_clip_origin(view_slot);
}

void move_origin(int view_slot, int drow, int dcol) {
  const WindowRecord& vs = vscreen_of(view_slot);
  put_origin(view_slot, vs.home_row + drow, vs.home_col + dcol);
}

// Copies one cell of the virtual screen to where the view shows it.
struct ViewWriter {
  const WindowRecord& view;
  const WindowRecord& vs;
  const uint8_t* owners;  // nullptr: the view is not covered
  int view_slot;

  void put(int row, int col, int src_row, int src_col) const {
    if (src_row < 1 || src_col < 1 || src_col > vs.screen.cols) return;
    const uint32_t from =
        uint32_t(((src_row - 1) * vs.screen.cols + src_col - 1) * 2);
    if (from + 1 >= vs.screen.size) return;
    const uint8_t* cell = far_byte(vs.screen.buffer, from);
    const int owner =
        owners ? owners[win_save_offset(view, row, col) / 2] : view_slot;
    if (owner != view_slot) {
      const WindowRecord& above = win_sys().slots[owner];
      std::memcpy(far_byte(above.save_buffer, win_save_offset(above, row, col)),
                  cell, 2);
      return;
    }
    uint8_t* to = scr_cell(scr_offset(row, col));
    if (to != nullptr) snow_access([&] { std::memcpy(to, cell, 2); });
  }
};

}  // namespace

void vs_open_for(WindowRecord& view, uint16_t text_attr, uint16_t border_attr,
                 uint16_t border) {
  WindowSystem& s = win_sys();
  const uint16_t size = vs_buffer_size(s.vs_rows, s.vs_cols);
  const FarPtr buffer = win_alloc(size);
  int entry = 0;
  while (entry < VS_ENTRIES && !entry_free(s.vscreens[entry])) ++entry;
  if (entry == VS_ENTRIES) win_fatal(FATAL_TOO_MANY_VIRTUAL);

  WindowRecord v{};
  v.flags = uint16_t((view.flags & WIN_OPTION_MASK) | WIN_KIND_VIRTUAL);
  v.border = BORDER_NONE;
  v.frame_border = v.line_style = border;
  v.text_attr = v.open_attr = text_attr;
  v.border_attr = border_attr;
  v.id = view.id;
  v.cursor_shape = view.cursor_shape;
  v.cursor_row = v.cursor_col = 1;
  win_set_geometry(v, 1, 1, s.vs_rows, s.vs_cols);
  v.home_row = v.home_col = 1;
  v.save_size = size;
  v.save_buffer = buffer;
  v.screen = ScreenContext{buffer, 0, size, s.vs_rows, s.vs_cols, 0};
  v.vscreen = uint16_t(entry);

  const ScreenContext kept = s.active;
  s.active = v.screen;
  scr_fill(1, 1, s.vs_rows, s.vs_cols, text_attr, 0x20);
  const BorderSet* set = border_set_for(border);
  scr_fill(s.vs_rows + 1, 1, 1, s.vs_cols, border_attr,
           set ? set->ch[BORDER_TOP] : 0x20);
  scr_fill(s.vs_rows + 2, 1, 1, s.vs_cols, border_attr,
           set ? set->ch[BORDER_BOTTOM] : 0x20);
  s.active = kept;

  s.vscreens[entry] = v;
  s.partner = v;
  view.vscreen = uint16_t(entry);
}

void vs_release(const WindowRecord& view) {
  WindowSystem& s = win_sys();
  WindowRecord& v = s.vscreens[view.vscreen];
  if (entry_free(v)) return;
  pc_far_free(v.save_buffer);
  v = WindowRecord{};
  v.id = VS_FREE_ID;
  s.partner = v;
}

void vs_select_slot(int slot) {
  WindowSystem& s = win_sys();
  s.current = slot;
  s.partner = s.slots[slot];
  s.current_window = s.vscreens[s.partner.vscreen];
  s.active = s.current_window.screen;
}

void vs_clip_origin(int view_slot) {
  const WindowRecord& view = win_sys().slots[view_slot];
  WindowRecord& vs = vscreen_of(view_slot);
  const int last_row = std::max(1, vs.height - view.inner_height + 1);
  const int last_col = std::max(1, vs.width - view.inner_width + 1);
  vs.home_row = uint8_t(std::clamp<int>(vs.home_row, 1, last_row));
  vs.home_col = uint8_t(std::clamp<int>(vs.home_col, 1, last_col));
}

void vs_show_view(int view_slot) {
  WindowSystem& s = win_sys();
  const WindowRecord& view = s.slots[view_slot];
  const WindowRecord& vs = vscreen_of(view_slot);
  const bool on_screen = (view.flags & WIN_KIND_SCREEN) != 0;
  uint8_t* owners =
      on_screen && view_slot < s.count ? win_owner_map(view_slot) : nullptr;
  const ScreenContext kept = s.active;
  s.active = view.screen;
  const ViewWriter out{view, vs, owners, view_slot};
  for (int r = 0; r < view.inner_height; ++r)
    for (int c = 0; c < view.inner_width; ++c)
      out.put(view.inner_row + r, view.inner_col + c, vs.home_row + r,
              vs.home_col + c);
  if (view.border != BORDER_NONE)
    for (int c = 0; c < view.inner_width; ++c) {
      out.put(view.row, view.inner_col + c, vs.height + 1, vs.home_col + c);
      out.put(view.bottom, view.inner_col + c, vs.height + 2, vs.home_col + c);
    }
  s.active = kept;
  if (owners != nullptr) pc_near_free(owners);
}

bool vs_cursor_in_view(const WindowRecord& view, const WindowRecord& vs) {
  const int row = view.inner_row + vs.cursor_row - vs.home_row;
  const int col = view.inner_col + vs.cursor_col - vs.home_col;
  return row >= view.inner_row && row <= view.inner_bottom &&
         col >= view.inner_col && col <= view.inner_right;
}

void vs_place_cursor(const WindowRecord& view, const WindowRecord& vs) {
  const bool shown_page =
      pc_peekb(BDA_SEG, BDA_ACTIVE_PAGE) == win_sys().video.page;
  if (!vs_cursor_in_view(view, vs)) {
    if (shown_page)
      cursor_set_shape(uint16_t(view.cursor_shape | CURSOR_HIDDEN));
    return;
  }
  if (shown_page) cursor_set_shape(view.cursor_shape);
  cursor_goto(view.inner_row + vs.cursor_row - vs.home_row,
              view.inner_col + vs.cursor_col - vs.home_col);
}

void vs_select(uint16_t id) {
  WindowSystem& s = win_sys();
  const int slot = win_find(id);
  if (slot >= WIN_SLOTS || !(s.slots[slot].flags & WIN_VIRTUAL))
    win_fatal(FATAL_NO_VIRTUAL);
  win_leave();
  vs_select_slot(slot);
  win_activate();
}

void vs_set_size(uint8_t rows, uint8_t cols) {
  WindowSystem& s = win_sys();
  s.vs_rows = rows;
  s.vs_cols = cols;
}

void vs_set_origin(int row, int col) {
  const int slot = vs_begin(VS_OP_ORIGIN);
  if (slot < 0) return;
  put_origin(slot, row, col);
  vs_end(slot);
}

void vs_move_origin(int drow, int dcol) {
  const int slot = vs_begin(VS_OP_MOVE);
  if (slot < 0) return;
  move_origin(slot, drow, dcol);
  vs_end(slot);
}

void vs_show() {
  const int slot = vs_begin(VS_OP_SHOW);
  if (slot < 0) return;
  vs_show_view(slot);
  vs_end(slot);
}

void vs_scroll(int drow, int dcol) {
  const int slot = vs_begin(VS_OP_SCROLL);
  if (slot < 0) return;
  move_origin(slot, drow, dcol);
  vs_show_view(slot);
  vs_end(slot);  // the cursor follows the origin
}
