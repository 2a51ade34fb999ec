/*
 * Draws the shell's windows, labels and clears through the window library. The one piece of state
 * is the clear watcher, which stays set until it is replaced.
 */
#include "dialog/shell_window.h"

#include "windows/window.h"

namespace {

void (*clear_watcher)() = nullptr;

}  // namespace

void shell_window_open(uint16_t row, uint16_t col, uint16_t height,
                       uint16_t width, uint16_t id, const char* title) {
  win_open(row, col, height, width, SHELL_TEXT_ATTR, SHELL_FRAME_ATTR,
           SHELL_BORDER, id);
  if (title != nullptr)
    win_title(WIN_EDGE_TOP, WIN_ALIGN_CENTRE, SHELL_TITLE_ATTR, title);
}

void shell_print_field(int row, const char* label, const char* text) {
  win_print_centered(row, label);
  // Continues from where the centred label ended, so nothing may print between the two calls.
  scr_print_next(ATTR_CHARS_ONLY, text);
}

void shell_clear() {
  if (clear_watcher != nullptr) clear_watcher();
  win_clear();
}

void shell_set_clear_watcher(void (*watcher)()) { clear_watcher = watcher; }
