#include "windows/fatal.h"

#include <gtest/gtest.h>

#include "windows/cursor.h"
#include "windows/test_support.h"

namespace {

// What the screen showed just before the failing call.
std::vector<uint8_t> picture;

bool inside_box(int row, int col) {
  return row >= 11 && row <= 15 && col >= 20 && col <= 61;
}

// The message box on an 80 x 25 screen, with its three centred lines.
void expect_box(const std::string& first, const std::string& second) {
  EXPECT_EQ(pc_screen_char(11, 20), 0xC9);
  EXPECT_EQ(pc_screen_char(11, 61), 0xBB);
  EXPECT_EQ(pc_screen_char(15, 20), 0xC8);
  EXPECT_EQ(pc_screen_char(15, 61), 0xBC);
  EXPECT_EQ(pc_screen_attr(11, 20), 0xF0);
  EXPECT_EQ(pc_screen_attr(13, 40), 0x70);
  auto centred = [](const std::string& text) {
    std::string row(40, ' ');
    const size_t start = (40 - text.size()) / 2;
    row.replace(start, text.size(), text);
    return row;
  };
  EXPECT_EQ(screen_text(12, 21, 40), centred(first));
  EXPECT_EQ(screen_text(13, 21, 40), centred(second));
  EXPECT_EQ(screen_text(14, 21, 40), centred("Program halted."));
}

void expect_rest_unchanged() {
  const std::vector<uint8_t> now = screen_bytes();
  ASSERT_EQ(now.size(), picture.size());
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      if (inside_box(r, c)) continue;
      const size_t i = size_t((r - 1) * 80 + (c - 1)) * 2;
      ASSERT_EQ(now[i], picture[i]) << r << "," << c;
      ASSERT_EQ(now[i + 1], picture[i + 1]) << r << "," << c;
    }
}

TEST(WinFatal, SixthWindowLeavesTheFiveAndShowsTheBox) {
  pc_script_start(pc_config_vga(), "");
  const int status = pc_script_run([] {
    win_init(0x70, 1, 0);
    win_set_options(WIN_SHADOW_RIGHT);
    for (int i = 1; i <= 5; ++i)
      win_open(uint16_t(i * 3), uint16_t(i * 8), 8, 36, 0x1F, 0x13, 2,
               uint16_t(i));
    picture = screen_bytes();
    win_open(2, 2, 5, 10, 0x1F, 0x13, 2, 6);
  });
  EXPECT_EQ(status, 1);
  expect_box("Too many Windows!", "");
  expect_rest_unchanged();
  EXPECT_EQ(pc_script_exit_messages(),
            "Too many Windows!\n\nProgram halted.\n");
  EXPECT_EQ(cur_get_shape(), vid_info().normal_cursor);
  EXPECT_EQ(win_count(), 0);
}

TEST(WinFatal, ClosingTheBaseWindow) {
  pc_script_start(pc_config_vga(), "");
  const int status = pc_script_run([] {
    win_init(0x70, 1, 0);
    picture = screen_bytes();
    win_close();
  });
  EXPECT_EQ(status, 1);
  expect_box("No window to remove!", "");
  expect_rest_unchanged();
}

TEST(WinFatal, PermanentWindowOverANormalOne) {
  pc_script_start(pc_config_vga(), "");
  const int status = pc_script_run([] {
    win_init(0x70, 1, 0);
    win_set_options(0);
    win_open(3, 3, 5, 20, 0x1F, 0x13, 2, 1);
    picture = screen_bytes();
    win_set_options(WIN_PERMANENT);
    win_open(10, 10, 5, 20, 0x1F, 0x13, 2, 2);
  });
  EXPECT_EQ(status, 1);
  expect_box("Perm window out of order!", "");
  expect_rest_unchanged();
}

TEST(WinFatal, NoHeapForTheSaveBufferNamesBothFigures) {
  pc_script_start(pc_config_vga(), "");
  const int status = pc_script_run([] {
    win_init(0x70, 1, 0);
    picture = screen_bytes();
    pc_heap_limit(1520, 1000);
    win_set_options(WIN_SHADOW_RIGHT);
    win_open(5, 14, 11, 53, 0x1F, 0x13, 2, 2);  // 12 x 55 x 2 bytes
  });
  EXPECT_EQ(status, 1);
  const std::string figures = "core=" + std::to_string(pc_near_free_bytes()) +
                              "/farcore=" + std::to_string(pc_far_free_bytes());
  EXPECT_EQ(figures, "core=1520/farcore=1000");
  expect_box("Not enough Heap space!", figures);
  expect_rest_unchanged();
  EXPECT_EQ(pc_script_exit_messages(),
            "Not enough Heap space!\n" + figures + "\nProgram halted.\n");
}

TEST(WinFatal, CodesWithoutAMessageShowABlankFirstLine) {
  for (int code : {9, 0, 11, -3, 127}) {
    pc_script_start(pc_config_vga(), "");
    static int8_t raised;
    raised = int8_t(code);
    const int status = pc_script_run([] {
      win_init(0x70, 1, 0);
      win_fatal(raised);
    });
    EXPECT_EQ(status, 1) << code;
    expect_box("", "");
    EXPECT_EQ(pc_script_exit_messages(), "\n\nProgram halted.\n") << code;
  }
}

TEST(WinFatal, EveryMessageOfTheTable) {
  struct Case {
    int8_t code;
    const char* text;
  };
  static const Case cases[] = {
      {2, "Too many Windows!"},         {3, "Too many Virtual Windows!"},
      {4, "Perm window out of order!"}, {5, "No window to remove!"},
      {6, "Hidden window not found!"},  {7, "Virtual screen not found!"},
      {8, "Video page not available!"}, {10, "A Submenu could not fit!"},
  };
  for (const Case& c : cases) {
    pc_script_start(pc_config_vga(), "");
    static int8_t raised;
    raised = c.code;
    EXPECT_EQ(pc_script_run([] {
                win_init(0x70, 1, 0);
                win_fatal(raised);
              }),
              1);
    expect_box(c.text, "");
  }
}

TEST(WinFatal, SwitchesTheDisplayBackToPageZero) {
  pc_script_start(pc_config_vga(), "");
  const int status = pc_script_run([] {
    win_init(0x70, 1, 0);
    page_output(1);
    page_display(1);
    win_fatal(2);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(pc_peekb(BDA_SEG, BDA_ACTIVE_PAGE), 0);
  EXPECT_EQ(vid_info().page, 0);
  expect_box("Too many Windows!", "");
}

TEST(WinFatal, CursorShapeOfStartUpComesBack) {
  PcConfig config = pc_config_vga();
  config.cursor_shape = 0x0506;
  pc_script_start(config, "");
  const int status = pc_script_run([] {
    win_init(0x70, 1, 0);
    win_set_options(WIN_NO_CURSOR);
    win_open(3, 3, 5, 20, 0x1F, 0x13, 2, 1);
    win_close();
    win_close();
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(cur_get_shape(), 0x0506);
}

// Outside the script host the program really ends, with status 1.
TEST(WinFatalDeathTest, EndsTheProcessWithStatusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        pc_machine_reset(pc_config_vga());
        win_init(0x70, 1, 0);
        win_close();
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
