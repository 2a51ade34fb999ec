#include "shell/bond_file.h"

// The register keeps no files yet: start-up and shutdown already call these
// at their places, so the files slot in without touching the shell.
void open_bond_file(const Edition&) {}
void close_bond_file() {}
