// Bounded line input: one line typed at the keyboard, with echo and the
// console's line editing, ended by Enter (not kept). At most max characters
// of it, then a zero byte, go to dest (max + 1 bytes).
#pragma once

void read_line(char* dest, int max);

// The serial-number prompt on row 2 of the open window and a line read
// after it, upper-cased (see serial_upper_case).
void read_serial_number(char* dest, int max);
