// The window stack: starting the system, opening windows over each other
// with their background saved, and closing them in reverse order.
//
// Every operation works on the working copy of the current window; before
// another window becomes current the working copy is written back into its
// slot (leaving), and the new one is copied out of its slot (selecting).
#include "windows/window_stack.h"

#include "windows/cursor.h"
#include "windows/fatal.h"
#include "windows/screen.h"
#include "windows/screen_access.h"
#include "windows/window_ops.h"

namespace {

// Centre one coordinate. The difference is signed: a window larger than
// the room starts above or left of it.
uint8_t centred(int room, uint8_t size) {
  return uint8_t((int16_t(room - size) >> 1) + 1);
}

// The new window's flags: its owner's kind, and the pending options without
// kind bits. Inside anything but an on-screen window, or when asked, the
// window is nested, and a nested window is never permanent, hidden or
// virtual.
uint16_t open_flags() {
  const WindowSystem& s = win_sys();
  const uint16_t kind = s.current_window.flags & WIN_KIND_MASK;
  uint16_t opts = s.pending_options & WIN_OPTION_MASK;
  if (!(s.current_window.flags & WIN_KIND_SCREEN) || (opts & WIN_NESTED))
    opts = (opts | WIN_NESTED) & uint16_t(~WIN_NESTED_NEVER);
  else if ((opts & WIN_PERMANENT) && (opts & WIN_HIDDEN))
    opts &= uint16_t(~WIN_HIDDEN);
  return kind | opts;
}

// A window that cannot get its save buffer must not be half opened: the
// memory is tried before anything changes.
void check_heap(uint16_t bytes) {
  const FarPtr trial = pc_far_alloc(bytes);
  if (pc_is_null(trial)) win_fatal(FATAL_HEAP);
  pc_far_free(trial);
}

// Permanent windows keep to the bottom of the stack.
void take_permanent_place() {
  WindowSystem& s = win_sys();
  if (s.permanent_count != s.count) win_fatal(FATAL_PERM_ORDER);
  ++s.permanent_count;
}

void set_colours_and_cursor(WindowRecord& w, uint16_t text_attr,
                            uint16_t border_attr, uint16_t border) {
  w.text_attr = w.open_attr = text_attr;
  w.border_attr = border_attr;
  w.frame_border = w.line_style = border;
  w.cursor_shape = win_sys().default_cursor;
  if (w.flags & WIN_NO_CURSOR) w.cursor_shape |= CURSOR_HIDDEN;
}

void save_background(WindowRecord& w) {
  w.save_buffer = win_alloc(w.save_size);
  scr_save_rect(w.row, w.save_col, w.save_height, w.save_width, w.save_buffer);
}

// A hidden window is built in a memory block of its own.
void open_hidden_buffer(WindowRecord& w) {
  w.save_buffer = win_alloc(w.save_size);
  win_sys().active = win_hidden_context(w);
}

// A base window covering the whole screen of the output page.
void make_base_window(uint16_t base_attr) {
  WindowSystem& s = win_sys();
  WindowRecord& w = s.current_window;
  w = WindowRecord{};
  w.border = BORDER_NONE;
  w.frame_border = BORDER_NONE;
  w.line_style = BORDER_NONE;
  w.flags = uint16_t(WIN_KIND_SCREEN) | WIN_PERMANENT;
  win_set_geometry(w, 1, 1, s.active.rows, s.active.cols);
  w.text_attr = w.border_attr = w.open_attr = base_attr;
  w.id = 0;
  w.cursor_shape = cursor_get_shape();
  w.save_size = 0;
  // Without a clear the cursor stays where the program found it.
  w.cursor_row = uint8_t(cursor_row());
  w.cursor_col = uint8_t(cursor_col());
  w.screen = s.active;
  s.count = 0;
  s.current = 0;
  s.top_free = WIN_SLOTS;
  s.permanent_count = 0;
  s.default_cursor = w.cursor_shape;
  s.pending_options = 0;
  s.bounds =
      ScreenBounds{w.inner_col, w.inner_right, w.inner_row, w.inner_bottom};
}

void draw_opening(const WindowRecord& w) {
  if ((w.flags & WIN_EXPLODE) && (w.flags & WIN_KIND_SCREEN))
    win_explode();
  else
    win_draw_frame(w.row, w.col, w.height, w.width, !(w.flags & WIN_NO_CLEAR));
}

// A shadow takes one row below and two columns beside the window.
int shadow_cells(uint16_t flags) {
  return (flags & (WIN_SHADOW_LEFT | WIN_SHADOW_RIGHT)) ? 1 : 0;
}

}  // namespace

