// import FILE [--dry-run]: every row checked before any bond is added; then
// all of them added, in the order of the file, as one change of the
// register: each record appended and its entry inserted as bond entry does
// it, and the whole import there or not at all.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_line/bond_csv.h"
#include "command_line/cli_command.h"
#include "command_line/cli_register.h"
#include "csv/csv_reader.h"
#include "index/index.h"
#include "register/bond_file.h"

namespace {

// The rows of the file as bonds: record i is at lines[i]. Only the rows
// that are not well formed keep their faults (row number, faults).
struct Rows {
  bool header_ok = false;
  std::vector<BondRecord> records;
  std::vector<long> lines;
  std::vector<bool> formed;
  std::vector<std::pair<size_t, std::vector<std::string>>> faults;
};

bool read_file(const CliCommand& c, const std::string& name,
               std::string* text) {
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    cli_say(c, "cannot open " + name);
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) {
    cli_say(c, "cannot read " + name);
    return false;
  }
  *text = all.str();
  return true;
}

bool register_is_open = false;

bool in_register(const BondSerialKey& k) {
  if (!register_is_open) return false;
  IndexEntry e{};
  std::memcpy(e.key, k.key, sizeof k.key);
  return index_find(&e, &bond_index()) == 1;
}

enum SerialFault : uint8_t { SERIAL_FREE, SERIAL_IN_REGISTER, SERIAL_REPEATED };

// For each well-formed row, whether its serial is taken: by the register,
// or by an earlier row. Rows are taken in serial order, so that the rows
// of one serial meet and the register is searched one leaf after the next.
std::vector<uint8_t> serial_faults(const CliCommand& c, const Rows& rows) {
  const std::vector<bool>& formed = rows.formed;
  const std::vector<BondSerialKey> order = bond_serial_order(
      rows.records.data(), rows.records.size(), c.edition->files->record_size);
  std::vector<uint8_t> faults(rows.records.size(), SERIAL_FREE);
  const BondSerialKey* first = order.data();
  const BondSerialKey* const end = first + order.size();
  while (first != end) {
    const BondSerialKey* next = first + 1;
    while (next != end && std::strcmp(first->key, next->key) == 0) ++next;
    // A row that is not well formed has no serial to take.
    const BondSerialKey* own = std::find_if(
        first, next, [&](const BondSerialKey& k) { return formed[k.number]; });
    const bool taken = own != next && in_register(*own);
    for (const BondSerialKey* k = own; k != next; ++k)
      if (formed[k->number])
        faults[k->number] = taken      ? SERIAL_IN_REGISTER
                            : k != own ? SERIAL_REPEATED
                                       : SERIAL_FREE;
    first = next;
  }
  return faults;
}

// The rows of text, one at a time; false, with the reader's own words,
// when text is not CSV as wide as its header.
bool read_rows(const CliCommand& c, std::string_view text, Rows* rows,
               CsvError* error) {
  const BondCsvRules rules = bond_csv_rules(*c.edition);
  CsvReader reader = csv_reader(text);
  CsvRecord record;
  CsvNext next = csv_next(&reader, &record, error);
  if (next == CSV_RECORD) {
    const std::vector<std::string> want(std::begin(BOND_CSV_HEADER),
                                        std::end(BOND_CSV_HEADER));
    rows->header_ok = record.fields == want;
    const size_t width = record.fields.size();
    std::vector<std::string> faults;
    while ((next = csv_next(&reader, &record, error)) == CSV_RECORD &&
           record.fields.size() == width) {
      if (!rows->header_ok) continue;
      BondRecord bond;
      faults.clear();
      rows->formed.push_back(
          bond_csv_record(rules, record.fields, &bond, &faults));
      if (!faults.empty())
        rows->faults.emplace_back(rows->records.size(), faults);
      rows->records.push_back(bond);
      rows->lines.push_back(record.line);
    }
    if (next == CSV_END) return true;
  }
  // Rare: the whole parse again, for the error as the reader words it
  // (a record of another width than the header's is one). Never a part of
  // the file.
  CsvTable table;
  csv_parse(text, &table, error);
  return false;
}

// Every fault of the rows said, row by row; false when there is one.
bool check_rows(const CliCommand& c, const std::string& name,
                const Rows& rows) {
  if (!rows.header_ok) {
    cli_say(
        c, name + ": line 1: expected the header serial,face_value,issue_date");
    return false;
  }
  const size_t count = rows.records.size();
  const std::vector<uint8_t> taken = serial_faults(c, rows);
  long wrong = 0;
  auto listed = rows.faults.begin();
  for (size_t i = 0; i < count; ++i) {
    if (rows.formed[i] && taken[i] == SERIAL_FREE) continue;
    ++wrong;
    const std::string at = name + ": line " + std::to_string(rows.lines[i]);
    if (!rows.formed[i]) {
      for (const std::string& f : listed->second) cli_say(c, at + ": " + f);
      ++listed;
      continue;
    }
    const std::string serial = rows.records[i].serial;
    cli_say(c, at + ": serial " + serial +
                   (taken[i] == SERIAL_IN_REGISTER
                        ? " is already in the register"
                        : " is in the file more than once"));
  }
  if (wrong > 0) {
    cli_say(c, name + ": " + std::to_string(wrong) + " of " +
                   std::to_string(count) + " rows wrong; nothing added");
    return false;
  }
  return true;
}

}  // namespace

int cli_import(const CliCommand& c) {
  const std::string& name = c.options.operands[0];
  std::string text;
  if (!read_file(c, name, &text)) return CLI_FAILED;
  Rows rows;
  CsvError error;
  if (!read_rows(c, text, &rows, &error)) {
    cli_say(c, name + ": " + error.message + "; nothing added");
    return CLI_FAILED;
  }
  // A dry run changes nothing, not even by making a register: without one,
  // no serial number is in it yet.
  const RegisterOpen opened =
      cli_open_register(c, !c.options.dry_run, !c.options.dry_run);
  if (opened != REGISTER_OPENED && opened != REGISTER_NONE) return CLI_FAILED;
  register_is_open = opened == REGISTER_OPENED;
  if (!check_rows(c, name, rows)) {
    cli_close_register();
    return CLI_FAILED;
  }
  if (c.options.dry_run) {
    cli_close_register();
    std::fprintf(c.out, "%zu bonds would be added; nothing was changed.\n",
                 rows.records.size());
    return CLI_OK;
  }
  // One change for the whole file: every bond is there, or none is.
  const std::vector<BondRecord>& records = rows.records;
  const int stored = add_bonds(records.data(), records.size());
  cli_close_register();
  if (stored != 1) {
    cli_say(c, name +
                   ": the bonds could not be stored (is the disk full?); "
                   "nothing added");
    return CLI_FAILED;
  }
  const size_t added = records.size();
  std::fprintf(c.out, "%zu bonds added.\n", added);
  return CLI_OK;
}
