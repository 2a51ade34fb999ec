/*
 * Checks window titles by writing them into the frame of a box with known geometry and reading the
 * screen cells back. Each test opens its own box, and the output position is compared before and
 * after, because a title must not move where the next print lands.
 */
#include <gtest/gtest.h>

#include "windows/window_ops.h"
#include "windows/window_testing.h"

namespace {

// A 10 x 20 window at (5, 10): inner columns 11 to 28, 18 wide.
void open_box(uint16_t border = 2) {
  start_windows();
  win_set_options(0);
  win_open(5, 10, 10, 20, 0x1F, 0x13, border, 1);
}

TEST(WinTitle, PlacesLeftRightAndCentred) {
  struct Case {
    uint16_t edge, align;
    int row, col;
  };
  // Right-aligned "Main" starts at 28 - 1 - 4 - 1 = 22 and ends at 25; centred it starts at 11 + 7
  // = 18.
  const Case cases[] = {
      {WIN_EDGE_TOP, WIN_ALIGN_LEFT, 5, 12},
      {WIN_EDGE_TOP, WIN_ALIGN_RIGHT, 5, 28 - 1 - 4 - 1},
      {WIN_EDGE_TOP, WIN_ALIGN_CENTRE, 5, 11 + (18 - 4) / 2},
      {WIN_EDGE_TOP, 0, 5, 11 + (18 - 4) / 2},  // any other: centred
      {WIN_EDGE_BOTTOM, WIN_ALIGN_LEFT, 14, 12},
      {0, WIN_ALIGN_LEFT, 5, 12},  // any edge but 5 is the top
  };
  for (const Case& c : cases) {
    open_box();
    // Moves the output position first, so that a title that failed to restore it would show.
    win_print_at(2, 3, "x");
    const uint16_t pos = scr_active().out_pos;
    win_title(c.edge, c.align, 0x1E, "Main");
    EXPECT_EQ(screen_text(c.row, c.col, 4), "Main") << c.edge << "/" << c.align;
    EXPECT_EQ(pc_screen_attr(c.row, c.col), 0x1E);
    EXPECT_EQ(pc_screen_char(c.row, c.col - 1), 0xCD);
    EXPECT_EQ(scr_active().out_pos, pos);
  }
}

TEST(WinTitle, LongTitleIsCutAndTheCallersTextKept) {
  open_box();
  char text[] = "A title far longer than the frame";
  const std::string original = text;
  win_title(WIN_EDGE_TOP, WIN_ALIGN_LEFT, 0x1E, text);
  EXPECT_EQ(text, original);
  // 18 - 2 margins = 16 characters, from column 12.
  EXPECT_EQ(screen_text(5, 12, 16), "A title far long");
  EXPECT_EQ(screen_text(5, 28, 2), "\xCD\xBB");
  // The cut text fills 16 of 18 columns, so centring also starts it at column 12.
  win_title(WIN_EDGE_BOTTOM, WIN_ALIGN_CENTRE, 0x1E, text);
  EXPECT_EQ(screen_text(14, 12, 16), "A title far long");
  EXPECT_EQ(pc_screen_char(14, 11), 0xCD);
  EXPECT_EQ(pc_screen_char(14, 28), 0xCD);
  EXPECT_EQ(text, original);
}

TEST(WinTitle, ClearTitlePutsTheFrameLineBack) {
  open_box(1);
  win_title(WIN_EDGE_TOP, WIN_ALIGN_CENTRE, 0x1E, " Main ");
  win_title(WIN_EDGE_BOTTOM, WIN_ALIGN_CENTRE, 0x1E, " Foot ");
  win_print_at(1, 1, "q");
  const uint16_t pos = scr_active().out_pos;
  win_clear_title(WIN_EDGE_TOP);
  EXPECT_EQ(screen_text(5, 10, 20), "\xDA" + std::string(18, '\xC4') + "\xBF");
  EXPECT_EQ(pc_screen_attr(5, 20), 0x13);
  // Six characters centred start at 11 + (18 - 6) / 2 = 17; clearing the top leaves them alone.
  EXPECT_EQ(screen_text(14, 17, 6), " Foot ");
  win_clear_title(WIN_EDGE_BOTTOM);
  EXPECT_EQ(screen_text(14, 10, 20), "\xC0" + std::string(18, '\xC4') + "\xD9");
  EXPECT_EQ(scr_active().out_pos, pos);

  // With no border set to take a line from, clearing writes spaces in the border attribute, here
  // from column 10.
  open_box(BORDER_NONE);
  scr_print_at(5, 10, 0x4F, "over");
  win_clear_title(WIN_EDGE_TOP);
  EXPECT_EQ(screen_text(5, 10, 4), "    ");
  EXPECT_EQ(pc_screen_attr(5, 10), 0x13);
}

}  // namespace
