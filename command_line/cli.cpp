/*
 * Turns the words after the program's name into one run of a command and its exit status. cli_main
 * drops argv[0] and hands the rest to cli_run, which finds a row of the commands table by the
 * first word, has cli_parse_options check the other words against that row's options, and calls
 * the row's function with a filled CliCommand. A usage fault ends with status 2 before that
 * function runs, so a command can rely on its number of operands. Help that was asked for goes to
 * out with status 0; usage shown after a fault goes to err.
 */
#include "command_line/cli.h"

#include <cstring>
#include <string>
#include <vector>

#include "command_line/cli_command.h"

namespace {

// A row is all the dispatcher knows of a command. options is a set of CLI_ bits: an option outside
// it is refused as unknown, even when another command has it.
struct Command {
  const char* name;
  int (*run)(const CliCommand&);
  unsigned options;
  int operands;  // how many it takes
  const char* usage;
  const char* help;
};

// Lookup, parsing, the usage list and --help all read this table, so a new command needs a row
// here and its function declared in cli_command.h.
constexpr Command commands[] = {
    {"report", cli_report, CLI_MONTH | CLI_CSV | CLI_VALUES, 0,
     "report [--month M] [--csv] [--values DIR]...",
     "Every bond of the register, in order of issue date, valued for the\n"
     "month M: YYYY-MM, or now (the default), the current month. A plain\n"
     "text report with totals, or with --csv one line a bond:\n"
     "  serial,face_value,issue_date,month,value,interest,final_maturity,"
     "status\n"
     "status is earning, matured (final maturity reached: no more interest;\n"
     "cash it), not_payable (cannot be cashed in M) or no_value (no value is\n"
     "known for M). Values come from the compiled tables for May to October\n"
     "1991, else from the Treasury's value files (sbYYYYMM.asc), looked for\n"
     "in each --values DIR, then $XDG_DATA_HOME/kopra/values (by default\n"
     "~/.local/share/kopra/values), then the values installed with the\n"
     "program.\n"},
    {"value", cli_value, CLI_MONTH | CLI_VALUES, 1,
     "value SERIAL [--month M] [--values DIR]...",
     "One bond, by serial number, valued as report does; with several bonds\n"
     "under one serial number, each of them.\n"},
    {"import", cli_import, CLI_DRY_RUN, 1, "import FILE [--dry-run]",
     "Adds the bonds of a CSV file with the header line\n"
     "  serial,face_value,issue_date\n"
     "(face value in whole dollars, issue date YYYY-MM), as export writes\n"
     "it. Every row is checked before any is added; if one is wrong, nothing\n"
     "is added and every wrong row is named. --dry-run checks only.\n"},
    {"export", cli_export, 0, 0, "export",
     "The register as CSV on standard output, in serial number order:\n"
     "  serial,face_value,issue_date\n"},
    {"check", cli_check, 0, 0, "check",
     "Checks the register's files and changes nothing: the index's\n"
     "structure, then that every entry points at a whole, well-formed record\n"
     "of its own serial number. Exit status 1 when something is wrong.\n"},
};

void print_usage(std::FILE* to, const char* program) {
  std::fprintf(to, "usage: %s COMMAND [OPTION]...\n", program);
  std::fprintf(to,
               "       %s          (no arguments: the full-screen program)\n",
               program);
  std::fputs("\ncommands:\n", to);
  for (const Command& c : commands)
    std::fprintf(to, "  %s %s\n", program, c.usage);
  std::fprintf(to,
               "\nEach works on the register in the current folder. '%s "
               "COMMAND --help' tells more.\n"
               "Exit status: 0 done, 1 failed or found a fault, 2 a wrong "
               "command line.\n",
               program);
}

// The match is exact and case-sensitive. nullptr means no such command, which is also the answer
// for the empty word that cli_run passes when it has no arguments.
const Command* find(const char* name) {
  for (const Command& c : commands)
    if (std::strcmp(c.name, name) == 0) return &c;
  return nullptr;
}

}  // namespace

void cli_say(const CliCommand& c, const std::string& text) {
  std::fprintf(c.err, "%s: %s\n", c.program.c_str(), text.c_str());
}

int cli_main(const Edition& edition, int argc, char** argv) {
  return cli_run(edition, std::vector<std::string>(argv + 1, argv + argc),
                 stdout, stderr);
}

int cli_run(const Edition& edition, const std::vector<std::string>& args,
            std::FILE* out, std::FILE* err) {
  const char* program = edition.program_name;
  const std::string first = args.empty() ? "" : args[0];
  // Help is recognised here only as the first word, and the words after it are then ignored.
  if (first == "--help" || first == "-h" || first == "help") {
    print_usage(out, program);
    return CLI_OK;
  }
  const Command* command = find(first.c_str());
  if (command == nullptr) {
    std::fprintf(err, "%s: unknown command '%s'\n", program, first.c_str());
    print_usage(err, program);
    return CLI_USAGE;
  }
  // Made before the options are parsed, because cli_say needs the program text to report a parsing
  // fault.
  CliCommand c{
      &edition, std::string(program) + " " + command->name, {}, out, err};
  std::string why;
  // args has at least one word here, since an empty list matched no command above; begin() + 1
  // relies on that.
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (!cli_parse_options(rest, command->options, &c.options, &why)) {
    cli_say(c, why);
    std::fprintf(err, "usage: %s %s\n", program, command->usage);
    return CLI_USAGE;
  }
  // Tested before the operands are counted, so that "value --help" prints its help although no
  // serial is given.
  if (c.options.help) {
    std::fprintf(out, "usage: %s %s\n\n%s", program, command->usage,
                 command->help);
    return CLI_OK;
  }
  // The message is worded for counts of 0 and 1, the ones the table uses; a command with more
  // operands needs other words here.
  if (int(c.options.operands.size()) != command->operands) {
    cli_say(c, command->operands == 0 ? "takes no operands"
                                      : "takes exactly one operand");
    std::fprintf(err, "usage: %s %s\n", program, command->usage);
    return CLI_USAGE;
  }
  return command->run(c);
}
