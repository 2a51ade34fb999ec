// The reports menu: "THINKING" after every key, ESC included, with no
// window open, and cleared again before the main menu returns; A runs the
// single-bond report, B the sort pass and the all-bonds report.
//
// "THINKING" is drawn and cleared without a key wait between, so the screen
// is caught just before each clear of the shell.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dialog/shell_window.h"
#include "editions/series_e/edition_series_e.h"
#include "platform/script_host.h"
#include "register/bond_file.h"
#include "screens/menus.h"
#include "screens/title_screen.h"
#include "testing/file_testing.h"
#include "windows/window.h"
#include "windows/window_testing.h"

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

struct ReportsMenu : testing::Test {
  ScratchDir scratch;
  void SetUp() override {
    pc_printer_name(edition_series_e().printer_file);
    open_bond_file(*edition_series_e().files);
  }
  void TearDown() override { close_bond_file(); }
  void run(const std::string& keys) {
    pc_script_start(pc_config_vga(), keys);
    caught.clear();
    shell_set_clear_watcher(catch_screen);
    pc_script_run(run_menus);
    shell_set_clear_watcher(nullptr);
  }
};

// Descriptors of this process open on the file name in the current folder.
int open_descriptors(const char* name) {
  const std::string want = (std::filesystem::current_path() / name).string();
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  while (dirent* d = readdir(dir)) {
    char target[4096];
    const std::string link = std::string("/proc/self/fd/") + d->d_name;
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    target[n] = 0;
    count += want == target;
  }
  closedir(dir);
  return count;
}

size_t lines_of_printer() {
  const std::vector<uint8_t> bytes = file_bytes("kopra.prn");
  return size_t(std::count(bytes.begin(), bytes.end(), uint8_t('\n')));
}

TEST_F(ReportsMenu, ThinkingForEveryKeyThenCleared) {
  // a and b go on to the redemption month, where q ends the report.
  const std::string keys[] = {"aq",
                              "Aq",
                              "bq",
                              "Bq",
                              "z",
                              "\r",
                              std::string(1, char(KEY_ESC)),
                              pc_key_extended(SCAN_DEL)};
  for (const std::string& key : keys) {
    SCOPED_TRACE("key code " + std::to_string(unsigned(uint8_t(key[0]))));
    run(" r" + key);
    EXPECT_EQ(pc_script_keys_left(), 0u);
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

TEST_F(ReportsMenu, ARunsTheSingleBondReport) {
  // Month 1, a serial not in the register, on the screen; the keys end at
  // the pause.
  run(" ra1NOSUCH\rs");
  EXPECT_EQ(screen_text(8, 19, 37), "This Serial Number not in index file!");
  EXPECT_EQ(screen_text(2, 10, 16), " Serial     Face");
}

TEST_F(ReportsMenu, BSortsReportsAndClosesTheSortIndex) {
  // Three all-bonds reports to the printer, back in the main menu between.
  run(" rb1p " + std::string("rb1p ") + "rb1p ");
  EXPECT_EQ(pc_script_keys_left(), 0u);
  EXPECT_EQ(lines_of_printer(), 3 * 66);
  // The sort data file stays open for the next report, once; the sort
  // index lives for one report.
  EXPECT_EQ(open_descriptors("esort.dat"), 1);
  EXPECT_EQ(open_descriptors("esort.idx"), 0);
}

}  // namespace
