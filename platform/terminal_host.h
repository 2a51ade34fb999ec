// The terminal host: shows the emulated machine's active display page in a
// real terminal and feeds it the keyboard.
//
// pc_terminal_start refuses (one line on stderr, exit status 1) when stdin
// or stdout is not a terminal; otherwise it powers the machine on (VGA
// colour, 80 columns, the terminal's rows when 25 or more), enters raw mode
// and the alternate screen, and arranges that every way out restores the
// terminal. From then on the screen is drawn, changed cells only, before
// every key wait and every delay.
#pragma once

void pc_terminal_start(const char* program_name);
