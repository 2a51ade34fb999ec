#include <gtest/gtest.h>

#include "windows/screen.h"
#include "windows/window_testing.h"

namespace {

int offset(int row, int col) { return ((row - 1) * 80 + (col - 1)) * 2; }

TEST(ScreenWriters, TextWithAttributeOrCharactersOnly) {
  start_windows();
  scr_print_at(3, 5, 0x1E, "Main");
  EXPECT_EQ(screen_text(3, 5, 4), "Main");
  EXPECT_EQ(pc_screen_attr(3, 5), 0x1E);
  EXPECT_EQ(pc_screen_attr(3, 8), 0x1E);
  EXPECT_EQ(pc_screen_attr(3, 9), 0x70);
  EXPECT_EQ(scr_active().out_pos, offset(3, 9));

  // Bit 15: characters only, whatever the low byte says.
  scr_print_at(3, 5, 0x8000 | 0x4F, "menu");
  EXPECT_EQ(screen_text(3, 5, 4), "menu");
  EXPECT_EQ(pc_screen_attr(3, 5), 0x1E);
  scr_print_next(ATTR_CHARS_ONLY, "!");
  EXPECT_EQ(pc_screen_char(3, 9), '!');
  EXPECT_EQ(pc_screen_attr(3, 9), 0x70);
  EXPECT_EQ(scr_active().out_pos, offset(3, 10));

  scr_print_count_at(4, 1, 0x8000, 3, "xyz-not-this");
  EXPECT_EQ(screen_text(4, 1, 4), "xyz ");
  EXPECT_EQ(pc_screen_attr(4, 1), 0x70);
  scr_fill(5, 1, 2, 3, 0x8000 | 0x11, '#');
  EXPECT_EQ(screen_text(6, 1, 4), "### ");
  EXPECT_EQ(pc_screen_attr(6, 3), 0x70);
}

TEST(ScreenWriters, NextWritersContinueAtTheOutputPosition) {
  start_windows();
  out_goto(10, 78);
  scr_print_next(0x1F, "abcde");  // runs past the right edge
  EXPECT_EQ(screen_text(10, 78, 3), "abc");
  EXPECT_EQ(screen_text(11, 1, 2), "de");
  EXPECT_EQ(scr_active().out_pos, offset(11, 3));
  scr_print_count_next(0x2F, 2, "XYZ");
  EXPECT_EQ(screen_text(11, 1, 5), "deXY ");
  EXPECT_EQ(pc_screen_attr(11, 4), 0x2F);
  scr_print_count_next(0x2F, 0, "Q");
  EXPECT_EQ(pc_screen_char(11, 5), ' ');
  EXPECT_EQ(scr_active().out_pos, offset(11, 5));
}

TEST(ScreenWriters, CentredStartClearsTheLowestBit) {
  struct Case {
    int left, right;
    const char* text;
    int col;
  };
  const Case cases[] = {
      {1, 80, "ab", 40},     // 1 + (80 - 2) / 2
      {1, 80, "abc", 39},    // 1 + (80 - 3) / 2
      {15, 65, "Main", 38},  // 15 + (51 - 4) / 2
      {15, 65, "Mains", 38}, {21, 60, "Program halted.", 33},
  };
  for (const Case& c : cases) {
    start_windows();
    scr_print_centered(7, c.left, c.right, 0x1F, c.text);
    const int len = int(std::strlen(c.text));
    EXPECT_EQ(screen_text(7, c.col, len), c.text) << c.text;
    EXPECT_EQ(pc_screen_char(7, c.col - 1), ' ') << c.text;
    EXPECT_EQ(scr_active().out_pos, offset(7, c.col + len)) << c.text;
  }
}

TEST(ScreenWriters, NothingLandsPastTheScreenBuffer) {
  start_windows();
  uint8_t* screen = pc_mem(0xB800, 0);
  const unsigned size = scr_active().size;
  std::vector<uint8_t> beyond(screen + size, screen + size + 64);
  scr_print_at(25, 78, 0x1F, "overflowing text");
  scr_fill(24, 70, 5, 20, 0x4E, '*');
  scr_print_count_at(25, 80, 0x1F, 30, "0123456789012345678901234567890");
  EXPECT_EQ(std::vector<uint8_t>(screen + size, screen + size + 64), beyond);
  EXPECT_EQ(screen_text(25, 78, 3), "**0");
  EXPECT_EQ(scr_active().out_pos, size);
  // Before the start too.
  std::vector<uint8_t> before(screen - 16, screen);
  scr_print_at(0, 75, 0x1F, "negative rows");
  EXPECT_EQ(std::vector<uint8_t>(screen - 16, screen), before);
  EXPECT_EQ(screen_text(1, 1, 7), "ve rows");
}

TEST(ScreenFills, RectanglesAndTheirOutputPosition) {
  start_windows();
  scr_fill(2, 3, 3, 4, 0x4E, '*');
  for (int r = 2; r <= 4; ++r) {
    EXPECT_EQ(screen_text(r, 2, 6), " **** ");
    EXPECT_EQ(pc_screen_attr(r, 3), 0x4E);
  }
  EXPECT_EQ(scr_active().out_pos, offset(4, 7));
  const uint16_t pos = scr_active().out_pos;
  scr_fill(9, 9, 0, 4, 0x4E, '*');
  scr_fill(9, 9, 4, 0, 0x4E, '*');
  EXPECT_EQ(pc_screen_char(9, 9), ' ');
  EXPECT_EQ(scr_active().out_pos, pos);

  scr_attr_fill(2, 4, 2, 2, 0x2A);
  EXPECT_EQ(screen_text(2, 3, 4), "****");
  EXPECT_EQ(pc_screen_attr(2, 3), 0x4E);
  EXPECT_EQ(pc_screen_attr(3, 5), 0x2A);
  EXPECT_EQ(pc_screen_attr(3, 6), 0x4E);

  // An attribute fill with bit 15 changes nothing.
  const std::vector<uint8_t> picture = screen_bytes();
  scr_attr_fill(1, 1, 25, 80, 0x8000 | 0x2A);
  scr_attr_fill_next(3, 3, 0xFFFF);
  EXPECT_EQ(screen_bytes(), picture);
}

TEST(ScreenFills, CentredAndNextForms) {
  start_windows();
  scr_fill_centered(5, 1, 80, 2, 10, 0x1F, '=');  // from column 36
  EXPECT_EQ(screen_text(5, 35, 12), " ========== ");
  EXPECT_EQ(screen_text(6, 36, 10), "==========");
  EXPECT_EQ(scr_active().out_pos, offset(6, 46));
  scr_attr_fill_centered(5, 1, 80, 1, 4, 0x2F);  // from column 39
  EXPECT_EQ(pc_screen_attr(5, 38), 0x1F);
  EXPECT_EQ(pc_screen_attr(5, 39), 0x2F);
  EXPECT_EQ(pc_screen_attr(5, 42), 0x2F);
  EXPECT_EQ(pc_screen_attr(5, 43), 0x1F);

  out_goto(10, 20);
  scr_fill_next(3, 2, 0x3F, '+');
  EXPECT_EQ(screen_text(12, 19, 4), " ++ ");
  EXPECT_EQ(scr_active().out_pos, offset(12, 22));
  out_goto(10, 20);
  scr_attr_fill_next(1, 2, 0x5F);
  EXPECT_EQ(pc_screen_attr(10, 21), 0x5F);
  EXPECT_EQ(pc_screen_char(10, 21), '+');
}

}  // namespace
