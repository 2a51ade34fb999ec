/*
 * Finds a key's stored text, first match winning; choices must not be empty.
 */
#include "screens/entry_description.h"

const char* menu_choice(const ValueMenu& menu, int key) {
  for (const MenuChoice& choice : menu.choices)
    if (choice.key == key) return choice.stored;
  return menu.choices.back().stored;
}
