// The command line beside the screens. Started with arguments, a program
// works on the register in the current folder and ends; it never opens the
// screen. Results go to standard output, messages to standard error; the
// exit status is 0 on success, 1 when the work failed or found a fault, and
// 2 for a wrong command line.
//
//   report [--month M] [--csv] [--values DIR]...   every bond, valued
//   value SERIAL [--month M] [--values DIR]...     one bond
//   import FILE [--dry-run]                        bonds from a CSV file
//   export                                         the register as CSV
//   check                                          the register's files
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "screens/edition.h"

int cli_main(const Edition& edition, int argc, char** argv);
// The same with the words after the program's name, and the streams for
// results and messages.
int cli_run(const Edition& edition, const std::vector<std::string>& args,
            std::FILE* out, std::FILE* err);
