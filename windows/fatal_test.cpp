#include "windows/fatal.h"

#include <gtest/gtest.h>

#include "windows/cursor.h"
#include "windows/window_testing.h"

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

// Each limit of the window stack ends in the box over an unchanged
// screen, with the box's lines repeated after exit and status 1.
struct LimitCase {
  const char* name;
  void (*body)();  // takes the picture just before the failing call
  const char* first;
  const char* second;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

const LimitCase limit_cases[] = {
    {"SixthWindow",
     [] {
       win_init(0x70, 1, 0);
       win_set_options(WIN_SHADOW_RIGHT);
       for (int i = 1; i <= 5; ++i)
         win_open(uint16_t(i * 3), uint16_t(i * 8), 8, 36, 0x1F, 0x13, 2,
                  uint16_t(i));
       picture = screen_bytes();
       win_open(2, 2, 5, 10, 0x1F, 0x13, 2, 6);
     },
     "Too many Windows!", ""},
    {"ClosingTheBaseWindow",
     [] {
       win_init(0x70, 1, 0);
       picture = screen_bytes();
       win_close();
     },
     "No window to remove!", ""},
    {"PermanentOverANormalWindow",
     [] {
       win_init(0x70, 1, 0);
       win_set_options(0);
       win_open(3, 3, 5, 20, 0x1F, 0x13, 2, 1);
       picture = screen_bytes();
       win_set_options(WIN_PERMANENT);
       win_open(10, 10, 5, 20, 0x1F, 0x13, 2, 2);
     },
     "Perm window out of order!", ""},
    // The save buffer needs 12 x 55 x 2 bytes; both heap figures are named.
    {"NoHeapForTheSaveBuffer",
     [] {
       win_init(0x70, 1, 0);
       picture = screen_bytes();
       pc_heap_limit(1520, 1000);
       win_set_options(WIN_SHADOW_RIGHT);
       win_open(5, 14, 11, 53, 0x1F, 0x13, 2, 2);
     },
     "Not enough Heap space!", "core=1520/farcore=1000"},
};

class WinFatalLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(WinFatalLimit, LeavesTheScreenAndShowsTheBox) {
  const LimitCase& c = GetParam();
  pc_script_start(pc_config_vga(), "");
  EXPECT_EQ(pc_script_run(c.body), 1);
  expect_box(c.first, c.second);
  expect_rest_unchanged();
  EXPECT_EQ(pc_script_exit_messages(),
            std::string(c.first) + "\n" + c.second + "\nProgram halted.\n");
  EXPECT_EQ(win_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, WinFatalLimit, ::testing::ValuesIn(limit_cases),
    [](const ::testing::TestParamInfo<LimitCase>& param_info) {
      return std::string(param_info.param.name);
    });

// Every code shows its line; codes without a message show a blank one.
TEST(WinFatal, EveryCodeShowsItsFirstLine) {
  struct Case {
    int8_t code;
    const char* text;
  };
  static const Case cases[] = {
      {2, "Too many Windows!"},
      {3, "Too many Virtual Windows!"},
      {4, "Perm window out of order!"},
      {5, "No window to remove!"},
      {6, "Hidden window not found!"},
      {7, "Virtual screen not found!"},
      {8, "Video page not available!"},
      {10, "A Submenu could not fit!"},
      {9, ""},
      {0, ""},
      {11, ""},
      {-3, ""},
      {127, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.code));
    pc_script_start(pc_config_vga(), "");
    static int8_t raised;
    raised = c.code;
    EXPECT_EQ(pc_script_run([] {
                win_init(0x70, 1, 0);
                win_fatal(raised);
              }),
              1);
    expect_box(c.text, "");
    EXPECT_EQ(pc_script_exit_messages(),
              std::string(c.text) + "\n\nProgram halted.\n");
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

// The shape found at start-up comes back, whatever the program did to it
// since: a window that hides the cursor is current, or win_init repaired a
// shape larger than the underline.
TEST(WinFatal, CursorShapeOfStartUpComesBack) {
  struct Case {
    const char* name;
    uint16_t start_shape;
    uint16_t window_options;
  };
  const Case cases[] = {
      {"hidden by the current window", 0x0506, WIN_NO_CURSOR},
      {"repaired by win_init", 0x0707, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PcConfig config = pc_config_vga();
    config.cursor_shape = c.start_shape;
    pc_script_start(config, "");
    static uint16_t options;
    options = c.window_options;
    const int status = pc_script_run([] {
      win_init(0x70, 1, 0);
      win_set_options(options);
      win_open(3, 3, 5, 20, 0x1F, 0x13, 2, 1);
      EXPECT_NE(cursor_get_shape(), vid_info().normal_cursor);
      win_fatal(2);
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(cursor_get_shape(), c.start_shape);
  }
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
