/*
 * Opens windows of many shapes and checks what ends up on the screen, in the window record, in the
 * cursor and on the heap, and what closing puts back. A typical test starts the system afresh,
 * sets the pending options, opens one or more windows and reads back single cells or whole
 * screens. Options have to be set before the opening they are meant for, and they stay pending for
 * later ones until set again. The tests of exploding windows also add up the delays, or copy the
 * screen at each of them through a callback that fills a shared vector.
 */
#include <gtest/gtest.h>

#include <vector>

#include "windows/cursor.h"
#include "windows/window.h"
#include "windows/window_ops.h"
#include "windows/window_testing.h"

namespace {

// The screen at every delay, while a test watches the delays.
std::vector<std::vector<uint8_t>> screens_at_delays;

// Takes a whole copy, since the screen goes on changing after the delay. The vector outlives a
// test, so whoever installs this callback has to clear it first.
void catch_screen_at_delay(unsigned) {
  screens_at_delays.push_back(screen_bytes());
}

// A row or column of 0 asks win_open to centre that coordinate. The name becomes part of the
// test's name, where GoogleTest takes only letters, digits and underscores.
struct OpenCase {
  const char* name;
  uint16_t options;
  uint16_t row, col, height, width, border;
};

class WindowOpenClose : public ::testing::TestWithParam<OpenCase> {};

// Whatever a window draws, closing it puts back every byte it covered.
TEST_P(WindowOpenClose, ClosingRestoresTheScreenExactly) {
  const OpenCase& c = GetParam();
  start_windows();
  scribble_screen();
  const std::vector<uint8_t> before = screen_bytes();
  const size_t blocks = pc_far_blocks();
  win_set_options(c.options);
  win_open(c.row, c.col, c.height, c.width, 0x1F, 0x13, c.border, 1);
  // Text and title are written after the background was saved, so closing has to remove them as
  // well.
  win_print_at(1, 1, "inside");
  win_title(WIN_EDGE_TOP, WIN_ALIGN_CENTRE, 0x1E, " T ");
  EXPECT_NE(screen_bytes(), before);
  EXPECT_EQ(win_count(), (c.options & WIN_NESTED) ? 0 : 1);
  win_close();
  EXPECT_EQ(screen_bytes(), before);
  EXPECT_EQ(win_count(), 0);
  EXPECT_EQ(pc_far_blocks(), blocks);  // the save buffer is given back
}

// RightEdgeShadow fills columns 61 to 80, so its shadow columns, 81 and 82, fall off the screen
// while its save area is still 25 x 22 cells.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowOpenClose,
    ::testing::Values(
        OpenCase{"Plain", 0, 5, 14, 11, 53, 2},
        OpenCase{"RightShadow", WIN_SHADOW_RIGHT, 5, 14, 11, 53, 2},
        OpenCase{"LeftShadow", WIN_SHADOW_LEFT, 5, 14, 11, 53, 2},
        OpenCase{"ExplodeShadowNoCursor",
                 WIN_NO_CURSOR | WIN_EXPLODE | WIN_SHADOW_RIGHT, 3, 20, 21, 40,
                 2},
        OpenCase{"Centred", WIN_SHADOW_RIGHT, 0, 0, 7, 30, 1},
        OpenCase{"NoBorder", WIN_SHADOW_RIGHT, 4, 4, 6, 20, BORDER_NONE},
        OpenCase{"NoClear", WIN_NO_CLEAR, 2, 2, 5, 10, 3},
        OpenCase{"RightEdgeShadow", WIN_SHADOW_RIGHT, 1, 61, 24, 20, 2}),
    [](const ::testing::TestParamInfo<OpenCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(WindowOpen, FrameShadowAndInsideAtTheirCells) {
  start_windows();
  win_set_options(WIN_SHADOW_RIGHT);
  win_open(5, 14, 11, 53, 0x1F, 0x13, 2, 2);
  // Corners and sides of the double frame.
  EXPECT_EQ(pc_screen_char(5, 14), 0xC9);
  EXPECT_EQ(pc_screen_char(5, 15), 0xCD);
  EXPECT_EQ(pc_screen_char(5, 66), 0xBB);
  EXPECT_EQ(pc_screen_char(10, 14), 0xBA);
  EXPECT_EQ(pc_screen_char(10, 66), 0xBA);
  EXPECT_EQ(pc_screen_char(15, 14), 0xC8);
  EXPECT_EQ(pc_screen_char(15, 66), 0xBC);
  EXPECT_EQ(pc_screen_attr(5, 14), 0x13);
  EXPECT_EQ(pc_screen_attr(10, 40), 0x1F);
  EXPECT_EQ(pc_screen_char(10, 40), 0x20);
  // Shadow: two columns right from the second row, one row below from the
  // third column; the cells beyond stay the base screen.
  EXPECT_EQ(pc_screen_attr(5, 67), 0x70);
  EXPECT_EQ(pc_screen_attr(6, 67), 0x00);
  EXPECT_EQ(pc_screen_attr(15, 68), 0x00);
  EXPECT_EQ(pc_screen_attr(6, 69), 0x70);
  EXPECT_EQ(pc_screen_attr(16, 15), 0x70);
  EXPECT_EQ(pc_screen_attr(16, 16), 0x00);
  EXPECT_EQ(pc_screen_attr(16, 68), 0x00);
  EXPECT_EQ(pc_screen_attr(16, 69), 0x70);

  const WindowRecord& w = win_current();
  EXPECT_EQ(w.inner_row, 6);
  EXPECT_EQ(w.inner_col, 15);
  EXPECT_EQ(w.inner_bottom, 14);
  EXPECT_EQ(w.inner_right, 65);
  EXPECT_EQ(w.save_col, 14);
  EXPECT_EQ(w.save_height, 12);
  EXPECT_EQ(w.save_width, 55);
  // The shadow adds one row and two columns to the 11 x 53 window, and each cell takes a character
  // and an attribute byte: 1320 bytes in all.
  EXPECT_EQ(w.save_size, 12 * 55 * 2);
  EXPECT_EQ(w.flags, uint16_t(WIN_KIND_SCREEN) | WIN_SHADOW_RIGHT);
  // The output position starts on the inner top-left cell.
  EXPECT_EQ(scr_active().out_pos, ((6 - 1) * 80 + 14) * 2);
}

// The shadow lies on columns 12 and 13 from row 6, and on row 16 from column 12 to 64, two short
// of the window's right edge at 66. The save area has to start at column 14 - 2 to hold it.
TEST(WindowOpen, LeftShadowSavesFromTwoColumnsLeft) {
  start_windows();
  win_set_options(WIN_SHADOW_LEFT);
  win_open(5, 14, 11, 53, 0x1F, 0x13, 2, 2);
  const WindowRecord& w = win_current();
  EXPECT_EQ(w.save_col, 12);
  EXPECT_EQ(pc_screen_attr(6, 12), 0x00);
  EXPECT_EQ(pc_screen_attr(6, 13), 0x00);
  EXPECT_EQ(pc_screen_attr(5, 12), 0x70);
  EXPECT_EQ(pc_screen_attr(16, 12), 0x00);
  EXPECT_EQ(pc_screen_attr(16, 64), 0x00);
  EXPECT_EQ(pc_screen_attr(16, 65), 0x70);
  EXPECT_EQ(pc_screen_attr(6, 67), 0x70);
}

TEST(WindowOptions, BothShadowsGiveNoOptionsAtAll) {
  start_windows();
  win_set_options(0x000C);
  win_open(5, 14, 11, 53, 0x1F, 0x13, 2, 2);
  EXPECT_EQ(win_current().flags, WIN_KIND_SCREEN);
  EXPECT_EQ(win_current().save_size, 11 * 53 * 2);
  EXPECT_EQ(pc_screen_attr(6, 67), 0x70);  // no shadow drawn
  EXPECT_EQ(pc_screen_attr(16, 20), 0x70);

  // Even with other bits along, the whole word goes.
  win_set_options(WIN_SHADOW_LEFT | WIN_SHADOW_RIGHT | WIN_NO_CURSOR);
  win_open(7, 20, 5, 20, 0x1F, 0x13, 2, 3);
  EXPECT_EQ(win_current().flags, WIN_KIND_SCREEN);
  EXPECT_EQ(win_current().cursor_shape & 0x2000, 0);
}

TEST(WindowOptions, KindBitsAreNeverTakenFromTheOptions) {
  start_windows();
  // open_flags keeps only the bits in WIN_OPTION_MASK and copies the kind from the window that is
  // current at the opening, here the base window.
  win_set_options(0x7000 | WIN_NO_CURSOR);
  win_open(5, 14, 5, 20, 0x1F, 0x13, 2, 2);
  EXPECT_EQ(win_current().flags, uint16_t(WIN_KIND_SCREEN) | WIN_NO_CURSOR);
  EXPECT_NE(win_current().cursor_shape & 0x2000, 0);
}

TEST(WindowOpen, CentringUsesTheScreenOrTheOwnersInnerArea) {
  start_windows();
  win_set_options(0);
  win_open(0, 0, 7, 30, 0x1F, 0x13, 2, 1);
  EXPECT_EQ(win_current().row, 10);  // (25 - 7) / 2 + 1
  EXPECT_EQ(win_current().col, 26);  // (80 - 30) / 2 + 1

  // Nested: centred in the 5 x 28 inner area, then offset by it.
  win_set_options(WIN_NESTED);
  win_open(0, 0, 3, 10, 0x70, 0x70, 1, 9);
  EXPECT_EQ(win_current().row, 11 + 1);  // (5 - 3) / 2 + 1, from row 11
  EXPECT_EQ(win_current().col, 27 + 9);  // (28 - 10) / 2 + 1, from col 27
  EXPECT_EQ(win_count(), 1);

  // Larger than the room: the signed difference still halves downwards.
  win_close();
  win_set_options(WIN_NESTED);
  win_open(0, 0, 8, 31, 0x70, 0x70, 1, 9);
  // centred returns the -1 as the byte 255; adding the inner row 11 less 1 gives 265, which wraps
  // to 9. The column goes the same way: 255 + 26 = 281, kept as 25.
  EXPECT_EQ(win_current().row, 9);   // (5 - 8) >> 1 + 1 = -1, from row 11
  EXPECT_EQ(win_current().col, 25);  // (28 - 31) >> 1 + 1 = -1, from col 27
}

TEST(WindowOpen, NestedWindowSavesNothingAndKeepsItsOwnersSlot) {
  start_windows();
  win_set_options(WIN_SHADOW_RIGHT);
  win_open(5, 10, 10, 40, 0x1F, 0x13, 2, 4);
  const uint32_t far_free = pc_far_free_bytes();
  // win_set_options already takes out WIN_HIDDEN and WIN_VIRTUAL beside WIN_NESTED, and open_flags
  // clears WIN_PERMANENT through WIN_NESTED_NEVER, so flags ends up with the kind and WIN_NESTED
  // alone.
  win_set_options(WIN_NESTED | WIN_PERMANENT | WIN_HIDDEN | WIN_VIRTUAL);
  win_open(2, 3, 4, 12, 0x70, 0x70, 1, 9);
  const WindowRecord& w = win_current();
  EXPECT_EQ(w.row, 6 + 1);
  EXPECT_EQ(w.col, 11 + 2);
  EXPECT_EQ(w.flags, uint16_t(WIN_KIND_SCREEN) | WIN_NESTED);
  EXPECT_EQ(w.id, 4);  // a nested window stays its owner's
  EXPECT_EQ(pc_far_free_bytes(), far_free);
  EXPECT_EQ(win_count(), 1);

  // Closing it restores nothing: the owner is current again, its image
  // over the nested window's stays.
  win_close();
  // win_store skips a nested window, so the owner's slot still holds its record and win_close only
  // has to select it.
  EXPECT_EQ(win_current().id, 4);
  EXPECT_EQ(win_current().row, 5);
  EXPECT_EQ(pc_screen_char(7, 13), 0xDA);
  EXPECT_EQ(win_count(), 1);
}

TEST(WindowOpen, NoBorderMakesTheInnerAreaTheWholeWindow) {
  start_windows();
  win_set_options(0);
  win_open(4, 4, 6, 20, 0x1F, 0x13, BORDER_NONE, 1);
  const WindowRecord& w = win_current();
  EXPECT_EQ(w.inner_row, 4);
  EXPECT_EQ(w.inner_col, 4);
  EXPECT_EQ(w.inner_height, 6);
  EXPECT_EQ(w.inner_width, 20);
  EXPECT_EQ(w.inner_bottom, 9);
  EXPECT_EQ(w.inner_right, 23);
  for (int r = 3; r <= 10; ++r) {
    EXPECT_EQ(pc_screen_attr(r, 3), 0x70);
    EXPECT_EQ(pc_screen_attr(r, 24), 0x70);
  }
  EXPECT_EQ(pc_screen_attr(4, 4), 0x1F);
  EXPECT_EQ(pc_screen_attr(9, 23), 0x1F);
  EXPECT_EQ(pc_screen_char(4, 4), 0x20);
}

TEST(WindowOpen, EveryBorderSetDrawsItsEightFramePieces) {
  start_windows();
  for (uint16_t b = 0; b < BORDER_COUNT; ++b) {
    win_open(3, 3, 4, 6, 0x1F, 0x13, b, 1);
    const uint8_t* ch = border_sets[b].ch;
    EXPECT_EQ(pc_screen_char(3, 3), ch[BORDER_TOP_LEFT]) << b;
    EXPECT_EQ(pc_screen_char(3, 4), ch[BORDER_TOP]) << b;
    EXPECT_EQ(pc_screen_char(3, 8), ch[BORDER_TOP_RIGHT]) << b;
    EXPECT_EQ(pc_screen_char(4, 3), ch[BORDER_LEFT]) << b;
    EXPECT_EQ(pc_screen_char(5, 8), ch[BORDER_RIGHT]) << b;
    EXPECT_EQ(pc_screen_char(6, 3), ch[BORDER_BOTTOM_LEFT]) << b;
    EXPECT_EQ(pc_screen_char(6, 7), ch[BORDER_BOTTOM]) << b;
    EXPECT_EQ(pc_screen_char(6, 8), ch[BORDER_BOTTOM_RIGHT]) << b;
    EXPECT_EQ(border_sets[b].ch[15], 0) << b;
    win_close();
  }
}

TEST(WindowOpen, ExplodeWaitsOnlyWithoutSnow) {
  struct Case {
    PcConfig config;
    unsigned long frames_ms;
  };
  // 21 x 40: step = min(40 / 21 + 1, 4) = 2; the height needs eleven
  // frames (2, 4, ... 20, 21), 18 ms each on a 286 or later.
  for (const Case& c :
       {Case{pc_config_vga(), 11 * 18}, Case{pc_config_cga(), 0}}) {
    start_windows(c.config);
    const unsigned long before = pc_script_delay_total_ms();
    win_set_options(WIN_EXPLODE | WIN_SHADOW_RIGHT);
    win_open(3, 20, 21, 40, 0x1F, 0x13, 2, 1);
    // The CGA case waits 0 ms yet must end with the same complete window, whose bottom right
    // corner is at row 3 + 21 - 1 = 23, column 20 + 40 - 1 = 59.
    EXPECT_EQ(pc_script_delay_total_ms() - before, c.frames_ms);
    EXPECT_EQ(pc_screen_char(3, 20), 0xC9);
    EXPECT_EQ(pc_screen_char(23, 59), 0xBC);
    EXPECT_EQ(pc_screen_attr(13, 40), 0x1F);
  }
}

// Before each frame the previous one stands alone on the base screen, a
// rectangle about the window's centre that grows by two rows and four
// columns (the step of a 21 x 40 window) until it is the window.
TEST(WindowOpen, ExplodeFramesGrowFromTheCentre) {
  struct Frame {
    int row, col, height, width;
  };
  // Frame k is 2k rows by 4k columns with its corner at row 12 - k, column 39 - 2k: frame 3 is 6 x
  // 12 at 9, 33. In frame 10 this would give 2, 19, outside the window, so the corner stays at 3,
  // 20.
  const Frame frames[] = {
      {11, 37, 2, 4},  {10, 35, 4, 8},  {9, 33, 6, 12},  {8, 31, 8, 16},
      {7, 29, 10, 20}, {6, 27, 12, 24}, {5, 25, 14, 28}, {4, 23, 16, 32},
      {3, 21, 18, 36}, {3, 20, 20, 40},
  };
  start_windows();
  screens_at_delays.clear();
  pc_script_watch_delays(catch_screen_at_delay);
  win_set_options(WIN_EXPLODE);
  win_open(3, 20, 21, 40, 0x1F, 0x13, 2, 1);
  pc_script_watch_delays(nullptr);
  // The first copy is taken before any frame is drawn, so copy k shows frame k, held in frames[k -
  // 1]. The eleventh frame follows the last delay and appears in no copy. It is an ASSERT because
  // the number of copies sets how far the loop below reads into the table.
  ASSERT_EQ(screens_at_delays.size(), 11u);
  EXPECT_EQ(pc_screen_char(23, 59), 0xBC);  // the last frame is the window
  for (size_t k = 1; k < screens_at_delays.size(); ++k) {
    const Frame& f = frames[k - 1];
    const std::vector<uint8_t>& cells = screens_at_delays[k];
    SCOPED_TRACE("frame " + std::to_string(k));
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) {
        const uint8_t* cell = &cells[size_t((r - 1) * 80 + c - 1) * 2];
        const bool in = r >= f.row && r < f.row + f.height && c >= f.col &&
                        c < f.col + f.width;
        const bool edge = r == f.row || r == f.row + f.height - 1 ||
                          c == f.col || c == f.col + f.width - 1;
        const uint8_t attr = !in ? 0x70 : edge ? 0x13 : 0x1F;
        ASSERT_EQ(cell[1], attr) << r << "," << c;
      }
    EXPECT_EQ(cells[size_t((f.row - 1) * 80 + f.col - 1) * 2], 0xC9);
  }
}

TEST(WindowOpen, ExplodeDelayIsShorterOnOlderProcessors) {
  PcConfig config = pc_config_vga();
  config.cpu_class = 1;
  start_windows(config);
  const unsigned long before = pc_script_delay_total_ms();
  win_set_options(WIN_EXPLODE);
  win_open(3, 20, 21, 40, 0x1F, 0x13, 2, 1);
  EXPECT_EQ(pc_script_delay_total_ms() - before, 11u * 12);
}

TEST(WindowStack, FiveWindowsOpenAndCloseInOrder) {
  start_windows();
  scribble_screen();
  std::vector<std::vector<uint8_t>> pictures;
  win_set_options(WIN_SHADOW_RIGHT);
  for (int i = 1; i <= 5; ++i) {
    pictures.push_back(screen_bytes());
    // Window 5 starts at row 12, column 34. Each 8 x 30 window overlaps the one before, so the
    // save buffers hold parts of other windows and their shadows, not just the base screen.
    win_open(uint16_t(2 + i * 2), uint16_t(4 + i * 6), 8, 30, 0x1F, 0x13, 2,
             uint16_t(i));
    EXPECT_EQ(win_count(), i);
    EXPECT_EQ(win_current().id, i);
  }
  for (int i = 5; i >= 1; --i) {
    win_close();
    EXPECT_EQ(screen_bytes(), pictures[size_t(i - 1)]) << i;
    EXPECT_EQ(win_current().id, i - 1);
  }
}

TEST(WindowStack, PermanentWindowsStayOnTheScreen) {
  start_windows();
  const uint32_t far_free = pc_far_free_bytes();
  win_set_options(WIN_PERMANENT);
  // Opened first because win_open ends in win_fatal when a permanent window would come to lie on
  // an ordinary one.
  win_open(2, 2, 5, 20, 0x1F, 0x13, 2, 1);
  EXPECT_EQ(pc_far_free_bytes(), far_free);  // nothing saved
  win_set_options(0);
  win_open(10, 10, 5, 20, 0x4F, 0x4E, 1, 2);
  // The first close restores what lay under window 2. The second finds WIN_PERMANENT, takes the
  // window off the stack and leaves the screen alone.
  win_close();
  win_close();
  EXPECT_EQ(win_count(), 0);
  EXPECT_EQ(pc_screen_char(2, 2), 0xC9);  // its image stays
  EXPECT_EQ(pc_screen_attr(10, 10), 0x70);
}

TEST(WindowClose, CursorAndShapeComeBack) {
  start_windows();
  win_set_options(0);
  win_open(5, 10, 10, 40, 0x1F, 0x13, 2, 1);
  win_gotoxy(3, 7);
  // Set on the cursor directly, not through the window: the next win_open calls win_leave, which
  // reads shape and position from the cursor itself and stores them in the record that win_close
  // later selects.
  cursor_set_shape(0x0307);
  win_set_options(WIN_NO_CURSOR | WIN_SHADOW_RIGHT);
  win_open(8, 20, 6, 30, 0x1F, 0x13, 2, 2);
  EXPECT_NE(cursor_get_shape() & 0x2000, 0);
  EXPECT_EQ(cursor_row(), 9);
  EXPECT_EQ(cursor_col(), 21);
  win_close();
  EXPECT_EQ(cursor_get_shape(), 0x0307);
  EXPECT_EQ(cursor_row(), 6 + 3 - 1);
  EXPECT_EQ(cursor_col(), 11 + 7 - 1);
  EXPECT_EQ(win_current().cursor_row, 3);
  EXPECT_EQ(win_current().cursor_col, 7);
}

TEST(WindowClose, ConsoleFollowsTheCurrentWindowsOutputPosition) {
  start_windows();
  win_set_options(0);
  win_open(5, 10, 10, 40, 0x1F, 0x13, 2, 1);
  win_print_at(2, 3, "abc");
  // win_leave stores the output position in the record's screen when the second window opens;
  // win_close brings it back through win_select.
  const uint16_t pos = scr_active().out_pos;
  win_open(8, 20, 6, 30, 0x4F, 0x4E, 2, 2);
  EXPECT_NE(scr_active().out_pos, pos);
  EXPECT_EQ(vid_info().current_attr, 0x4F);
  win_close();
  EXPECT_EQ(scr_active().out_pos, pos);
  EXPECT_EQ(vid_info().current_attr, 0x1F);
}

TEST(WindowActivate, ConsoleOutputStaysInsideTheCurrentWindow) {
  start_windows();
  win_set_options(0);
  win_open(5, 10, 5, 8, 0x1F, 0x13, 2, 1);
  // Column 5 inside is screen column 15 and the last inner column is 16, so two letters fit before
  // the console goes on at column 11 of the next row.
  win_gotoxy(1, 5);
  pc_console_write("abcdef");  // 6 wide inside: wraps after column 16
  EXPECT_EQ(screen_text(6, 15, 2), "ab");
  EXPECT_EQ(screen_text(7, 11, 4), "cdef");
  EXPECT_EQ(pc_screen_attr(7, 11), 0x1F);
  EXPECT_EQ(pc_screen_char(6, 17), 0xBA);
  win_close();
  win_gotoxy(20, 70);
  pc_console_write("xyz");
  EXPECT_EQ(screen_text(20, 70, 3), "xyz");
  EXPECT_EQ(pc_screen_attr(20, 70), 0x70);
}

TEST(WindowInit, ClearsOrKeepsTheScreen) {
  pc_script_start(pc_config_vga(), "");
  win_init(0x70, 1, 0);
  scribble_screen();
  const std::vector<uint8_t> scribbled = screen_bytes();
  // Starting again resets the records and the output position, but with clear_screen 0 the cells
  // must stay as they are.
  win_init(0x1E, 0, 1);
  EXPECT_EQ(screen_bytes(), scribbled);
  EXPECT_EQ(scr_active().out_pos, 0);
  win_init(0x1E, 1, 1);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; c += 13) {
      EXPECT_EQ(pc_screen_char(r, c), 0x20);
      EXPECT_EQ(pc_screen_attr(r, c), 0x1E);
    }
  const WindowRecord& base = win_current();
  EXPECT_EQ(base.flags, 0x1002);
  EXPECT_EQ(base.border, BORDER_NONE);
  EXPECT_EQ(base.height, 25);
  EXPECT_EQ(base.width, 80);
  EXPECT_EQ(base.inner_height, 25);
  EXPECT_EQ(cursor_row(), 1);
  EXPECT_EQ(cursor_col(), 1);
}

