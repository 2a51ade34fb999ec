/*
 * Bounded keyboard input, with the serial prompt built on it.
 */
#include "dialog/read_line.h"

#include "platform/pc_runtime.h"
#include "register/bond_record.h"
#include "windows/window.h"

void read_line(char* dest, int max) {
  // Clamped first, because a negative max would convert to a huge size_t.
  pc_read_line(dest, max < 0 ? 0 : size_t(max));
}

void read_serial_number(char* dest, int max) {
  win_print_at(2, 2, "Enter Bond Serial Number: ");
  scr_cursor_to_output();
  read_line(dest, max);
  serial_upper_case(dest);
}
