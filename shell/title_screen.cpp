/*
 * Prints an edition's fixed texts into a shell window and waits for a key before going on.
 * title_screen must run before introduction, because its win_init starts the window system both
 * draw with.
 */
#include "shell/title_screen.h"

#include "shell/press_any_key.h"
#include "shell/shell_window.h"
#include "windows/window.h"

namespace {

void print_lines(std::span<const ScreenLine> lines) {
  for (const ScreenLine& line : lines) {
    if (line.col == 0)
      win_print_centered(line.row, line.text);
    else
      win_print_at(line.row, line.col, line.text);
  }
}

}  // namespace

void title_screen(const Edition& edition) {
  win_init(SHELL_BASE_ATTR, 1, 0);
  win_set_options(WIN_NO_CURSOR | WIN_EXPLODE | WIN_SHADOW_RIGHT);
  shell_window_open(3, 20, 21, 40, 1, nullptr);
  print_lines(edition.title_lines);
  press_any_key();
  win_close();
}

void introduction(const Edition& edition) {
  // The options stay as the main menu left them.
  shell_window_open(4, 14, 17, 49, 3, " Introduction ");
  for (int page = 0; page < INTRO_PAGE_COUNT; ++page) {
    print_lines(edition.intro_pages[page]);
    press_any_key();
    // Pages use different rows, so old text would show through without this; after the last page
    // win_close removes it.
    if (page + 1 < INTRO_PAGE_COUNT) win_clear();
  }
  win_close();
}
