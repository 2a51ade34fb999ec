// The text window library: display detection, direct writes into screen
// memory, and a stack of framed, titled, shadowed windows whose background
// is saved when they open and put back when they close.
//
// Coordinates are 1-based, screen-relative for scr_*, relative to the
// current window's inner area for win_*. Attributes are 16-bit: the low byte
// is the PC attribute; with bit 15 set the writers write characters only and
// keep the attributes on the screen. Texts are zero-terminated code page 437.
// Broken limits do not return: they end in win_fatal (fatal.h). Hidden
// windows, virtual screens, raising, moving and display pages are in
// window_stack.h; the rest of the writers in screen.h and window_ops.h.
//
// All state is module-wide; nothing is reentrant.
#pragma once

#include <cstdint>

#include "platform/pc_video.h"

struct VideoInfo {
  uint8_t model;
  uint8_t cpu_class;
  uint8_t mode;
  uint8_t page;
  uint8_t max_page;
  uint8_t snow;
  uint8_t adapter;
  uint16_t video_segment;
  uint16_t page0_segment;
  uint16_t normal_cursor;
  uint16_t underline_cursor;
  uint16_t current_attr;
};

struct ScreenContext {
  FarPtr buffer;
  uint16_t out_pos;  // byte offset of the next cell, always even
  uint16_t size;     // rows * cols * 2
  uint8_t rows;
  uint8_t cols;
  uint8_t snow;
};

// 15 characters and a terminating zero; see the table in border_set.cpp.
struct BorderSet {
  uint8_t ch[16];
};
enum : uint8_t {
  BORDER_TOP_LEFT,
  BORDER_TOP,
  BORDER_TOP_RIGHT,
  BORDER_LEFT,
  BORDER_RIGHT,
  BORDER_BOTTOM_LEFT,
  BORDER_BOTTOM,
  BORDER_BOTTOM_RIGHT,
  BORDER_LEFT_TEE,
  BORDER_HLINE,
  BORDER_RIGHT_TEE,
  BORDER_TOP_TEE,
  BORDER_VLINE,
  BORDER_BOTTOM_TEE,
  BORDER_CROSS,
};
enum : uint16_t { BORDER_NONE = 255, BORDER_COUNT = 14 };
extern const BorderSet border_sets[BORDER_COUNT];

struct WindowRecord {
  uint8_t row, col;
  uint8_t height, width;
  uint8_t bottom, right;
  uint8_t inner_row, inner_col;
  uint8_t inner_height, inner_width;
  uint8_t inner_bottom, inner_right;
  uint16_t text_attr;
  uint16_t border_attr;
  uint16_t open_attr;
  uint16_t border;
  uint16_t line_style;
  uint16_t id;
  uint8_t cursor_row, cursor_col;
  uint16_t flags;
  uint16_t cursor_shape;
  uint8_t save_col;
  uint8_t save_width, save_height;
  uint16_t save_size;
  FarPtr save_buffer;
  ScreenContext screen;
  uint8_t home_row, home_col;
  uint16_t frame_border;
  uint16_t vscreen;
};

// Window options, taken by the next win_open.
enum : uint16_t {
  WIN_NESTED = 0x0001,
  WIN_PERMANENT = 0x0002,
  WIN_SHADOW_LEFT = 0x0004,
  WIN_SHADOW_RIGHT = 0x0008,
  WIN_EXPLODE = 0x0010,
  WIN_HIDDEN = 0x0020,
  WIN_VIRTUAL = 0x0040,
  WIN_NO_CURSOR = 0x0080,
  WIN_NO_CLEAR = 0x0100,
  WIN_NO_HIDE = 0x0200,   // win_hide leaves the window where it is
  WIN_NO_RAISE = 0x0400,  // win_raise leaves it at its place in the stack
  WIN_FIXED = 0x0800,     // neither moved nor resized
};
// Kind bits, set by win_open, never taken from the options.
enum : uint16_t {
  WIN_KIND_SCREEN = 0x1000,
  WIN_KIND_HIDDEN = 0x2000,
  WIN_KIND_VIRTUAL = 0x4000,
};
// win_title edges and alignments.
enum : uint16_t {
  WIN_EDGE_TOP = 4,
  WIN_EDGE_BOTTOM = 5,
  WIN_ALIGN_LEFT = 8,
  WIN_ALIGN_RIGHT = 9,
  WIN_ALIGN_CENTRE = 11,
};
// Attribute for "characters only".
constexpr uint16_t ATTR_CHARS_ONLY = 0xFFFF;

// Module state, read-only to callers.
const VideoInfo& vid_info();
const ScreenContext& scr_active();
const WindowRecord& win_current();
int win_count();  // stacked windows open, 0 to 5

// Settable globals of the library.
extern uint8_t shadow_char;   // 0x20
extern uint8_t shadow_attr;   // 0x00
extern uint8_t title_margin;  // 1

void vid_detect();
void win_init(uint16_t base_attr, uint16_t clear_screen, uint8_t keep_cursor);
void win_set_options(uint16_t options);
void win_open(uint16_t row, uint16_t col, uint16_t height, uint16_t width,
              uint16_t text_attr, uint16_t border_attr, uint16_t border,
              uint16_t id);
void win_close();
void win_title(uint16_t edge, uint16_t align, uint16_t attr, const char* text);
void win_print_at(int row, int col, const char* text);
void win_print_centered(int row, const char* text);
void win_clear();
void win_scroll_up();
void win_scroll_down();

void scr_print_at(int row, int col, uint16_t attr, const char* text);
void scr_print_centered(int row, int left, int right, uint16_t attr,
                        const char* text);
void scr_print_next(uint16_t attr, const char* text);
void scr_fill(int row, int col, int rows, int cols, uint16_t attr, uint8_t ch);
void scr_cursor_to_output();
