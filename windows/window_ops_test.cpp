/*
 * Runs the window-relative operations on a small bordered window and reads back the characters,
 * attributes, cursor and output position in screen terms. Each test gets its window from open_box,
 * whose inner area starts at (6, 11), so an expected screen cell is the window cell plus 5 rows
 * and 10 columns. Output positions are compared as byte offsets from offset(). Steps within a test
 * build on the picture and position left by earlier ones, so their order matters.
 */
#include "windows/window_ops.h"

#include <gtest/gtest.h>

#include "windows/cursor.h"
#include "windows/screen.h"
#include "windows/window_testing.h"

namespace {

// A 10 x 20 window at (5, 10): inner area rows 6 to 13, columns 11 to 28.
void open_box(uint16_t border = 2) {
  start_windows();
  // Options of 0 give the window no shadow, so its picture is just the 10 x 20 box.
  win_set_options(0);
  win_open(5, 10, 10, 20, 0x1F, 0x13, border, 1);
}

// A screen row has 80 cells of two bytes, character and attribute: (7, 16) gives (6 * 80 + 15) * 2
// = 990.
int offset(int row, int col) { return ((row - 1) * 80 + (col - 1)) * 2; }

TEST(WinText, PrintAtCentredAndCounted) {
  open_box();
  win_print_at(2, 3, "abc");
  EXPECT_EQ(screen_text(7, 13, 3), "abc");
  EXPECT_EQ(pc_screen_attr(7, 13), 0x1F);
  // Three characters from column 13 leave the output at column 16, which is window column 6.
  EXPECT_EQ(scr_active().out_pos, offset(7, 16));
  EXPECT_EQ(win_out_row(), 2);
  EXPECT_EQ(win_out_col(), 6);
  win_print_centered(3, "mid");
  // The 18 inner columns leave 15 spare, and 15 / 2 = 7 puts the text at column 18.
  EXPECT_EQ(screen_text(8, 11 + (18 - 3) / 2, 3), "mid");
  win_print_count_at(4, 1, 2, "xyz");
  // The count of 2 cuts off the "z", so the third cell is still blank.
  EXPECT_EQ(screen_text(9, 11, 3), "xy ");
}

// Window operations that write keep the output position, except moving
// it, blanking at a place and the clearing of whole rows.
TEST(WinOutputPosition, WritersKeepItUnlessTheyClearARow) {
  struct Case {
    const char* name;
    void (*op)();
    int row, col;  // screen cell it ends on; 0: where it was (10, 17)
  };
  // Inserting or deleting a line ends at the start of the row that was blanked: screen row 8 for
  // the insertion at row 3, but 13, the inner bottom, for the deletion.
  const Case cases[] = {
      {"print_count_at", [] { win_print_count_at(2, 3, 3, "abc"); }, 0, 0},
      {"blank", [] { win_blank(3, 0x4F); }, 0, 0},
      {"clear_to_end_at", [] { win_clear_to_end_at(2, 5, 0x4F); }, 0, 0},
      {"clear_to_end", [] { win_clear_to_end(0x4F); }, 0, 0},
      {"hdivider", [] { win_hdivider(3); }, 0, 0},
      {"vdivider", [] { win_vdivider(5); }, 0, 0},
      {"frame_char", [] { win_frame_char(0, 0, BORDER_CROSS); }, 0, 0},
      {"hline", [] { win_hline(2, 2, 4); }, 0, 0},
      {"vline", [] { win_vline(2, 2, 3); }, 0, 0},
      {"line_char", [] { win_line_char(1, 1, BORDER_CROSS); }, 0, 0},
      {"clear_title", [] { win_clear_title(WIN_EDGE_TOP); }, 0, 0},
      {"out_goto", [] { win_out_goto(2, 2); }, 7, 12},
      {"blank_at", [] { win_blank_at(3, 2, 3, 0x4F); }, 8, 12},
      {"clear_row", [] { win_clear_row(4); }, 9, 11},
      {"delete_line", [] { win_delete_line(3); }, 13, 11},
      {"insert_line", [] { win_insert_line(3); }, 8, 11},
  };
  for (const Case& c : cases) {
    // A new window for each case keeps one operation's output position from reaching the next.
    open_box();
    // Window cell (5, 7) is screen cell (10, 17), which differs from the end cell of each case
    // that moves the output.
    win_out_goto(5, 7);
    c.op();
    const int row = c.row ? c.row : 10, col = c.row ? c.col : 17;
    EXPECT_EQ(scr_active().out_pos, offset(row, col)) << c.name;
  }
}

TEST(WinClear, BlanksTheInsideAndHomesEverything) {
  open_box();
  win_print_at(3, 3, "text");
  // The cursor is first taken away from (1, 1), so the checks below show that win_clear brings it
  // home.
  win_gotoxy(5, 5);
  win_clear();
  EXPECT_EQ(screen_text(8, 13, 4), "    ");
  EXPECT_EQ(pc_screen_attr(8, 13), 0x1F);
  EXPECT_EQ(pc_screen_char(5, 10), 0xC9);  // the frame stays
  EXPECT_EQ(scr_active().out_pos, offset(6, 11));
  EXPECT_EQ(cursor_row(), 6);
  EXPECT_EQ(cursor_col(), 11);
  // The record holds window coordinates, (1, 1), for the cell the hardware cursor has as (6, 11).
  EXPECT_EQ(win_current().cursor_row, 1);
  EXPECT_EQ(win_current().cursor_col, 1);
}

TEST(WinCursor, GotoxyAndBackFromTheOutputPosition) {
  open_box();
  win_gotoxy(4, 6);
  EXPECT_EQ(cursor_row(), 9);
  EXPECT_EQ(cursor_col(), 16);
  EXPECT_EQ(win_cursor_row(), 4);
  EXPECT_EQ(win_cursor_col(), 6);
  win_out_goto(7, 2);
  EXPECT_EQ(scr_active().out_pos, offset(12, 12));
  // Output at window cell (7, 2) is screen cell (12, 12), so the cursor and the record must agree
  // on it in their own terms.
  win_cursor_to_output();
  EXPECT_EQ(cursor_row(), 12);
  EXPECT_EQ(cursor_col(), 12);
  EXPECT_EQ(win_current().cursor_row, 7);
  EXPECT_EQ(win_current().cursor_col, 2);
}

TEST(WinScroll, FromARowDownToTheBottom) {
  open_box();
  // Each of the 8 inner rows gets its own number, so a row can be followed as it scrolls.
  for (int r = 1; r <= 8; ++r)
    win_print_at(r, 1, std::string(1, char('0' + r)).c_str());
  // Rows 4 to 8 move up one: "8" goes from screen row 13 to 12, and row 13 is blanked across its
  // full inner width.
  win_delete_line(3);
  EXPECT_EQ(screen_text(6, 11, 1), "1");
  EXPECT_EQ(screen_text(7, 11, 1), "2");
  EXPECT_EQ(screen_text(8, 11, 1), "4");
  EXPECT_EQ(screen_text(12, 11, 1), "8");
  EXPECT_EQ(screen_text(13, 11, 18), std::string(18, ' '));
  EXPECT_EQ(scr_active().out_pos, offset(13, 11));
  // The blank bottom row drops out, so "8" returns to row 13 while "2" moves down to row 8.
  win_insert_line(2);
  EXPECT_EQ(screen_text(6, 11, 1), "1");
  EXPECT_EQ(screen_text(7, 11, 1), " ");
  EXPECT_EQ(screen_text(8, 11, 1), "2");
  EXPECT_EQ(screen_text(13, 11, 1), "8");
  EXPECT_EQ(scr_active().out_pos, offset(7, 11));
  // The "1" scrolls out at the top and is lost; scrolling down again brings in a blank row
  // instead.
  win_scroll_up();
  EXPECT_EQ(screen_text(6, 11, 1), " ");
  EXPECT_EQ(screen_text(7, 11, 1), "2");
  win_scroll_down();
  EXPECT_EQ(screen_text(6, 11, 1), " ");
  EXPECT_EQ(screen_text(7, 11, 1), " ");
  EXPECT_EQ(pc_screen_char(5, 11), 0xCD);  // frame untouched
  EXPECT_EQ(pc_screen_char(14, 11), 0xCD);
  const std::vector<uint8_t> picture = screen_bytes();
  win_scroll(1, 3);  // neither up nor down
  EXPECT_EQ(screen_bytes(), picture);
}

TEST(WinBlank, ClearingToTheEndAndBlanks) {
  open_box();
  // The 18 letters fill an inner row exactly, so a blank too many or too few shows at its edge.
  for (int r = 1; r <= 3; ++r) win_print_at(r, 1, "abcdefghijklmnopqr");
  win_out_goto(1, 18);  // the last inner column
  // Only column 28 is left to clear; its neighbour at 27 and the frame at 29 must stay as they
  // were.
  win_clear_to_end(0x4F);
  EXPECT_EQ(screen_text(6, 11, 18), "abcdefghijklmnopq ");
  EXPECT_EQ(pc_screen_attr(6, 28), 0x4F);
  EXPECT_EQ(pc_screen_attr(6, 27), 0x1F);
  EXPECT_EQ(pc_screen_char(6, 29), 0xBA);
  EXPECT_EQ(scr_active().out_pos, offset(6, 28));

  win_clear_to_end_at(2, 15, 0x2F);
  EXPECT_EQ(screen_text(7, 11, 18), "abcdefghijklmn    ");
  EXPECT_EQ(pc_screen_attr(7, 25), 0x2F);
  // The output is still on the first row, where it was before row 2 was cleared.
  EXPECT_EQ(scr_active().out_pos, offset(6, 28));

  win_blank_at(3, 2, 3, 0x8000);
  EXPECT_EQ(screen_text(8, 11, 6), "a   ef");
  // With 0x8000 passed as attribute, the blanked cell still shows the 0x1F it had.
  EXPECT_EQ(pc_screen_attr(8, 12), 0x1F);
  EXPECT_EQ(scr_active().out_pos, offset(8, 12));
  // Starts at column 12, where win_blank_at left the output, and so covers columns 12 and 13.
  win_blank(2, 0x5F);
  EXPECT_EQ(pc_screen_attr(8, 13), 0x5F);
  EXPECT_EQ(scr_active().out_pos, offset(8, 12));

  win_clear_row(1);
  EXPECT_EQ(screen_text(6, 11, 18), std::string(18, ' '));
  // This cell was 0x4F since win_clear_to_end; clearing the row puts the window's text attribute
  // back.
  EXPECT_EQ(pc_screen_attr(6, 28), 0x1F);
  EXPECT_EQ(scr_active().out_pos, offset(6, 11));
}

TEST(WinDividers, CrossTheFrameWithTees) {
  open_box(1);
  win_print_at(1, 1, "p");
  const uint16_t pos = scr_active().out_pos;
  win_hdivider(3);
  // Two tees and 18 line pieces cover the full outer width of 20, frame columns included.
  EXPECT_EQ(screen_text(8, 10, 20), "\xC3" + std::string(18, '\xC4') + "\xB4");
  EXPECT_EQ(pc_screen_attr(8, 15), 0x13);
  win_vdivider(5);
  EXPECT_EQ(pc_screen_char(5, 15), 0xC2);
  EXPECT_EQ(pc_screen_char(6, 15), 0xB3);
  EXPECT_EQ(pc_screen_char(13, 15), 0xB3);
  EXPECT_EQ(pc_screen_char(14, 15), 0xC1);
  // The vertical divider has just overwritten the horizontal one at (8, 15), so the cross goes in
  // last; frame cell (3, 5) is that same screen cell.
  win_frame_char(3, 5, BORDER_CROSS);
  EXPECT_EQ(pc_screen_char(8, 15), 0xC5);
  EXPECT_EQ(scr_active().out_pos, pos);
}

TEST(WinDividers, NothingWithoutABorder) {
  open_box(BORDER_NONE);
  const std::vector<uint8_t> picture = screen_bytes();
  win_hdivider(3);
  win_vdivider(5);
  win_frame_char(0, 0, BORDER_TOP_LEFT);
  // These three look at line_style rather than border, and a window opened without a border has no
  // set for that either.
  win_hline(1, 1, 5);
  win_vline(1, 1, 5);
  win_line_char(2, 2, BORDER_CROSS);
  EXPECT_EQ(screen_bytes(), picture);
}

TEST(WinLines, DrawnInTheTextAttributeWithTheLineStyle) {
  open_box(2);
  win_print_at(1, 1, "p");
  const uint16_t pos = scr_active().out_pos;
  win_hline(2, 3, 4);
  // Columns 3 to 6 are screen columns 13 to 16; the text read takes in one cell on each side to
  // show that the line goes no further.
  EXPECT_EQ(screen_text(7, 12, 6), " \xCD\xCD\xCD\xCD ");
  EXPECT_EQ(pc_screen_attr(7, 13), 0x1F);
  win_vline(3, 10, 3);
  EXPECT_EQ(pc_screen_char(8, 20), 0xBA);
  EXPECT_EQ(pc_screen_char(10, 20), 0xBA);
  // Three rows from row 3 end at screen row 10, so row 11 stays blank.
  EXPECT_EQ(pc_screen_char(11, 20), ' ');
  win_line_char(4, 4, BORDER_CROSS);
  EXPECT_EQ(pc_screen_char(9, 14), 0xCE);
  EXPECT_EQ(scr_active().out_pos, pos);
  // Out of the set: nothing.
  const std::vector<uint8_t> picture = screen_bytes();
  // 15 is one past the last piece, and -1 one before the first.
  win_line_char(4, 4, 15);
  win_frame_char(0, 0, -1);
  EXPECT_EQ(screen_bytes(), picture);
}

}  // namespace
