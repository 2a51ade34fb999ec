// The lookup that deleting and updating share: a
// serial number typed at the prompt of the open window (upper-cased, up to
// the 99 characters a key holds) and found in the bond index; with several
// bonds under one serial number, the one added last.
#pragma once

#include "index/index.h"

// Reads the serial number into entry's key and looks it up: 1 found.
int find_serial(IndexEntry* entry);
// "This Serial Number not in index file!", then the pause.
void serial_not_in_index();
