/*
 * Updates a bond in two steps, each with its own window. update_bond fills an index entry from the
 * typed serial number; confirm_bond_update uses that entry to load and show the record, then
 * passes it on to bond_details_dialog if the user answers Y.
 */
#include "screens/bond_update.h"

#include "dialog/menu_key.h"
#include "dialog/press_any_key.h"
#include "dialog/shell_window.h"
#include "register/bond_file.h"
#include "screens/bond_entry.h"
#include "screens/serial_lookup.h"
#include "windows/window.h"

namespace {

// The second step of update_bond, for the entry the lookup found.
void confirm_bond_update(const Edition& edition, const IndexEntry& found) {
  // The read comes before the window opens, but its result is kept so that a failure can be
  // reported inside that window.
  const bool read = read_bond_entry(found) == 1;
  win_set_options(WIN_NO_CURSOR);
  shell_window_open(5, 14, 15, 45, 0x20, " Update Bond");
  if (read) {
    const BondRecord& bond = current_bond();
    // The numbering runs 1, 2, 3, 5.
    shell_print_field(2, "1. Serial Number= ", bond.serial);
    shell_print_field(4, "2. Value = ", bond.face_value);
    shell_print_field(6, "3. Year = ", bond.issue_year);
    shell_print_field(8, "5. Month = ", bond.issue_month);
    win_print_centered(11, "Is this the record? (Y or N)");
    const int key = menu_read_key_quiet();
    menu_set_last_key(uint8_t(key));
    // Another key falls through to the same message and pause as a failed read.
    if (key == 'Y') {
      win_close();
      bond_details_dialog(edition, &found);
      return;
    }
  }
  win_print_centered(13, "Record not adjusted");
  press_any_key();
  win_close();
}

}  // namespace

void update_bond(const Edition& edition) {
  win_set_options(WIN_NO_CURSOR | WIN_SHADOW_RIGHT);
  shell_window_open(5, 14, 5, 44, 0x20, " Update a Bond ");
  IndexEntry entry{};
  if (find_serial(&entry) == 1) {
    win_close();
    confirm_bond_update(edition, entry);
  } else {
    // The notice pauses for a key while the prompt window is still open; the window and the notice
    // are cleared afterwards.
    serial_not_in_index();
    win_close();
    shell_clear();
  }
}