uint16_t win_save_size(uint16_t flags, uint8_t height, uint8_t width) {
  const int sh = shadow_cells(flags);
  return uint16_t((height + sh) * (width + 2 * sh) * 2);
}

void win_set_save_area(WindowRecord& w, uint8_t height, uint8_t width) {
  const int sh = shadow_cells(w.flags);
  w.save_height = uint8_t(height + sh);
  w.save_width = uint8_t(width + 2 * sh);
  w.save_size = win_save_size(w.flags, height, width);
}

void win_set_geometry(WindowRecord& w, uint8_t row, uint8_t col, uint8_t height,
                      uint8_t width) {
  w.row = row;
  w.col = col;
  w.height = height;
  w.width = width;
  w.bottom = uint8_t(row + height - 1);
  w.right = uint8_t(col + width - 1);
  const int edge = w.border == BORDER_NONE ? 0 : 1;
  w.inner_row = uint8_t(row + edge);
  w.inner_col = uint8_t(col + edge);
  w.inner_height = uint8_t(height - 2 * edge);
  w.inner_width = uint8_t(width - 2 * edge);
  w.inner_bottom = uint8_t(w.bottom - edge);
  w.inner_right = uint8_t(w.right - edge);
  w.save_col = (w.flags & WIN_SHADOW_LEFT) ? uint8_t(col - 2) : col;
}

bool win_is_view(const WindowRecord& w) {
  return (w.flags & WIN_VIRTUAL) && !(w.flags & WIN_KIND_VIRTUAL);
}

bool win_is_vscreen(const WindowRecord& w) {
  return (w.flags & WIN_KIND_VIRTUAL) && !(w.flags & WIN_NESTED);
}

ScreenContext win_screen_context() {
  ScreenContext ctx = win_sys().slots[0].screen;
  ctx.out_pos = 0;
  return ctx;
}

FarPtr win_alloc(uint32_t bytes) {
  const FarPtr block = pc_far_alloc(bytes);
  if (pc_is_null(block)) win_fatal(FATAL_HEAP);
  return block;
}

void win_select(int slot) {
  WindowSystem& s = win_sys();
  s.current = slot;
  s.current_window = s.slots[slot];
  s.active = s.current_window.screen;
  if (win_is_view(s.current_window))
    s.partner = s.vscreens[s.current_window.vscreen];
}

void win_select_top() {
  win_leave();
  win_select(win_sys().count);
}

void win_store() {
  WindowSystem& s = win_sys();
  const WindowRecord& w = s.current_window;
  if (w.flags & WIN_NESTED) return;
  if (win_is_vscreen(w)) {
    s.vscreens[w.vscreen] = w;
    s.slots[s.current] = s.partner;
    return;
  }
  s.slots[s.current] = w;
  if (win_is_view(w)) s.vscreens[w.vscreen] = s.partner;
}

