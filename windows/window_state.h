// Internal to the window library: the working state shared by its files, and
// the helpers they build on. Nothing outside windows/ includes this header.
//
// The state is one record owned by window_state.cpp; every other file
// reaches it through win_sys(). Slots 0 to 5 hold the stacked windows from
// the base upward and, later, hidden windows from the top down; top_free is
// the lowest slot hidden windows have taken (6 while there are none).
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

struct WindowSystem {
  VideoInfo video{};
  ScreenContext active{};  // where every writer writes
  WindowRecord slots[WIN_SLOTS]{};
  WindowRecord cur{};  // working copy of the current window
  int count = 0;
  int top_free = WIN_SLOTS;
  int current = 0;
  int permanent_count = 0;
  uint16_t default_cursor = 0;
  uint16_t pending_options = 0;
  unsigned explode_delay_ms = 12;
  bool started = false;  // win_init has run
};

WindowSystem& win_sys();

// Border set for a number, or nullptr for 255 and the invalid numbers.
const BorderSet* border_set_for(uint16_t border);

// The ZDS machine check of win_init: its adapter does not snow.
void vid_check_machine();

// Window stack steps shared by opening, closing and the fatal handler.
void win_activate();
void win_leave();
// win_open without the slot check, for the fatal message box.
void win_open_unchecked(uint16_t row, uint16_t col, uint16_t height,
                        uint16_t width, uint16_t text_attr,
                        uint16_t border_attr, uint16_t border, uint16_t id);

// Frame, fill, explode and shadow of the working window.
void win_draw_frame(int row, int col, int height, int width, bool fill);
void win_explode();
void win_draw_shadow();
