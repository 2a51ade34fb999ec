// PC key codes as the keyboard hands them out (pc_getch): an ordinary key
// is one code, an extended key is KEY_EXTENDED followed by its scan code.
// The one list for the terminal's decoder, the machine's keyboard, the test
// scripts and the menus.
#pragma once

#include <cstdint>

enum : int {
  KEY_EXTENDED = 0,  // first of the two codes of an extended key
  KEY_CTRL_C = 3,
  KEY_BACKSPACE = 8,
  KEY_ENTER = 13,
  KEY_ESC = 27,
  KEY_DELETE_CHAR = 127,  // not a printable character
  // A character typed that code page 437 has no code for. Hosts hand it on
  // so that line input can ring the bell; pc_getch never returns it.
  KEY_NO_CODE = -2,
};

// Second codes of extended keys.
enum : uint8_t {
  SCAN_CTRL_AT = 0x03,
  SCAN_BACKTAB = 0x0F,
  SCAN_F1 = 0x3B,
  SCAN_HOME = 0x47,
  SCAN_UP = 0x48,
  SCAN_PGUP = 0x49,
  SCAN_LEFT = 0x4B,
  SCAN_CENTER = 0x4C,
  SCAN_RIGHT = 0x4D,
  SCAN_END = 0x4F,
  SCAN_DOWN = 0x50,
  SCAN_PGDN = 0x51,
  SCAN_INS = 0x52,
  SCAN_DEL = 0x53,
  SCAN_F11 = 0x85,
  SCAN_F12 = 0x86,
};