void win_activate() {
  WindowSystem& s = win_sys();
  WindowRecord& w = s.current_window;
  pc_console_attr(uint8_t(w.text_attr));
  s.video.current_attr = w.text_attr;
  if (win_is_vscreen(w)) {
    if (s.partner.flags & WIN_KIND_SCREEN) vs_place_cursor(s.partner, w);
    return;
  }
  if (!(w.flags & WIN_KIND_SCREEN)) return;
  if (s.video.page == 0)
    pc_console_window(w.inner_col, w.inner_row, w.inner_right, w.inner_bottom);
  s.active.out_pos = w.screen.out_pos;
  if (pc_peekb(BDA_SEG, BDA_ACTIVE_PAGE) == s.video.page)
    cursor_set_shape(w.cursor_shape);
  if (win_is_view(w))
    vs_place_cursor(w, s.partner);
  else
    cursor_goto(w.inner_row + w.cursor_row - 1, w.inner_col + w.cursor_col - 1);
}

void win_leave() {
  WindowSystem& s = win_sys();
  WindowRecord& w = s.current_window;
  if (w.flags & WIN_NESTED) return;
  if ((w.flags & WIN_KIND_SCREEN) &&
      (s.current == s.count || s.permanent_count == s.count)) {
    w.cursor_row = uint8_t(cursor_row() - w.inner_row + 1);
    w.cursor_col = uint8_t(cursor_col() - w.inner_col + 1);
    uint16_t shape = cursor_get_shape();
    // A view hides the cursor while its virtual screen's cursor is out of
    // sight; that hidden bit is not the window's own.
    if (win_is_view(w) && !vs_cursor_in_view(w, s.partner))
      shape =
          uint16_t((shape & ~CURSOR_HIDDEN) | (w.cursor_shape & CURSOR_HIDDEN));
    w.cursor_shape = shape;
  }
  w.screen.out_pos = s.active.out_pos;
  win_store();
}

void win_init(uint16_t base_attr, uint16_t clear_screen, uint8_t keep_cursor) {
  WindowSystem& s = win_sys();
  vid_detect();
  vid_check_machine();

  if (keep_cursor == 0) {
    cursor_set_shape(s.video.normal_cursor);
    if (cursor_get_shape() > s.video.underline_cursor)
      cursor_set_shape(s.video.underline_cursor);
  }

  s.vs_rows = s.active.rows;
  s.vs_cols = s.active.cols;
  for (WindowRecord& v : s.vscreens) {
    v = WindowRecord{};
    v.id = VS_FREE_ID;
  }
  s.zoom = ZoomMemory{};
  s.vs_op = 0;
  s.partner = WindowRecord{};
  s.started = true;

  win_init_pages(page_detect_count(), base_attr, clear_screen != 0);
  s.explode_delay_ms = s.video.cpu_class >= 2 ? 18 : 12;
  win_activate();
}

// Every usable page gets a base window of its own; page 0 comes last and
// stays the working one.
void win_init_pages(int page_count, uint16_t base_attr, bool clear_screen) {
  WindowSystem& s = win_sys();
  ScreenContext screen = s.active;
  screen.out_pos = 0;
  s.page_count = page_count;
  for (int page = page_count; page >= 0; --page) {
    s.video.page = uint8_t(page);
    s.active = screen;
    s.active.buffer = FarPtr{page_segment(page), 0};
    make_base_window(base_attr);
    if (clear_screen) win_clear();
    s.current_window.screen = s.active;
    s.slots[0] = s.current_window;
    page_save_state(page);
  }
}

void win_set_options(uint16_t options) {
  if ((options & WIN_SHADOW_LEFT) && (options & WIN_SHADOW_RIGHT)) options = 0;
  if (options & WIN_NESTED) options &= uint16_t(~(WIN_HIDDEN | WIN_VIRTUAL));
  win_sys().pending_options = options;
}

void win_open(uint16_t row, uint16_t col, uint16_t height, uint16_t width,
              uint16_t text_attr, uint16_t border_attr, uint16_t border,
              uint16_t id) {
  WindowSystem& s = win_sys();
  if (s.count == s.top_free - 1) win_fatal(FATAL_TOO_MANY);
  win_open_unchecked(row, col, height, width, text_attr, border_attr, border,
                     id);
}

