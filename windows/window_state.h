// Internal to the window library: the working state shared by its files, and
// the helpers they build on. Nothing outside windows/ includes this header.
//
// The state is one record owned by window_state.cpp; every other file
// reaches it through win_sys(). Slots 0 to 5 hold the stacked windows from
// the base upward and hidden windows from the top down; top_free is the
// lowest slot hidden windows have taken (6 while there are none). Virtual
// screens live in their own table of three; each display page that may be
// used keeps a copy of the stack while another page is worked on.
#pragma once

#include <cstdint>

#include "windows/window.h"

constexpr int WIN_SLOTS = 6;

// The three kind bits together; the option bits a window may take (the
// kinds are its owner's, never the caller's); what a nested window can
// never be.
constexpr uint16_t WIN_KIND_MASK =
    WIN_KIND_SCREEN | WIN_KIND_HIDDEN | WIN_KIND_VIRTUAL;
constexpr uint16_t WIN_OPTION_MASK = uint16_t(~WIN_KIND_MASK);
constexpr uint16_t WIN_NESTED_NEVER = WIN_PERMANENT | WIN_HIDDEN | WIN_VIRTUAL;

constexpr int VS_ENTRIES = 3;
constexpr uint16_t VS_FREE_ID = 7;  // the id of a free virtual-screen entry
constexpr int PAGE_STATES = 8;      // the most display pages an adapter has

// Moving and resizing keep windows inside these.
struct ScreenBounds {
  uint8_t left, right, top, bottom;
};

// The window before win_zoom enlarged it.
struct ZoomMemory {
  uint8_t row = 1, col = 3, height = 3, width = 3;
  uint16_t id = 0;
  bool zoomed = false;
};

// The window stack and its working records: one for the output page, and
// one kept for every other page that may be used.
struct PageState {
  WindowRecord slots[WIN_SLOTS]{};
  WindowRecord current_window{};  // working copy of the current window
  // While a view window is current, its virtual screen; while a virtual
  // screen is current, its view window.
  WindowRecord partner{};
  int count = 0;
  int top_free = WIN_SLOTS;
  int current = 0;
  int permanent_count = 0;
  uint16_t default_cursor = 0;
  uint16_t pending_options = 0;
  ScreenBounds bounds{};
};

struct WindowSystem : PageState {
  VideoInfo video{};
  ScreenContext active{};  // where every writer writes
  unsigned explode_delay_ms = 12;
  bool started = false;  // win_init has run

  WindowRecord vscreens[VS_ENTRIES]{};
  uint8_t vs_rows = 25, vs_cols = 80;  // size of the next virtual screen
  ZoomMemory zoom{};
  uint8_t vs_op = 0;  // virtual-screen operation in progress, 0 = none
  uint16_t vs_op_flags = 0;

  int page_count = 0;  // highest page with a page state
  PageState pages[PAGE_STATES]{};
};

WindowSystem& win_sys();

// Border set for a number, or nullptr for 255 and the invalid numbers.
const BorderSet* border_set_for(uint16_t border);

// The ZDS machine check of win_init: its adapter does not snow.
void vid_check_machine();

// Window stack steps shared by the stack operations and the fatal handler.
// Selecting copies a slot into the working copy and makes its context the
// active one (a view window brings its virtual screen as the partner);
// storing writes the working copy (and partner) back where they live.
void win_activate();
void win_leave();
void win_store();
void win_select(int slot);
void win_select_top();  // leave, then select slot count
// The area a window of that size covers with its shadow, by its flags.
uint16_t win_save_size(uint16_t flags, uint8_t height, uint8_t width);
void win_set_save_area(WindowRecord& w, uint8_t height, uint8_t width);
// Geometry of a window whose outer top-left is (row, col), save_col with it.
void win_set_geometry(WindowRecord& w, uint8_t row, uint8_t col, uint8_t height,
                      uint8_t width);
bool win_is_view(const WindowRecord& w);     // shows a virtual screen
bool win_is_vscreen(const WindowRecord& w);  // a virtual-screen record
// The screen context of the output page, with an output position of 0.
ScreenContext win_screen_context();
// A hidden window's save buffer, laid out as a screen of its size.
ScreenContext win_hidden_context(const WindowRecord& w);
// A far block, or fatal error 1 when the heap has none that large.
FarPtr win_alloc(uint32_t bytes);
// win_open without the slot check, for the fatal message box.
void win_open_unchecked(uint16_t row, uint16_t col, uint16_t height,
                        uint16_t width, uint16_t text_attr,
                        uint16_t border_attr, uint16_t border, uint16_t id);

// Frame, fill, explode and shadow of the working window.
void win_draw_frame(int row, int col, int height, int width, bool fill);
void win_explode();
void win_draw_shadow();
// A rectangle of screen cells.
struct CellRect {
  int row, col, rows, cols;
};
// The strips beside and below a window that its shadow covers: 2, or 0
// for a window without shadow.
int win_shadow_strips(const WindowRecord& w, CellRect strips[2]);

// Virtual screens (virtual_screen.cpp): the record and buffer a view window
// gets when it opens, and giving them back when it closes; showing the view
// and placing the cursor by the virtual screen's, for the stack operations.
void vs_open_for(WindowRecord& view, uint16_t text_attr, uint16_t border_attr,
                 uint16_t border);
void vs_release(const WindowRecord& view);
void vs_show_view(int view_slot);
void vs_clip_origin(int view_slot);
void vs_place_cursor(const WindowRecord& view, const WindowRecord& vs);
// Whether the virtual screen's cursor lies inside the view (else the view
// hides the hardware cursor).
bool vs_cursor_in_view(const WindowRecord& view, const WindowRecord& vs);

// Cells of a stacked window that windows above it cover (window_raise.cpp).
// The map has one byte per cell of the window's save area: the slot of the
// lowest window above that covers the cell (whose save buffer holds this
// window's image there), or the window's own slot. Needs pc_near_free.
uint8_t* win_owner_map(int slot);
// Byte offset of screen cell (row, col) in a window's save buffer.
uint32_t win_save_offset(const WindowRecord& w, int row, int col);

// Makes the view window in slot current with its virtual screen as the
// current window (output goes into the virtual screen).
void vs_select_slot(int slot);

// Display pages (display_page.cpp): the highest page that gets a state of
// its own, where a page's screen memory starts, and the working state put
// into and taken out of a page's state.
int page_detect_count();
// The base windows of pages page_count down to 0, as win_init makes them.
void win_init_pages(int page_count, uint16_t base_attr, bool clear_screen);
uint16_t page_segment(int page);
void page_save_state(int page);
void page_load_state(int page);
