#include "screens/bond_entry.h"

#include <cstring>

#include "dialog/menu_key.h"
#include "dialog/press_any_key.h"
#include "dialog/read_line.h"
#include "dialog/shell_window.h"
#include "register/bond_file.h"
#include "screens/entry_description.h"
#include "windows/window.h"

namespace {

constexpr ScreenLine month_lines[] = {
    {2, 2, "1)  January         7)  July"},
    {4, 2, "2)  February        8)  August"},
    {6, 2, "3)  March           9)  September"},
    {8, 2, "4)  April           A)  October"},
    {10, 2, "5)  May             B)  November"},
    {12, 2, "6)  June            C)  December"},
};

constexpr MenuChoice months[] = {
    {'1', "1"}, {'2', "2"}, {'3', "3"}, {'4', "4"},  {'5', "5"},  {'6', "6"},
    {'7', "7"}, {'8', "8"}, {'9', "9"}, {'A', "10"}, {'B', "11"}, {'C', "12"},
};

// Opens the menu's window on top of the others, which stay open until the
// dialog ends, and stores the chosen text in field.
void choose(const ValueMenu& menu, uint16_t row, uint16_t col, uint16_t id,
            const char* title, char* field) {
  shell_window_open(row, col, menu.height, menu.width, id, title);
  for (const ScreenLine& line : menu.lines)
    win_print_at(line.row, line.col, line.text);
  std::strcpy(field, menu_choice(menu, menu_read_key_quiet()));
}

// Y stores the bond in place of the replaced one. The replaced entry goes
// first; if the new record cannot be stored it comes back, under its key
// and at its place among equal keys (first, as a new duplicate goes).
bool store(const IndexEntry* replaced) {
  IndexEntry old{};
  if (replaced != nullptr) {
    old = *replaced;
    index_delete(&old, &bond_index());
  }
  const int added = add_bond();
  if (added == ADD_BOND_SEEK_FAILED)
    scr_print_centered(15, 1, scr_active().cols, ATTR_CHARS_ONLY,
                       "Seek Error - data file");
  if (added == 1) return true;
  if (replaced != nullptr) {
    old = *replaced;
    index_insert(&old, &bond_index());
    sync_bond_files();
  }
  return false;
}

}  // namespace

void bond_entry(const Edition& edition) {
  const int serial_max = edition.files->serial_max;
  for (;;) {
    win_set_options(WIN_NO_CURSOR);
    shell_window_open(5, 19, 11, 45, 4, " Savings Bond Entry ");
    win_print_centered(6, "    ENTER key to exit ");
    char* serial = current_bond().serial;
    read_serial_number(serial, serial_max);
    if (serial[0] == 0) {
      win_close();
      return;
    }
    bond_details_dialog(edition, nullptr);
    win_close();
  }
}

void bond_details_dialog(const Edition& edition, const IndexEntry* replaced) {
  const EntryDescription& menus = *edition.entry;
  const ValueMenu month_menu = {15, menus.month_width, month_lines, months};
  BondRecord& bond = current_bond();
  choose(menus.face_value, 6, 18, 0x20, "Select Face Value", bond.face_value);
  choose(menus.issue_year, 8, 14, 5, " Select Issue Year ", bond.issue_year);
  choose(month_menu, 10, 12, 0x20, " Select Issue Month", bond.issue_month);

  shell_window_open(10, 12, 15, 45, 0x20, " Check Data");
  shell_print_field(2, "Serial Number= ", bond.serial);
  shell_print_field(4, "Value = ", bond.face_value);
  shell_print_field(6, "Year = ", bond.issue_year);
  shell_print_field(8, "Month = ", bond.issue_month);
  win_print_centered(11, "Is this record O.K.? (Y or N)");
  const bool stored = menu_read_key_quiet() == 'Y' && store(replaced);
  win_print_centered(
      13, stored ? "Record added to File!" : "Record not added to file!");
  press_any_key();
  for (int i = 0; i < 4; ++i) win_close();
}
