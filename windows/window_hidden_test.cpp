// Hidden windows: built off screen, current only when selected, shown on
// top of the stack with their background saved, and hidden again.
#include <gtest/gtest.h>

#include "windows/window_ops.h"
#include "windows/window_stack.h"
#include "windows/window_testing.h"

namespace {

void open_hidden(uint16_t id, uint16_t row, uint16_t col) {
  win_set_options(WIN_HIDDEN | WIN_SHADOW_RIGHT);
  win_open(row, col, 6, 20, 0x1F, 0x13, 2, id);
}

TEST(HiddenWindow, OpeningLeavesThePreviousWindowCurrent) {
  start_windows();
  scribble_screen();
  win_set_options(0);
  win_open(2, 2, 5, 30, 0x2F, 0x13, 1, 1);
  const std::vector<uint8_t> picture = screen_bytes();
  open_hidden(9, 10, 40);
  EXPECT_EQ(screen_bytes(), picture);
  EXPECT_EQ(win_current().id, 1);
  EXPECT_EQ(win_count(), 1);
  EXPECT_EQ(win_find(9), 5);

  win_print_at(1, 1, "below");  // still the stacked window
  EXPECT_EQ(screen_text(3, 3, 5), "below");
  const std::vector<uint8_t> written = screen_bytes();
  win_select_hidden(9);
  EXPECT_EQ(win_current().id, 9);
  win_print_at(2, 3, "hidden text");
  EXPECT_EQ(screen_bytes(), written);  // the text went into the buffer

  win_show(9);
  EXPECT_EQ(win_count(), 2);
  EXPECT_EQ(win_current().id, 9);
  EXPECT_EQ(screen_text(12, 43, 11), "hidden text");
  EXPECT_EQ(pc_screen_char(10, 40), 0xC9);
  EXPECT_EQ(pc_screen_attr(11, 60), 0x00);  // its shadow
}

TEST(HiddenWindow, HiddenWindowsTakeStackSlots) {
  struct Case {
    int hidden;
    int stacked;  // the most that open; one more stops with code 2
  };
  for (const Case& c : {Case{0, 5}, Case{1, 4}, Case{2, 3}}) {
    SCOPED_TRACE(c.hidden);
    pc_script_start(pc_config_vga(), "");
    static Case run;
    run = c;
    static int opened;
    opened = 0;
    const int status = pc_script_run([] {
      win_init(0x70, 1, 0);
      for (int h = 0; h < run.hidden; ++h) open_hidden(uint16_t(20 + h), 3, 3);
      win_set_options(0);
      for (int i = 1; i <= run.stacked + 1; ++i) {
        win_open(uint16_t(i + 1), uint16_t(i * 3), 4, 10, 0x1F, 0x13, 2,
                 uint16_t(i));
        ++opened;
      }
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(opened, c.stacked);
    EXPECT_EQ(pc_script_exit_messages(),
              "Too many Windows!\n\nProgram halted.\n");
  }
}

TEST(HiddenWindow, HideThenShowGivesBackTheScreenAndTheWindow) {
  start_windows();
  scribble_screen();
  const std::vector<uint8_t> base = screen_bytes();
  win_set_options(WIN_SHADOW_LEFT);
  win_open(6, 12, 8, 30, 0x1F, 0x13, 2, 4);
  win_title(WIN_EDGE_TOP, WIN_ALIGN_CENTRE, 0x1E, " Four ");
  win_print_at(3, 2, "kept while hidden");
  win_gotoxy(4, 5);
  const std::vector<uint8_t> shown = screen_bytes();
  const size_t blocks = pc_far_blocks();

  win_hide();
  EXPECT_EQ(screen_bytes(), base);
  EXPECT_EQ(win_count(), 0);
  EXPECT_EQ(win_current().id, 0);
  EXPECT_EQ(pc_far_blocks(), blocks);

  win_show(4);
  EXPECT_EQ(screen_bytes(), shown);
  EXPECT_EQ(win_count(), 1);
  EXPECT_EQ(win_current().row, 6);
  EXPECT_EQ(win_current().col, 12);
  EXPECT_EQ(win_current().flags & WIN_KIND_HIDDEN, 0);
  EXPECT_EQ(win_cursor_row(), 4);
  EXPECT_EQ(win_cursor_col(), 5);
  EXPECT_EQ(pc_far_blocks(), blocks);
  win_close();
  EXPECT_EQ(screen_bytes(), base);
}

TEST(HiddenWindow, RefusedAndUnknownWindows) {
  start_windows();
  win_set_options(WIN_NO_HIDE);
  win_open(3, 3, 5, 20, 0x1F, 0x13, 2, 1);
  const std::vector<uint8_t> picture = screen_bytes();
  win_hide();
  EXPECT_EQ(win_count(), 1);
  EXPECT_EQ(screen_bytes(), picture);
  win_show(1);  // not a hidden window
  win_show(42);
  EXPECT_EQ(win_count(), 1);
  EXPECT_EQ(screen_bytes(), picture);
  win_close();
  win_hide();  // the base window stays
  EXPECT_EQ(win_count(), 0);
  EXPECT_EQ(win_find(42), 6);
}

// A window opened in a hidden window is drawn into its buffer, and closing
// it returns to the hidden window.
TEST(HiddenWindow, NestedWindowInsideAHiddenOne) {
  start_windows();
  const std::vector<uint8_t> base = screen_bytes();
  open_hidden(7, 5, 5);
  win_select_hidden(7);
  win_set_options(0);
  win_open(2, 2, 3, 8, 0x4F, 0x4E, 1, 99);
  EXPECT_NE(win_current().flags & WIN_NESTED, 0);
  EXPECT_NE(win_current().flags & WIN_KIND_HIDDEN, 0);
  win_print_at(1, 1, "in");
  win_close();
  EXPECT_EQ(win_current().id, 7);
  EXPECT_EQ(screen_bytes(), base);
  win_show(7);
  // The nested frame (single lines) at (2, 2) of the hidden inner area.
  EXPECT_EQ(pc_screen_char(7, 7), 0xDA);
  EXPECT_EQ(screen_text(8, 8, 2), "in");
  EXPECT_EQ(pc_screen_attr(8, 8), 0x4F);
}

// Stacked windows are found first, from the top down, then hidden ones.
TEST(HiddenWindow, FindLooksAtTheStackBeforeTheHiddenWindows) {
  start_windows();
  open_hidden(4, 3, 3);
  open_hidden(5, 3, 3);
  win_set_options(0);
  win_open(3, 3, 5, 20, 0x1F, 0x13, 2, 4);
  win_open(4, 4, 5, 20, 0x1F, 0x13, 2, 4);
  EXPECT_EQ(win_find(4), 2);
  EXPECT_EQ(win_find(5), 4);  // the most recently hidden, lowest slot
  EXPECT_EQ(win_find(0), 0);
  EXPECT_GE(win_find(6), 6);
}

TEST(HiddenWindow, SelectingOneThatIsNotThereStopsWithCodeSix) {
  pc_script_start(pc_config_vga(), "");
  const int status = pc_script_run([] {
    win_init(0x70, 1, 0);
    win_set_options(0);
    win_open(3, 3, 5, 20, 0x1F, 0x13, 2, 1);
    win_select_hidden(1);  // stacked, not hidden
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(pc_script_exit_messages(),
            "Hidden window not found!\n\nProgram halted.\n");
}

}  // namespace
