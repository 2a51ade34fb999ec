#include "command_line/cli_register.h"

#include <cstdlib>
#include <string>

#include "index/index.h"
#include "register/bond_file.h"

namespace {

std::FILE* fatal_stream = stderr;

[[noreturn]] void index_fatal_line(const char* line) {
  std::fputs(line, fatal_stream);
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace

RegisterOpen cli_open_register(const CliCommand& c, bool may_create,
                               bool say_none) {
  fatal_stream = c.err;
  index_set_fatal_exit(index_fatal_line);
  std::string why;
  const RegisterOpen opened =
      register_open(*c.edition->files, &why, may_create);
  if (opened == REGISTER_OPENED || (opened == REGISTER_NONE && !say_none))
    return opened;
  while (!why.empty() && why.back() == '\n') why.pop_back();
  cli_say(c, why);
  return opened;
}

void cli_close_register() { close_bond_file(); }

bool cli_each_bond(const CliCommand& c, void (*visit)(void* context),
                   void* context) {
  bool whole = true;
  IndexEntry entry{};
  index_first(&bond_index());
  while (index_next(&entry, &bond_index()) == 1) {
    if (read_bond_entry(entry) != 1) {
      cli_say(c, "the entry of " + std::string(entry.key) + " at " +
                     std::to_string(entry.record_pos) +
                     " does not lead to its bond; left out (see check)");
      whole = false;
      continue;
    }
    visit(context);
  }
  return whole;
}