TEST(WindowInit, RepairsTheCursorShapeUnlessKept) {
  struct Case {
    const char* name;
    PcConfig config;
    uint16_t found;     // the BIOS cursor word at start-up
    uint16_t repaired;  // after win_init with keep_cursor 0
  };
  // win_init sets normal_cursor and then replaces a shape above underline_cursor, comparing whole
  // words: with a limit of 0x0607, 0x0506 passes and 0x0E0F does not. On the MDA 0x0607 is below
  // the limit 0x0B0C, so that repair has to come from normal_cursor already. With 43 rows of 8
  // lines the limit is (8 - 2) << 8 = 0x0600.
  const Case cases[] = {
      {"BeyondTheUnderline", pc_config_vga(), 0x0E0F, 0x0607},
      {"AboveTheUnderline", pc_config_vga(), 0x0506, 0x0506},
      {"Hidden", pc_config_vga(), 0x2607, 0x0607},
      {"MonoBelowLineTwelve", pc_config_mda(), 0x0607, 0x0B0C},
      {"MonoBeyondTheUnderline", pc_config_mda(), 0x0C0D, 0x0B0C},
      // Other than 25 rows: the underline becomes (height - 2) << 8.
      {"Ega43Rows", pc_config_ega(false, 3, 43), 0x0607, 0x0600},
  };
  for (const Case& c : cases) {
    PcConfig config = c.config;
    config.cursor_shape = c.found;
    pc_script_start(config, "");
    // The keeping call comes first, so the repairing one still starts from the found shape.
    win_init(0x70, 1, 1);
    EXPECT_EQ(cursor_get_shape(), c.found) << c.name;
    win_init(0x70, 1, 0);
    EXPECT_EQ(cursor_get_shape(), c.repaired) << c.name;
    EXPECT_EQ(win_current().cursor_shape, c.repaired) << c.name;
  }
}

TEST(WindowInit, UsesAllRowsOfATallScreen) {
  start_windows(pc_config_vga(50));
  EXPECT_EQ(win_current().height, 50);
  win_set_options(0);
  win_open(0, 0, 10, 20, 0x1F, 0x13, 2, 1);
  EXPECT_EQ(win_current().row, 21);  // (50 - 10) / 2 + 1
  win_close();
  // This is the last cell of the screen; the base attribute there shows that the clearing at the
  // start reached row 50 and did not stop at row 25.
  EXPECT_EQ(pc_screen_attr(50, 80), 0x70);
}

}  // namespace
