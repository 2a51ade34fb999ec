/*
 * Opens the register for a command and walks through its bonds. Both walks need a
 * cli_open_register that returned REGISTER_OPENED, since they use the shared index of bond_index
 * and read each bond into current_bond. cli_each_bond reads records in index order and hands them
 * on one at a time; cli_bonds_by_place collects the entries first, reads the records in file order
 * and puts each at its index place. A bad entry is reported and the walk goes on, with false as
 * the result.
 */
#include "command_line/cli_register.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "index/index.h"
#include "register/bond_file.h"

namespace {

// The fatal handler is given only the line, so the command's error stream is kept here for it.
std::FILE* fatal_stream = stderr;

// _Exit runs no destructors or exit handlers and need not flush streams, so buffered output is
// flushed first.
[[noreturn]] void index_fatal_line(const char* line) {
  std::fputs(line, fatal_stream);
  std::fflush(nullptr);
  std::_Exit(1);
}

void say_left_out(const CliCommand& c, const IndexEntry& entry) {
  cli_say(c, "the entry of " + std::string(entry.key) + " at " +
                 std::to_string(entry.record_pos) +
                 " does not lead to its bond; left out (see check)");
}

}  // namespace

RegisterOpen cli_open_register(const CliCommand& c, bool may_create,
                               bool say_none) {
  // Both are set before register_open, so that a fatal index error while opening already reaches
  // the command's stream.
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
      say_left_out(c, entry);
      whole = false;
      continue;
    }
    visit(context);
  }
  return whole;
}

bool cli_bonds_by_place(const CliCommand& c, std::vector<BondRecord>* records,
                        std::vector<bool>* present) {
  // Each entry as its record position and its place, to be sorted as one
  // number; the keys one after another, each ended by its zero byte.
  std::vector<uint64_t> by_record;
  std::string keys;
  std::vector<uint32_t> key_at;
  IndexEntry entry{};
  index_first(&bond_index());
  while (index_next(&entry, &bond_index()) == 1) {
    const uint64_t place = key_at.size();
    // The record position fills the high half and the place the low half, so sorting goes by
    // position, and a cast to 32 bits gives the place back: position 256 at place 3 is 256 << 32 |
    // 3. A negative position becomes a large unsigned one and sorts last; entry_of turns it back.
    by_record.push_back(uint64_t(uint32_t(entry.record_pos)) << 32 | place);
    // An offset rather than a pointer, because keys may move as it grows.
    key_at.push_back(uint32_t(keys.size()));
    keys.append(entry.key, std::strlen(entry.key) + 1);
  }
  auto entry_of = [&](uint64_t record_and_place) {
    IndexEntry e{};
    e.record_pos = int32_t(uint32_t(record_and_place >> 32));
    std::strcpy(e.key, &keys[key_at[uint32_t(record_and_place)]]);
    return e;
  };
  std::sort(by_record.begin(), by_record.end());
  // Sized by entries, not by bonds read: a place left out keeps an empty record and present false,
  // so the other places do not shift.
  records->assign(key_at.size(), BondRecord{});
  present->assign(key_at.size(), false);
  std::vector<uint64_t> left_out;
  for (const uint64_t r : by_record) {
    if (read_bond_entry(entry_of(r)) != 1) {
      left_out.push_back(r);
      continue;
    }
    (*records)[uint32_t(r)] = current_bond();
    (*present)[uint32_t(r)] = true;
  }
  // left_out was filled in file order; comparing the low halves, the places, restores
  // serial-number order.
  std::sort(left_out.begin(), left_out.end(),
            [](uint64_t a, uint64_t b) { return uint32_t(a) < uint32_t(b); });
  for (const uint64_t r : left_out) say_left_out(c, entry_of(r));
  return left_out.empty();
}
