// The window library's end of the line: a limit or misuse it cannot go on
// from. win_fatal shows a message box in the middle of display page 0
// ("Program halted." under the error's text), puts back the cursor shape
// found at start-up and ends the program with exit status 1. The box's three
// lines are also printed after the terminal is restored.
//
// Codes: 1 no heap for a buffer, 2 too many windows, 3 too many virtual
// screens, 4 permanent window out of order, 5 no window to close, 6 hidden
// window not found, 7 virtual screen not found, 8 video page not available,
// 10 submenu does not fit; any other code shows a blank first line.
#pragma once

#include <cstdint>

[[noreturn]] void win_fatal(int8_t code);

// Called by win_fatal once, after the box is shown and before the program
// ends: the program's last chance to put its files in order. nullptr: none.
void win_set_fatal_hook(void (*hook)());
