// Display pages: one window stack per usable page. Nothing on the emulated
// machines answers the multitasking check, so only page 0 is usable there;
// the second page is set up as win_init would set it up in such a system.
#include <gtest/gtest.h>

#include "windows/cursor.h"
#include "windows/window_stack.h"
#include "windows/window_state.h"
#include "windows/window_testing.h"

namespace {

TEST(DisplayPage, OnlyPageZeroWithoutAMultitaskingBuffer) {
  for (const PcConfig& config :
       {pc_config_vga(), pc_config_cga(), pc_config_mda()}) {
    start_windows(config);
    EXPECT_EQ(page_count(), 0);
    const std::vector<uint8_t> picture = screen_bytes();
    page_select(0);  // the output page already
    page_show(1);    // not usable: nothing happens
    page_show(0);
    EXPECT_EQ(pc_peekb(BDA_SEG, BDA_ACTIVE_PAGE), 0);
    EXPECT_EQ(vid_info().page, 0);
    EXPECT_EQ(screen_bytes(), picture);
  }
}

TEST(DisplayPage, SelectingPageOneStopsWithCodeEight) {
  pc_script_start(pc_config_vga(), "");
  EXPECT_EQ(pc_script_run([] {
              win_init(0x70, 1, 0);
              page_select(1);
            }),
            1);
  EXPECT_EQ(pc_script_exit_messages(),
            "Video page not available!\n\nProgram halted.\n");
}

uint8_t page_char(int page, int row, int col) {
  return pc_peekb(uint16_t(vid_info().page0_segment + page * 0x100),
                  uint16_t(((row - 1) * 80 + col - 1) * 2));
}

TEST(DisplayPage, EachUsablePageKeepsItsOwnStack) {
  start_windows();
  win_init_pages(1, 0x70, true);
  EXPECT_EQ(page_count(), 1);
  win_set_options(0);
  win_open(3, 3, 5, 20, 0x1F, 0x13, 2, 1);

  page_select(1);
  EXPECT_EQ(vid_info().page, 1);
  EXPECT_EQ(win_count(), 0);
  win_set_options(0);
  win_open(10, 10, 5, 20, 0x4F, 0x4E, 1, 2);
  win_print_at(1, 1, "page one");
  EXPECT_EQ(page_char(1, 11, 11), 'p');
  EXPECT_EQ(page_char(0, 11, 11), ' ');
  EXPECT_EQ(page_char(1, 3, 3), ' ');  // page 0's window is not here
  EXPECT_EQ(pc_peekb(BDA_SEG, BDA_ACTIVE_PAGE), 0);  // not shown yet

  page_show(1);
  EXPECT_EQ(pc_peekb(BDA_SEG, BDA_ACTIVE_PAGE), 1);
  EXPECT_EQ(screen_text(11, 11, 8), "page one");

  page_show(0);
  EXPECT_EQ(win_count(), 1);
  EXPECT_EQ(win_current().id, 1);
  win_close();
  EXPECT_EQ(page_char(0, 3, 3), ' ');
  page_select(1);
  EXPECT_EQ(win_current().id, 2);
  win_close();
  EXPECT_EQ(page_char(1, 11, 11), ' ');
}

// Any fatal error shows its box on page 0, whatever page is worked on.
TEST(DisplayPage, FatalBoxGoesToPageZero) {
  pc_script_start(pc_config_vga(), "");
  EXPECT_EQ(pc_script_run([] {
              win_init(0x70, 1, 0);
              win_init_pages(1, 0x70, true);
              page_show(1);
              win_select_hidden(3);
            }),
            1);
  EXPECT_EQ(pc_peekb(BDA_SEG, BDA_ACTIVE_PAGE), 0);
  EXPECT_EQ(screen_text(12, 29, 24), "Hidden window not found!");
}

}  // namespace
