// The common program: start-up, the main menu loop and the one orderly way
// out, for whichever edition the program entry chose.
//
// Start-up order: display detection, the bond files, the title screen (which
// starts the window system), then the main menu until ESC. The way out
// clears the screen, closes the bond files and ends the program; it also
// serves end of input, Ctrl-C and termination signals.
#pragma once

#include "screens/edition.h"

[[noreturn]] void shell_main(const Edition& edition);
// The start-up before the title screen: the ways out, display detection and
// the bond files.
void shell_start(const Edition& edition);
[[noreturn]] void shell_quit(int status);
// A fatal line of the index library: shown after the terminal is restored,
// exit status 1, nothing written back.
[[noreturn]] void shell_index_fatal(const char* line);
