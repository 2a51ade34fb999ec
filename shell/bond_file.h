// The bond register's two files, the bond data file and its index by serial
// number, held open from start-up to the orderly end of the program.
//
// open_bond_file returns only when both files are open (a failure ends the
// program); close_bond_file closes whatever the run opened.
#pragma once

#include "shell/edition.h"

void open_bond_file(const Edition& edition);
void close_bond_file();
