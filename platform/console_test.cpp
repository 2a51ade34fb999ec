// Console output stays inside its window: it wraps at the right edge,
// scrolls at the bottom, and "cls" blanks the whole page.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc_machine.h"
#include "platform/pc_runtime.h"
#include "platform/pc_test_hooks.h"
#include "platform/pc_video.h"
#include "platform/script_host.h"

namespace {

// Rows and columns are 1-based here, like the console window, while the hardware cursor is
// 0-based; the helpers convert between them.
class Console : public testing::Test {
 protected:
  void SetUp() override { pc_script_start(pc_config_vga(), ""); }

  static std::string row(int r, int from, int to) {
    std::string s;
    for (int c = from; c <= to; ++c) s += char(pc_screen_char(r, c));
    return s;
  }
  static void cursor_to(int row, int col) {  // 1-based
    PcRegs r;
    r.ax = 0x0200;
    // Row in DH, column in DL: (5, 11) becomes 040Ah.
    r.dx = uint16_t((row - 1) << 8 | (col - 1));
    pc_int10(r);
  }
  static int cursor_row() { return pc_display().cursor_row + 1; }
  static int cursor_col() { return pc_display().cursor_col + 1; }
};

TEST_F(Console, WrapsAndScrollsInsideItsWindow) {
  pc_console_window(11, 5, 15, 6);  // 5 columns, 2 rows
  pc_console_attr(0x1F);
  cursor_to(5, 11);
  pc_console_write("abcdefgh");
  // Columns 10 and 16 lie just outside the window and show that nothing spills over its edges.
  EXPECT_EQ(row(5, 10, 16), " abcde ");
  EXPECT_EQ(row(6, 10, 16), " fgh   ");
  EXPECT_EQ(cursor_row(), 6);
  EXPECT_EQ(cursor_col(), 14);
  // The j lands in column 15 of the bottom row. The wrap follows at once rather than at the next
  // character, so abcde is already scrolled away.
  pc_console_write("ij");  // fills the last cell: the window scrolls
  EXPECT_EQ(row(5, 11, 15), "fghij");
  EXPECT_EQ(row(6, 11, 15), "     ");
  EXPECT_EQ(pc_screen_attr(6, 11), 0x1F);
  EXPECT_EQ(row(4, 11, 15), "     ");  // nothing outside moved
  EXPECT_EQ(row(7, 11, 15), "     ");
  EXPECT_EQ(pc_screen_attr(5, 10), 0x07);
  EXPECT_EQ(cursor_row(), 6);
  EXPECT_EQ(cursor_col(), 11);

  // The first LF moves x up to row 5. The second backspace stays at column 11, so z replaces y,
  // and the last LF scrolls z up over x while keeping column 12.
  pc_console_write("x\r\ny\b\bz\n");  // CR, LF, backspace stops at the edge
  EXPECT_EQ(row(5, 11, 15), "z    ");
  EXPECT_EQ(row(6, 11, 15), "     ");
  EXPECT_EQ(row(4, 11, 15), "     ");
  EXPECT_EQ(cursor_col(), 12);
}

TEST_F(Console, CursorOutsideTheWindowIsBroughtIn) {
  pc_console_window(11, 5, 15, 6);
  cursor_to(20, 2);
  pc_console_putch('q');
  // Row 20 is clamped to the bottom row 6 and column 2 to the left edge 11.
  EXPECT_EQ(pc_screen_char(6, 11), 'q');
  EXPECT_EQ(pc_screen_char(20, 2), ' ');
}

TEST_F(Console, InvalidWindowIsRefused) {
  pc_console_window(11, 5, 15, 6);
  // Refused in turn for a left edge below 1, a left edge beyond the right one, and a right edge
  // past column 80.
  pc_console_window(0, 1, 10, 10);
  pc_console_window(5, 5, 4, 10);
  pc_console_window(1, 1, 81, 25);
  cursor_to(1, 1);
  pc_console_putch('w');
  EXPECT_EQ(pc_screen_char(5, 11), 'w');  // the first window still holds
}

TEST_F(Console, StdoutGoesThroughTheConsoleWhileTheScreenIsShown) {
  pc_console_window(1, 24, 80, 25);
  cursor_to(24, 1);
  pc_stdout_write("one\ntwo\nthree\n");
  // Three line ends in two rows scroll twice, leaving only the last line. It starts in column 1
  // although a bare LF in pc_console_putch keeps the column.
  EXPECT_EQ(row(24, 1, 5), "three");
  EXPECT_EQ(row(25, 1, 5), "     ");
  EXPECT_EQ(row(23, 1, 5), "     ");
  EXPECT_EQ(pc_script_stdout(), "one\ntwo\nthree\n");
}

TEST_F(Console, BelRingsTheBellAndWritesNothing) {
  cursor_to(3, 7);
  pc_console_write("a\ab");
  EXPECT_EQ(row(3, 7, 9), "ab ");
  EXPECT_EQ(pc_script_beeps(), 1u);
}

TEST_F(Console, ClsBlanksThePageInTheConsoleAttributeAndHomes) {
  pc_console_window(11, 5, 15, 6);  // cls ignores the window
  pc_console_attr(0x70);
  cursor_to(5, 11);
  pc_console_write("text");
  // Offset 3998 is the bottom right cell of the screen, far outside the window.
  pc_pokew(0xB800, 24 * 160 + 158, 0x4F41);
  pc_cls();
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      ASSERT_EQ(pc_screen_char(r, c), ' ');
      ASSERT_EQ(pc_screen_attr(r, c), 0x70);
    }
  EXPECT_EQ(cursor_row(), 1);
  EXPECT_EQ(cursor_col(), 1);
}

TEST_F(Console, WritesGoToTheActivePage) {
  PcRegs r;
  r.ax = 0x0501;
  pc_int10(r);
  pc_console_putch('p');
  // Page 1 starts 1000h bytes on, which is 100h paragraphs, hence B900h.
  EXPECT_EQ(pc_peekb(0xB900, 0), 'p');
  EXPECT_EQ(pc_peekb(0xB800, 0), ' ');
  EXPECT_EQ(pc_screen_char(1, 1), 'p');
}

}  // namespace
