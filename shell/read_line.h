// Bounded line input: one line typed at the keyboard, with echo and the
// console's line editing, ended by Enter (not kept). At most max characters
// of it, then a zero byte, go to dest (max + 1 bytes).
#pragma once

void read_line(char* dest, int max);
