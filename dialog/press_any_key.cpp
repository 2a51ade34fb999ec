/*
 * Prints the prompt at a place worked out from the active screen's size, then takes one key.
 */
#include "dialog/press_any_key.h"

#include "platform/pc_runtime.h"
#include "windows/window.h"

void press_any_key() {
  const ScreenContext& screen = scr_active();
  scr_print_at(screen.rows, screen.cols - 19, ATTR_CHARS_ONLY,
               "press any key ...");
  if (pc_getch() == 0) pc_getch();
}
