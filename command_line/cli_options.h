// The command line's words after the command: long options, each command
// with its own set, and the operands. Follows the usual conventions: an
// option's value as the next word or after "=", "--" ends the options, and
// anything else is a usage fault the caller turns into exit status 2.
#pragma once

#include <string>
#include <vector>

enum : unsigned {
  CLI_MONTH = 1u << 0,    // --month M
  CLI_CSV = 1u << 1,      // --csv
  CLI_VALUES = 1u << 2,   // --values DIR, repeatable
  CLI_DRY_RUN = 1u << 3,  // --dry-run
};

struct CliOptions {
  bool help = false;
  std::string month = "now";
  bool csv = false;
  std::vector<std::string> values;
  bool dry_run = false;
  std::vector<std::string> operands;
};

// Parses args (the words after the command) with the options allowed. On
// a usage fault returns false with why, a line without its program name.
bool cli_parse_options(const std::vector<std::string>& args, unsigned allowed,
                       CliOptions* options, std::string* why);
