// "THINKING" in the reports menu: written after every key, ESC included,
// with no window open, and cleared again before the main menu returns.
// It is drawn and cleared without a key wait between, so the screen is
// caught just before each clear of the shell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/script_host.h"
#include "shell/menus.h"
#include "shell/shell_window.h"
#include "shell/title_screen.h"
#include "windows/window.h"

namespace {

struct Caught {
  std::string text;  // screen row 12, columns 34 to 41
  bool notice_attr;  // all eight cells in 0xF4
  int windows;       // stacked windows open
};
std::vector<Caught> caught;

void catch_screen() {
  Caught c{"", true, win_count()};
  for (int col = 34; col < 42; ++col) {
    c.text += char(pc_screen_char(12, col));
    c.notice_attr = c.notice_attr && pc_screen_attr(12, col) == 0xF4;
  }
  caught.push_back(c);
}

void run_menus() {
  pc_on_quit([](int) {});
  vid_detect();
  title_screen(edition_series_e());
  main_menu(edition_series_e());
}

TEST(ReportsMenu, ThinkingForEveryKeyThenCleared) {
  const std::string keys[] = {"a",
                              "A",
                              "b",
                              "B",
                              "z",
                              "\r",
                              std::string(1, char(KEY_ESC)),
                              pc_key_extended(SCAN_DEL)};
  for (const std::string& key : keys) {
    SCOPED_TRACE("key code " + std::to_string(unsigned(uint8_t(key[0]))));
    pc_script_start(pc_config_vga(), " r" + key);
    caught.clear();
    shell_set_clear_watcher(catch_screen);
    pc_script_run(run_menus);
    shell_set_clear_watcher(nullptr);
    int shown = 0;
    for (const Caught& c : caught) {
      if (c.text != "THINKING") continue;
      ++shown;
      EXPECT_TRUE(c.notice_attr);
      EXPECT_EQ(c.windows, 0);
    }
    // Caught once: the first clear removes it.
    EXPECT_EQ(shown, 1);
  }
}

}  // namespace
