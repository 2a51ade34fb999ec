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
    // The bond is gone from the disk when the notice shows; a removal the
    // disk refuses leaves it as it was, and says so.
    if (remove_bond(entry) == 1)
      scr_print_at(15, 30, SHELL_DELETED_ATTR, "Bond Deleted!");
    else
      scr_print_at(15, 27, SHELL_DELETED_ATTR, "Bond not deleted!");
    press_any_key();
  } else {
    serial_not_in_index();
  }
  win_close();
  // No window is open: this clears the whole base screen.
  shell_clear();
}
