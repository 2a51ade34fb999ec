/*
 * Starts the window system and shows the edition's title until a key; win_init must come before
 * the window opens.
 */
#include "screens/title_screen.h"

#include "dialog/press_any_key.h"
#include "dialog/shell_window.h"
#include "windows/window.h"

void title_screen(const Edition& edition) {
  win_init(SHELL_BASE_ATTR, 1, 0);
  win_set_options(WIN_NO_CURSOR | WIN_EXPLODE | WIN_SHADOW_RIGHT);
  shell_window_open(3, 20, 21, 40, 1, nullptr);
  print_screen_lines(edition.title_lines);
  press_any_key();
  win_close();
}
