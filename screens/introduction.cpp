#include "screens/introduction.h"

#include "dialog/press_any_key.h"
#include "dialog/shell_window.h"
#include "windows/window.h"

void introduction(const Edition& edition) {
  // The options stay as the main menu left them.
  shell_window_open(4, 14, 17, 49, 3, " Introduction ");
  for (int page = 0; page < INTRO_PAGE_COUNT; ++page) {
    print_screen_lines(edition.intro_pages[page]);
    press_any_key();
    if (page + 1 < INTRO_PAGE_COUNT) win_clear();
  }
  win_close();
}
