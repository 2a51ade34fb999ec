// What the bond entry menus of one edition offer: the face value and issue
// year menus (window size, lines, and the text each key stores) and the
// width of the issue month menu, whose lines and keys both editions share.
//
// A menu that chooses a value refuses no key: a key it does not list
// stores the text of its last choice. Keys are listed in upper case.
#pragma once

#include <cstdint>
#include <span>

#include "dialog/screen_line.h"

struct MenuChoice {
  uint8_t key;
  const char* stored;
};

struct ValueMenu {
  uint8_t height;
  uint8_t width;
  std::span<const ScreenLine> lines;
  std::span<const MenuChoice> choices;  // the last one also takes the rest
};

struct EntryDescription {
  ValueMenu face_value;
  ValueMenu issue_year;
  uint8_t month_width;
};

// The text a key stores in menu (key already in upper case).
const char* menu_choice(const ValueMenu& menu, int key);
