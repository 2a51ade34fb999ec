// Changing a frame in place: the pieces of the old set become those of the
// new one, titles stay; drawing the frame again brings back the first one.
#include <gtest/gtest.h>

#include "windows/window_ops.h"
#include "windows/window_stack.h"
#include "windows/window_testing.h"

namespace {

// A double-lined window at (4, 10), 8 x 30, titled at the top, with a
// divider across its third row.
void open_framed() {
  win_set_options(WIN_SHADOW_RIGHT);
  win_open(4, 10, 8, 30, 0x1F, 0x13, 2, 1);
  win_title(WIN_EDGE_TOP, WIN_ALIGN_CENTRE, 0x1E, " Title ");
  win_hdivider(3);
}

// Every frame cell shows set's piece, except the title's cells; the
// divider's tees on row 7 when with_divider.
void expect_frame(uint16_t border, bool with_divider) {
  const uint8_t* ch = border_sets[border].ch;
  for (int c = 11; c <= 38; ++c) {
    if (c >= 21 && c <= 27) continue;  // " Title "
    ASSERT_EQ(pc_screen_char(4, c), ch[BORDER_TOP]) << c;
    ASSERT_EQ(pc_screen_char(11, c), ch[BORDER_BOTTOM]) << c;
  }
  for (int r = 5; r <= 10; ++r) {
    const bool divider = with_divider && r == 7;
    ASSERT_EQ(pc_screen_char(r, 10),
              ch[divider ? BORDER_LEFT_TEE : BORDER_LEFT])
        << r;
    ASSERT_EQ(pc_screen_char(r, 39),
              ch[divider ? BORDER_RIGHT_TEE : BORDER_RIGHT])
        << r;
  }
  EXPECT_EQ(pc_screen_char(4, 10), ch[BORDER_TOP_LEFT]);
  EXPECT_EQ(pc_screen_char(4, 39), ch[BORDER_TOP_RIGHT]);
  EXPECT_EQ(pc_screen_char(11, 10), ch[BORDER_BOTTOM_LEFT]);
  EXPECT_EQ(pc_screen_char(11, 39), ch[BORDER_BOTTOM_RIGHT]);
  EXPECT_EQ(pc_screen_attr(4, 10), 0x13);
}

TEST(WinSetBorder, ReplacesThePiecesAndKeepsTheTitle) {
  for (uint16_t border : {uint16_t(1), uint16_t(3), uint16_t(4), uint16_t(6)}) {
    SCOPED_TRACE(border);
    start_windows();
    open_framed();
    win_set_border(border);
    expect_frame(border, true);
    EXPECT_EQ(screen_text(4, 21, 7), " Title ");
    EXPECT_EQ(pc_screen_attr(4, 22), 0x1E);
    EXPECT_EQ(win_current().border, border);
    win_redraw_border();  // the whole frame, over the divider's tees
    expect_frame(2, false);
    EXPECT_EQ(win_current().border, 2);
  }
}

TEST(WinSetBorder, WhatItLeavesAlone) {
  start_windows();
  open_framed();
  const std::vector<uint8_t> picture = screen_bytes();
  win_set_border(BORDER_NONE);
  win_set_border(20);  // no such set
  EXPECT_EQ(screen_bytes(), picture);
  EXPECT_EQ(win_current().border, 2);
  win_set_options(0);
  win_open(15, 10, 4, 20, 0x1F, 0x13, BORDER_NONE, 2);
  const std::vector<uint8_t> unframed = screen_bytes();
  win_set_border(1);
  win_redraw_border();
  EXPECT_EQ(screen_bytes(), unframed);
}

// A view window's frame rows come from its virtual screen: they change
// there too, and scrolling the view does not bring the old set back.
TEST(WinSetBorder, ViewWindowsChangeTheirTitleRowsToo) {
  start_windows();
  vs_set_size(30, 100);
  win_set_options(WIN_VIRTUAL);
  win_open(4, 10, 8, 30, 0x1F, 0x13, 2, 1);
  win_set_border(1);
  vs_scroll(3, 20);
  for (int c = 11; c <= 38; ++c) {
    ASSERT_EQ(pc_screen_char(4, c), 0xC4) << c;
    ASSERT_EQ(pc_screen_char(11, c), 0xC4) << c;
  }
}

}  // namespace
