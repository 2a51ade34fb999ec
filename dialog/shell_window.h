// The look that every screen of the bond register shares: a light grey base
// screen, white-on-blue windows in cyan double-line frames with a yellow
// title centred in the top edge, and notices written straight onto the
// screen in red on blinking white.
#pragma once

#include <cstdint>

constexpr uint16_t SHELL_BASE_ATTR = 0x70;
constexpr uint16_t SHELL_TEXT_ATTR = 0x1F;
constexpr uint16_t SHELL_FRAME_ATTR = 0x13;
constexpr uint16_t SHELL_TITLE_ATTR = 0x1E;
constexpr uint16_t SHELL_NOTICE_ATTR = 0xF4;
constexpr uint16_t SHELL_DELETED_ATTR = 0xF0;
constexpr uint16_t SHELL_BORDER = 2;  // double lines

// win_open in the shell's colours with the options in force, then the title
// centred in the top edge (none when title is null).
void shell_window_open(uint16_t row, uint16_t col, uint16_t height,
                       uint16_t width, uint16_t id, const char* title);

// A label centred on a window row, and the text right after it in the
// colours already there (only the label is centred).
void shell_print_field(int row, const char* label, const char* text);

// win_clear for the shell's screens. A test may watch the screen just
// before each clear: notices that a clear removes with no key wait between
// are seen only there. nullptr: no watcher.
void shell_clear();
void shell_set_clear_watcher(void (*watcher)());
