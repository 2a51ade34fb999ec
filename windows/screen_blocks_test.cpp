/*
 * Checks that rectangles of cells survive the trip from screen to memory and back, and that
 * scrolling moves rows and blanks the freed one. The tests start an emulated machine, draw known
 * cells, call the writers and then read screen memory, the buffer or the output position. Buffers
 * come from the far heap and are freed by the test that took them. The last test repeats a scroll
 * for several processor classes, since the cell mover takes different paths for them.
 */
#include <gtest/gtest.h>

#include "windows/screen.h"
#include "windows/window_testing.h"

namespace {

// Rows of text to scroll: "r1", "r2", ... at column 10 of rows row and on.
void label_rows(int row, int count) {
  for (int i = 0; i < count; ++i) {
    // Each label also gets its own attribute, 0x10 for r1 and 0x11 for r2, so a test can tell that
    // attributes moved along with the characters.
    const std::string label = "r" + std::to_string(i + 1);
    scr_print_at(row + i, 10, uint16_t(0x10 + i), label.c_str());
  }
}

// Byte offset on an 80-column screen, worked out apart from scr_offset so that the library is not
// checked against itself.
int offset(int row, int col) { return ((row - 1) * 80 + (col - 1)) * 2; }

TEST(ScreenRects, SaveAndRestoreRoundTrip) {
  start_windows();
  scribble_screen();
  const std::vector<uint8_t> picture = screen_bytes();
  const FarPtr block = pc_far_alloc(4 * 7 * 2);
  scr_save_rect(3, 5, 4, 7, block);
  const uint8_t* saved = pc_mem(block);
  EXPECT_EQ(saved[0], pc_screen_char(3, 5));
  EXPECT_EQ(saved[1], pc_screen_attr(3, 5));
  // Buffer row 1, column 6, counted from 0, is screen cell (4, 11), the last one of the second
  // saved row.
  EXPECT_EQ(saved[(1 * 7 + 6) * 2], pc_screen_char(4, 11));
  scr_fill(1, 1, 25, 80, 0x07, ' ');
  scr_restore_rect(3, 5, 4, 7, block);
  const std::vector<uint8_t> now = screen_bytes();
  for (int r = 3; r <= 6; ++r)
    for (int c = 5; c <= 11; ++c)
      EXPECT_EQ(now[size_t(offset(r, c))], picture[size_t(offset(r, c))]);
  // The cells just left of and just below the rectangle must keep the blanks of the fill.
  EXPECT_EQ(pc_screen_char(3, 4), ' ');
  EXPECT_EQ(pc_screen_char(7, 5), ' ');
  pc_far_free(block);
}

TEST(ScreenRects, IntoAndFromALargerBuffer) {
  start_windows();
  scr_print_at(2, 2, 0x1F, "ab");
  scr_print_at(3, 2, 0x2F, "cd");
  const int bwidth = 5;
  const FarPtr block = pc_far_alloc(4 * bwidth * 2);
  // The filler byte shows up any write outside the 2 x 2 target.
  std::memset(pc_mem(block), 0xEE, 4 * bwidth * 2);
  // With the target at (2, 3) and rows of 5 cells, the first cell lands at byte (1 * 5 + 2) * 2 =
  // 14.
  scr_save_rect_into(2, 2, 2, 2, 2, 3, bwidth, block);
  const uint8_t* b = pc_mem(block);
  auto cell = [&](int r, int c) { return b + ((r - 1) * bwidth + c - 1) * 2; };
  EXPECT_EQ(cell(2, 3)[0], 'a');
  EXPECT_EQ(cell(2, 4)[0], 'b');
  EXPECT_EQ(cell(3, 3)[0], 'c');
  EXPECT_EQ(cell(3, 3)[1], 0x2F);
  EXPECT_EQ(cell(2, 2)[0], 0xEE);  // around it untouched
  EXPECT_EQ(cell(2, 5)[0], 0xEE);
  EXPECT_EQ(cell(4, 3)[0], 0xEE);
  scr_restore_rect_from(10, 10, 2, 2, 2, 3, bwidth, block);
  EXPECT_EQ(screen_text(10, 10, 2), "ab");
  EXPECT_EQ(screen_text(11, 10, 2), "cd");
  EXPECT_EQ(pc_screen_attr(11, 11), 0x2F);
  pc_far_free(block);
}

// Restoring is a writer: it ends past the rectangle's last cell. Saving
// only reads, and an empty rectangle writes nothing.
TEST(ScreenRects, OutputPositionAfterSaveAndRestore) {
  start_windows();
  const FarPtr block = pc_far_alloc(4 * 10 * 2);
  struct Case {
    const char* name;
    void (*call)(FarPtr);
    int out;  // expected output position; -1: unchanged
  };
  // The rectangle at (3, 5) of 4 x 7 cells ends at (6, 11), so the position becomes (6, 12). At
  // the screen's last cell it becomes 4000, one past the end, and does not wrap to the start.
  const Case cases[] = {
      {"restore", [](FarPtr b) { scr_restore_rect(3, 5, 4, 7, b); },
       offset(6, 12)},
      {"restore to the last column",
       [](FarPtr b) { scr_restore_rect(24, 75, 2, 6, b); }, offset(25, 80) + 2},
      {"restore from",
       [](FarPtr b) { scr_restore_rect_from(10, 10, 2, 3, 2, 2, 10, b); },
       offset(11, 13)},
      {"save", [](FarPtr b) { scr_save_rect(3, 5, 4, 7, b); }, -1},
      {"save into",
       [](FarPtr b) { scr_save_rect_into(3, 5, 2, 2, 1, 1, 10, b); }, -1},
      {"empty restore", [](FarPtr b) { scr_restore_rect(3, 5, 0, 7, b); }, -1},
  };
  for (const Case& c : cases) {
    // Every case starts from the same place, so one that must not move the position is not
    // affected by the case before it.
    out_goto(20, 20);
    c.call(block);
    EXPECT_EQ(scr_active().out_pos, c.out < 0 ? offset(20, 20) : c.out)
        << c.name;
  }
  pc_far_free(block);
}

TEST(ScreenScroll, UpAndDownMoveRowsAndBlankTheFreedOne) {
  start_windows();
  label_rows(5, 4);
  scr_scroll_up(5, 10, 4, 2, 0x4F);
  EXPECT_EQ(screen_text(5, 10, 2), "r2");
  EXPECT_EQ(pc_screen_attr(5, 10), 0x11);
  EXPECT_EQ(screen_text(7, 10, 2), "r4");
  EXPECT_EQ(screen_text(8, 10, 2), "  ");
  EXPECT_EQ(pc_screen_attr(8, 10), 0x4F);
  EXPECT_EQ(pc_screen_attr(8, 12), 0x70);  // only cols cells
  // Scrolling leaves the position at the start of the freed row, not past it as a plain fill
  // would.
  EXPECT_EQ(scr_active().out_pos, offset(8, 10));

  // Works on the result of the first scroll: r2, r3, r4, blank becomes blank, r2, r3, r4.
  scr_scroll_down(5, 10, 4, 2, 0x3F);
  EXPECT_EQ(screen_text(5, 10, 2), "  ");
  EXPECT_EQ(pc_screen_attr(5, 10), 0x3F);
  EXPECT_EQ(screen_text(6, 10, 2), "r2");
  EXPECT_EQ(screen_text(8, 10, 2), "r4");
  EXPECT_EQ(scr_active().out_pos, offset(5, 10));
}

TEST(ScreenScroll, OneRowOnlyBlanksIt) {
  start_windows();
  label_rows(5, 3);
  scr_scroll_up(6, 10, 1, 2, 0x4F);
  EXPECT_EQ(screen_text(5, 10, 2), "r1");
  EXPECT_EQ(screen_text(6, 10, 2), "  ");
  EXPECT_EQ(pc_screen_attr(6, 10), 0x4F);
  EXPECT_EQ(screen_text(7, 10, 2), "r3");
  EXPECT_EQ(scr_active().out_pos, offset(6, 10));
  const std::vector<uint8_t> picture = screen_bytes();
  // With no rows or no columns the scrollers return before the blanking step, so not even one row
  // is cleared.
  scr_scroll_up(5, 10, 0, 2, 0x4F);
  scr_scroll_down(5, 10, 3, 0, 0x4F);
  EXPECT_EQ(screen_bytes(), picture);
}

TEST(ScreenScroll, SameCellsWithSnowOnEveryProcessor) {
  // Classes 0 and 1 wait for a retrace before the read and again before the write of a moved cell;
  // 2 and 3 wait once for both.
  for (uint8_t cls = 0; cls <= 3; ++cls) {
    PcConfig config = pc_config_cga();
    config.cpu_class = cls;
    start_windows(config);
    label_rows(2, 6);
    const uint32_t reads = pc_port_reads();
    scr_scroll_up(2, 10, 6, 2, 0x4F);
    // Waiting for a retrace polls the status port, so a growing count shows that the waiting path
    // was taken.
    EXPECT_GT(pc_port_reads(), reads) << int(cls);
    EXPECT_EQ(screen_text(2, 10, 2), "r2") << int(cls);
    EXPECT_EQ(screen_text(6, 10, 2), "r6") << int(cls);
    EXPECT_EQ(screen_text(7, 10, 2), "  ") << int(cls);
  }
}

}  // namespace
