// Entering a bond: a serial-number prompt that repeats until ENTER on an
// empty line, and for each serial number the face value, issue year and
// issue month menus and a check screen on which Y stores the bond.
//
// bond_details_dialog is that chain of menus on its own, for a serial
// number already in current_bond; the update passes the index entry of the
// bond being replaced, which goes only when the new record is stored. The
// dialog opens four windows on top of its caller's and closes them again;
// its outcome is shown, not returned. The edition gives the menus and the
// serial number's width; it is the one the register was opened with.
#pragma once

#include "index/index.h"
#include "screens/edition.h"

void bond_entry(const Edition& edition);
void bond_details_dialog(const Edition& edition, const IndexEntry* replaced);
