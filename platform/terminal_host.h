// The terminal host: shows the emulated machine's active display page in a
// real terminal and feeds it the keyboard.
//
// pc_terminal_start refuses (one line on stderr, exit status 1) when stdin
// or stdout is not a terminal; otherwise it powers the machine on (VGA
// colour, 80 x 25, or 43 or 50 rows when PC_ROWS asks for them and the
// terminal has them), enters raw mode and the alternate screen, and
// arranges that every way out restores the terminal. From then on the
// changed cells are drawn before every key wait and delay, and within a
// frame or two while the program works. The screen sits at the top left of
// a larger terminal; a smaller one is asked to grow and shows a notice that
// says how to make room, and keys wait until the picture is back. Ctrl-L
// repaints; Ctrl-Z suspends the whole job (make and its shell too, under
// make run) until fg. The bell (BEL to the console) rings the terminal's.
#pragma once

void pc_terminal_start(const char* program_name);
