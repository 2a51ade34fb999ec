// Test support for the bond register's dialogs: a register opened in a
// folder of its own, one dialog run at a time with the keys of a script
// (the screen is left as it was when the keys ran out), and a look at
// what the files hold.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "index/index_check.h"
#include "platform/script_host.h"
#include "shell/bond_file.h"
#include "shell/scratch_dir_testing.h"
#include "windows/test_support.h"
#include "windows/window.h"

using IndexEntries = std::vector<std::pair<std::string, int32_t>>;

// The bond index in key order, as the program sees it.
inline IndexEntries index_entries() {
  IndexEntries out;
  IndexEntry e{};
  index_first(&bond_index());
  while (index_next(&e, &bond_index()) == 1)
    out.emplace_back(e.key, e.record_pos);
  return out;
}

// The index as it is on the disk now: it holds up and has entries keys.
inline void expect_index_on_disk(const char* name, long entries) {
  std::string why;
  IndexShape shape{};
  EXPECT_TRUE(index_check(name, &why, false, &shape)) << why;
  EXPECT_EQ(shape.entries, entries);
}

inline void set_bond(const char* serial, const char* face, const char* year,
                     const char* month) {
  BondRecord& b = current_bond();
  std::strcpy(b.serial, serial);
  std::strcpy(b.face_value, face);
  std::strcpy(b.issue_year, year);
  std::strcpy(b.issue_month, month);
}

inline void add_test_bond(const char* serial, const char* face,
                          const char* year, const char* month) {
  set_bond(serial, face, year, month);
  ASSERT_EQ(add_bond(), 1);
}

// Bonds S0, S1, ... added while the data file stays within limit bytes;
// how many. Call it inside ASSERT_NO_FATAL_FAILURE.
inline int fill_data_file_to(long limit) {
  const int size = bond_edition().record_size;
  char serial[16];
  int count = 0;
  while ((count + 1) * size <= limit && !testing::Test::HasFatalFailure()) {
    std::snprintf(serial, sizeof serial, "S%d", count++);
    add_test_bond(serial, "25", "41", "1");
  }
  return count;
}

inline bool screen_shows(const std::string& text) {
  for (int row = 1; row <= 50; ++row)
    if (pc_screen_row_text(row).find(text) != std::string::npos) return true;
  return false;
}

// A register of edition() in a fresh folder, open for the whole test.
class DialogTest : public testing::Test {
 protected:
  ScratchDir scratch;
  virtual const Edition& edition() const { return edition_series_e(); }
  void SetUp() override { open_bond_file(edition()); }
  void TearDown() override { close_bond_file(); }

  // Runs screen with keys on a started window system. 0: the keys ran out
  // (the screen stays as it was then); -1: screen returned.
  int run(const std::string& keys, void (*screen)()) {
    run_screen() = screen;
    pc_script_start(pc_config_vga(), keys);
    return pc_script_run([] {
      pc_on_quit([](int) {});
      vid_detect();
      win_init(0x70, 1, 0);
      run_screen()();
    });
  }

  static void (*&run_screen())() {
    static void (*screen)() = nullptr;
    return screen;
  }
};