void win_open_unchecked(uint16_t row16, uint16_t col16, uint16_t height16,
                        uint16_t width16, uint16_t text_attr,
                        uint16_t border_attr, uint16_t border, uint16_t id) {
  WindowSystem& s = win_sys();
  const uint8_t height = uint8_t(height16), width = uint8_t(width16);

  win_leave();
  const uint16_t flags = open_flags();
  const bool nested = (flags & WIN_NESTED) != 0;
  const bool permanent = (flags & WIN_PERMANENT) != 0;
  const bool hidden = (flags & WIN_HIDDEN) != 0;
  const uint16_t save_size = win_save_size(flags, height, width);

  uint8_t row = uint8_t(row16), col = uint8_t(col16);
  if (row == 0)
    row =
        centred(nested ? s.current_window.inner_height : s.active.rows, height);
  if (col == 0)
    col = centred(nested ? s.current_window.inner_width : s.active.cols, width);

  if (!nested && !permanent) check_heap(save_size);
  if (permanent) take_permanent_place();

  int slot = s.current;
  if (nested) {
    row = uint8_t(row + s.current_window.inner_row - 1);
    col = uint8_t(col + s.current_window.inner_col - 1);
  } else if (hidden) {
    slot = --s.top_free;
  } else {
    slot = ++s.count;
  }

  WindowRecord& w = s.current_window;
  // A hidden window is not on the screen, whatever opened it.
  w.flags =
      hidden ? uint16_t((flags & WIN_OPTION_MASK) | WIN_KIND_HIDDEN) : flags;
  win_set_save_area(w, height, width);
  set_colours_and_cursor(w, text_attr, border_attr, border);
  if (!nested) {
    w.id = id;
    s.current = slot;
  }
  w.vscreen = 0;
  w.border = border;
  if (flags & WIN_VIRTUAL) vs_open_for(w, text_attr, border_attr, border);

  w.save_buffer = FarPtr{};
  w.home_row = row;
  w.home_col = col;
  if (hidden) {
    win_set_geometry(w, 1, 1, height, width);
    open_hidden_buffer(w);
  } else {
    win_set_geometry(w, row, col, height, width);
  }

  out_goto(w.inner_row, w.inner_col);
  w.screen = s.active;
  w.cursor_row = 1;
  w.cursor_col = 1;

  if (!nested && !permanent && !hidden) save_background(w);
  draw_opening(w);
  if (hidden) {
    // Built, not shown: the window below stays current.
    w.screen.out_pos = s.active.out_pos;
    win_store();
    win_select(s.count);
  } else {
    win_draw_shadow();
    win_store();
  }
  win_activate();
}

void win_close() {
  WindowSystem& s = win_sys();
  if (s.current_window.flags & WIN_NESTED) {
    // Back to the window the nested one was opened in.
    const uint16_t kind = s.current_window.flags & WIN_KIND_MASK;
    if (kind & WIN_KIND_VIRTUAL)
      vs_select_slot(win_find(s.current_window.id));
    else if (kind & WIN_KIND_HIDDEN)
      win_select(win_find(s.current_window.id));
    else
      win_select(s.count);
    win_activate();
    return;
  }
  if (s.count == 0) win_fatal(FATAL_NO_WINDOW);
  if (!(s.current_window.flags & WIN_KIND_SCREEN)) win_select_top();
  WindowRecord& w = s.current_window;
  if (w.flags & WIN_PERMANENT) {
    --s.permanent_count;
  } else {
    scr_restore_rect(w.row, w.save_col, w.save_height, w.save_width,
                     w.save_buffer);
    pc_far_free(w.save_buffer);
    w.save_buffer = FarPtr{};
  }
  if (win_is_view(w)) vs_release(w);
  --s.count;
  win_select(s.count);
  win_activate();
}
