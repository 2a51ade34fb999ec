#include "shell/bond_update.h"

#include "shell/bond_entry.h"
#include "shell/bond_file.h"
#include "shell/menu_key.h"
#include "shell/press_any_key.h"
#include "shell/read_line.h"
#include "shell/shell_window.h"
#include "windows/window.h"

namespace {

// Reads the serial number into entry's key and looks it up: 1 found.
int find_serial(IndexEntry* entry) {
  read_serial_number(entry->key, INDEX_KEY_MAX);
  return index_find(entry, &bond_index());
}

void not_in_index() {
  scr_print_at(13, 17, SHELL_NOTICE_ATTR,
               "This Serial Number not in index file!");
  press_any_key();
}

// The second step of update_bond, for the entry the lookup found.
void confirm_bond_update(const IndexEntry& found) {
  const bool read = read_bond(found.record_pos) == 1;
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
    if (key == 'Y') {
      win_close();
      bond_details_dialog(&found);
      return;
    }
  }
  win_print_centered(13, "Record not adjusted");
  press_any_key();
  win_close();
}

}  // namespace

void delete_bond() {
  // The options stay as they are.
  shell_window_open(6, 17, 5, 44, 0x20, " Delete a Bond ");
  IndexEntry entry{};
  if (find_serial(&entry) == 1) {
    index_delete(&entry, &bond_index());
    // Only the index changed; a failure to write it through ends the
    // program, so the bond is gone when the notice shows.
    sync_bond_files();
    scr_print_at(15, 30, SHELL_DELETED_ATTR, "Bond Deleted!");
    press_any_key();
  } else {
    not_in_index();
  }
  win_close();
  // No window is open: this clears the whole base screen.
  shell_clear();
}

void update_bond() {
  win_set_options(WIN_NO_CURSOR | WIN_SHADOW_RIGHT);
  shell_window_open(5, 14, 5, 44, 0x20, " Update a Bond ");
  IndexEntry entry{};
  if (find_serial(&entry) == 1) {
    win_close();
    confirm_bond_update(entry);
  } else {
    not_in_index();
    win_close();
    shell_clear();
  }
}
