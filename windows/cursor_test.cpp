/*
 * Exercises the cursor, the display pages and the output position, with start_windows setting up
 * the state for each test. Results are read back through the calls themselves and, in places,
 * straight from the BIOS data area and video memory, so that matching mistakes in a setter and its
 * getter would still show.
 */
#include "windows/cursor.h"

#include <gtest/gtest.h>

#include "windows/screen.h"
#include "windows/window_testing.h"

namespace {

TEST(Cursor, GotoAndReadBackOnTheOutputPage) {
  start_windows();
  cursor_goto(12, 34);
  EXPECT_EQ(cursor_row(), 12);
  EXPECT_EQ(cursor_col(), 34);
  // Stored from 0 with the column first: column 34 as 33, row 12 as 11.
  EXPECT_EQ(pc_peekb(BDA_SEG, BDA_CURSOR_POS), 33);
  EXPECT_EQ(pc_peekb(BDA_SEG, BDA_CURSOR_POS + 1), 11);
  out_goto(20, 5);
  scr_cursor_to_output();
  EXPECT_EQ(cursor_row(), 20);
  EXPECT_EQ(cursor_col(), 5);
}

TEST(Cursor, VisibilityKeepsTheStartAndEndLines) {
  start_windows();
  cursor_set_shape(0x0507);
  EXPECT_EQ(cursor_get_shape(), 0x0507);
  cursor_set_visibility(0x2000);
  EXPECT_EQ(cursor_get_shape(), 0x2507);
  cursor_set_visibility(0x0000);
  EXPECT_EQ(cursor_get_shape(), 0x0507);
  // Only bits 13 and 14 are taken from the argument.
  cursor_set_visibility(0x4C0D);
  // 0x4C0D & 0x6000 is 0x4000, which turns 0x0507 into 0x4507.
  EXPECT_EQ(cursor_get_shape(), 0x4507);
}

TEST(Pages, OnlyUsablePagesAreTaken) {
  start_windows();  // VGA: pages 0 to 7
  const uint16_t page_size = pc_peekw(BDA_SEG, BDA_PAGE_SIZE);
  page_output(2);
  EXPECT_EQ(vid_info().page, 2);
  EXPECT_EQ(scr_active().buffer.seg, 0xB800 + 2 * (page_size / 16));
  scr_print_at(1, 1, 0x1F, "two");
  EXPECT_EQ(pc_mem(0xB800, uint16_t(2 * page_size))[0], 't');
  EXPECT_NE(pc_screen_char(1, 1), 't');  // page 0 is still shown
  page_display(2);
  EXPECT_EQ(pc_peekb(BDA_SEG, BDA_ACTIVE_PAGE), 2);
  EXPECT_EQ(pc_screen_char(1, 1), 't');
  // One above the highest page, so both calls return early and page 2 stays in use.
  page_output(8);
  page_display(8);
  EXPECT_EQ(vid_info().page, 2);
  EXPECT_EQ(pc_peekb(BDA_SEG, BDA_ACTIVE_PAGE), 2);
  page_output(0);
  page_display(0);
  EXPECT_EQ(scr_active().buffer.seg, 0xB800);

  start_windows(pc_config_mda());  // one page only
  page_output(1);
  page_display(1);
  EXPECT_EQ(vid_info().page, 0);
  EXPECT_EQ(scr_active().buffer.seg, 0xB000);
  EXPECT_EQ(pc_peekb(BDA_SEG, BDA_ACTIVE_PAGE), 0);
}

TEST(OutputPosition, GotoMoveAndConversions) {
  start_windows();
  out_goto(3, 7);
  // Each cell takes two bytes: two rows of 80 and six cells make 166 cells, or offset 332.
  EXPECT_EQ(scr_active().out_pos, (2 * 80 + 6) * 2);
  EXPECT_EQ(out_row(), 3);
  EXPECT_EQ(out_col(), 7);
  out_move(2, -3);
  EXPECT_EQ(out_row(), 5);
  EXPECT_EQ(out_col(), 4);
  // Moving 80 columns is moving one whole row, so the column stays the same.
  out_move(0, 80);
  EXPECT_EQ(out_row(), 6);
  EXPECT_EQ(out_col(), 4);
  out_newline();
  EXPECT_EQ(out_row(), 7);
  EXPECT_EQ(out_col(), 1);
  cursor_goto(15, 60);
  out_from_cursor();
  EXPECT_EQ(out_row(), 15);
  EXPECT_EQ(out_col(), 60);
  scr_print_next(0x1F, "here");
  EXPECT_EQ(screen_text(15, 60, 4), "here");
}

}  // namespace
