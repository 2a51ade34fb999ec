#include "screens/bond_delete.h"

#include "dialog/press_any_key.h"
#include "dialog/shell_window.h"
#include "register/bond_file.h"
#include "screens/serial_lookup.h"
#include "windows/window.h"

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
    serial_not_in_index();
  }
  win_close();
  // No window is open: this clears the whole base screen.
  shell_clear();
}
