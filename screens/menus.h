// The three menus of the shell. Each opens its window, reads one key, closes
// the window and only then acts, so every action starts on the bare base
// screen. Letters count in either case; keys a menu does not list redraw it.
//
// main_menu runs until ESC, which ends the program (shell_quit); entry_menu
// runs until ESC; reports_menu serves one choice and clears the screen.
#pragma once

#include "screens/edition.h"

[[noreturn]] void main_menu(const Edition& edition);
void entry_menu(const Edition& edition);
void reports_menu(const Edition& edition);
