/*
 * Reads the serial number straight into the entry's key, so that one entry serves as both the
 * search argument and the result.
 */
#include "screens/serial_lookup.h"

#include "dialog/press_any_key.h"
#include "dialog/read_line.h"
#include "dialog/shell_window.h"
#include "register/bond_file.h"
#include "windows/window.h"

int find_serial(IndexEntry* entry) {
  read_serial_number(entry->key, INDEX_KEY_MAX);
  return index_find(entry, &bond_index());
}

void serial_not_in_index() {
  scr_print_at(13, 17, SHELL_NOTICE_ATTR,
               "This Serial Number not in index file!");
  press_any_key();
}
