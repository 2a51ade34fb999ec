/*
 * Sorts the words after a command into options and operands. cli_parse_options goes through them
 * once from left to right, looks each option up in the known table and lets take store it. It
 * stops at the first fault with the earlier words already stored, so the result counts only when
 * it returns true.
 */
#include "command_line/cli_options.h"

namespace {

struct Known {
  const char* name;
  unsigned bit;
  bool takes_value;
};

constexpr Known known[] = {
    {"--month", CLI_MONTH, true},
    {"--csv", CLI_CSV, false},
    {"--values", CLI_VALUES, true},
    {"--dry-run", CLI_DRY_RUN, false},
};

// A repeated --month replaces the earlier one, while each --values is added in the order given.
void take(const Known& k, const std::string& value, CliOptions* o) {
  switch (k.bit) {
    case CLI_MONTH: o->month = value; break;
    case CLI_CSV: o->csv = true; break;
    case CLI_VALUES: o->values.push_back(value); break;
    case CLI_DRY_RUN: o->dry_run = true; break;
    default: break;
  }
}

}  // namespace

bool cli_parse_options(const std::vector<std::string>& args, unsigned allowed,
                       CliOptions* o, std::string* why) {
  bool options_end = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty word and a lone "-" are operands too.
    if (options_end || arg.size() < 2 || arg[0] != '-') {
      o->operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      o->help = true;
      continue;
    }
    // "--month=1991-05" splits into "--month" and "1991-05"; without "=", eq is npos and substr
    // takes the whole word.
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const Known* match = nullptr;
    for (const Known& k : known)
      if (name == k.name && (allowed & k.bit) != 0) match = &k;
    if (match == nullptr) {
      *why = "unknown option '" + name + "'";
      return false;
    }
    std::string value;
    if (match->takes_value) {
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        // The next word is taken as it stands, even with a leading dash: "--month --csv" makes
        // "--csv" the month.
        value = args[++i];
      } else {
        *why = "option '" + name + "' needs a value";
        return false;
      }
      if (value.empty()) {
        *why = "option '" + name + "' needs a value";
        return false;
      }
    } else if (eq != std::string::npos) {
      *why = "option '" + name + "' takes no value";
      return false;
    }
    take(*match, value, o);
  }
  return true;
}
