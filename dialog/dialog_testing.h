// Test support for the dialogs: one screen run at a time on the emulated PC
// with the keys of a script (the screen is left as it was when the keys ran
// out), and a look at what it shows.
#pragma once

#include <string>

#include "platform/script_host.h"
#include "windows/window.h"
#include "windows/window_testing.h"

// Runs screen with keys on a started window system. 0: the keys ran out
// (the screen stays as it was then); -1: screen returned.
inline int run_dialog(const std::string& keys, void (*screen)()) {
  static void (*body)() = nullptr;
  body = screen;
  pc_script_start(pc_config_vga(), keys);
  return pc_script_run([] {
    pc_on_quit([](int) {});
    vid_detect();
    win_init(0x70, 1, 0);
    body();
  });
}

inline bool screen_shows(const std::string& text) {
  for (int row = 1; row <= 50; ++row)
    if (pc_screen_row_text(row).find(text) != std::string::npos) return true;
  return false;
}
