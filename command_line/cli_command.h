// What every command is handed: the edition, the program's name for its
// messages, and the options of its command line. Each command is a
// function of this shape in a file of its own; it returns the exit status.
#pragma once

#include <cstdio>
#include <string>

#include "command_line/cli_options.h"
#include "screens/edition.h"

struct CliCommand {
  const Edition* edition;
  std::string program;  // "kopra report", for messages
  CliOptions options;
  std::FILE* out;  // results
  std::FILE* err;  // messages
};

enum : int { CLI_OK = 0, CLI_FAILED = 1, CLI_USAGE = 2 };

// "PROGRAM: text" and a line end on the error stream.
void cli_say(const CliCommand& c, const std::string& text);

int cli_report(const CliCommand& c);
int cli_value(const CliCommand& c);
int cli_import(const CliCommand& c);
int cli_export(const CliCommand& c);
int cli_check(const CliCommand& c);
