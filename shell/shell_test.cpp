// The whole program as its entry runs it: start-up to the main menu and the
// one orderly way out, by ESC or at the end of input.
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/script_host.h"

namespace {

void run_kopra() { shell_main(edition_series_e()); }

void expect_blank_screen() {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      if (pc_screen_char(r, c) != ' ') {
        ADD_FAILURE() << "row " << r
                      << " not cleared: " << pc_screen_row_text(r);
        return;
      }
}

struct QuitCase {
  const char* name;
  std::string keys;
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class Quit : public testing::TestWithParam<QuitCase> {};

// ESC from the main menu, wherever the user has been before.
TEST_P(Quit, EscFromMainMenuClearsAndEndsWithZero) {
  pc_script_start(pc_config_vga(), GetParam().keys);
  EXPECT_EQ(pc_script_run(run_kopra), 0);
  EXPECT_EQ(pc_script_keys_left(), 0u);
  expect_blank_screen();
  EXPECT_EQ(pc_script_exit_messages(), "");
  EXPECT_EQ(pc_far_blocks(), 0u);  // every window closed, its buffer freed
}

const QuitCase quit_cases[] = {
    {"at_once", " \x1b"},
    {"after_introduction", " i   \x1b"},
    {"after_entry_menu", " sbxu\x1b\x1b"},
    {"after_reports", " ra r\x1b\x1b"},
    {"after_unlisted_keys", " z7\r\x1b"},
};

INSTANTIATE_TEST_SUITE_P(
    Shell, Quit, testing::ValuesIn(quit_cases),
    [](const testing::TestParamInfo<QuitCase>& param_info) {
      return std::string(param_info.param.name);
    });

// End of input in any screen takes the same way out: the screen is cleared
// as after ESC, and nothing of the program is left standing.
TEST(Shell, EndOfInputLeavesInOrder) {
  const char* sequences[] = {"", " ", " i ", " s", " r"};
  for (const char* keys : sequences) {
    SCOPED_TRACE(std::string("keys \"") + keys + "\"");
    pc_script_start(pc_config_vga(), keys);
    EXPECT_NE(pc_script_run(run_kopra), -1);
    expect_blank_screen();
  }
}

TEST(Shell, IndexFatalLineShownAfterExitWithStatusOne) {
  pc_script_start(pc_config_vga(), "");
  const int status = pc_script_run([] {
    shell_index_fatal("\n  Error reading index file - Record Number 3\n");
  });
  EXPECT_EQ(status, 1);
  EXPECT_NE(pc_script_exit_messages().find(
                "Error reading index file - Record Number 3"),
            std::string::npos);
}

}  // namespace
