// The register of the current folder, as a command opens it: held for this
// process alone, like the screens hold it, so that a command never meets a
// register another program is changing. What goes wrong is said on the
// error stream, and a fatal index error ends the program with status 1.
#pragma once

#include <vector>

#include "command_line/cli_command.h"
#include "register/bond_file.h"

// REGISTER_OPENED, or why not (said, unless it is REGISTER_NONE and
// say_none is false). may_create: a folder without a register gets a new,
// empty one; otherwise there is none to work on.
RegisterOpen cli_open_register(const CliCommand& c, bool may_create,
                               bool say_none = true);
void cli_close_register();

// The bonds of the register in serial-number order, through read_bond_entry:
// visit gets each whole, well-formed bond in current_bond. An entry that
// does not name its own record is said and left out; the result is false
// then.
bool cli_each_bond(const CliCommand& c, void (*visit)(void* context),
                   void* context);
// The same bonds, read in the order of their records in the data file (one
// pass forward through it instead of a jump for every bond): records[i] is
// the i-th entry's bond in serial-number order, where present[i]; the
// entries left out are said in serial-number order, as cli_each_bond says
// them.
bool cli_bonds_by_place(const CliCommand& c, std::vector<BondRecord>* records,
                        std::vector<bool>* present);
