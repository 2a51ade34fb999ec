// import FILE [--dry-run]: every row checked before any bond is added; then
// all of them added, in the order of the file, as one change of the
// register: each record appended and its entry inserted as bond entry does
// it, and the whole import there or not at all.
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "command_line/bond_csv.h"
#include "command_line/cli_command.h"
#include "command_line/cli_register.h"
#include "csv/csv_reader.h"
#include "index/index.h"
#include "register/bond_file.h"

namespace {

struct Row {
  long line;
  BondRecord record;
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

bool in_register(const char* serial) {
  if (!register_is_open) return false;
  IndexEntry e{};
  std::snprintf(e.key, sizeof e.key, "%s", serial);
  return index_find(&e, &bond_index()) == 1;
}

// The rows of table as bonds, or false with every fault said.
bool check_rows(const CliCommand& c, const std::string& name,
                const CsvTable& table, std::vector<Row>* rows) {
  const std::vector<std::string> want(std::begin(BOND_CSV_HEADER),
                                      std::end(BOND_CSV_HEADER));
  if (table.header.fields != want) {
    cli_say(
        c, name + ": line 1: expected the header serial,face_value,issue_date");
    return false;
  }
  const BondCsvRules rules = bond_csv_rules(*c.edition);
  std::set<std::string> seen;
  long wrong = 0;
  for (const CsvRecord& r : table.records) {
    std::vector<std::string> faults;
    Row row{r.line, {}};
    if (bond_csv_record(rules, r.fields, &row.record, &faults)) {
      if (in_register(row.record.serial))
        faults.push_back("serial " + std::string(row.record.serial) +
                         " is already in the register");
      else if (!seen.insert(row.record.serial).second)
        faults.push_back("serial " + std::string(row.record.serial) +
                         " is in the file more than once");
    }
    for (const std::string& f : faults)
      cli_say(c, name + ": line " + std::to_string(r.line) + ": " + f);
    if (!faults.empty()) ++wrong;
    rows->push_back(row);
  }
  if (wrong > 0) {
    cli_say(c, name + ": " + std::to_string(wrong) + " of " +
                   std::to_string(table.records.size()) +
                   " rows wrong; nothing added");
    return false;
  }
  return true;
}

}  // namespace

int cli_import(const CliCommand& c) {
  const std::string& name = c.options.operands[0];
  std::string text;
  if (!read_file(c, name, &text)) return CLI_FAILED;
  CsvTable table;
  CsvError error;
  if (!csv_parse(text, &table, &error)) {
    cli_say(c, name + ": " + error.message + "; nothing added");
    return CLI_FAILED;
  }
  // A dry run changes nothing, not even by making a register: without one,
  // no serial number is in it yet.
  const RegisterOpen opened =
      cli_open_register(c, !c.options.dry_run, !c.options.dry_run);
  if (opened != REGISTER_OPENED && opened != REGISTER_NONE) return CLI_FAILED;
  register_is_open = opened == REGISTER_OPENED;
  std::vector<Row> rows;
  if (!check_rows(c, name, table, &rows)) {
    cli_close_register();
    return CLI_FAILED;
  }
  if (c.options.dry_run) {
    cli_close_register();
    std::fprintf(c.out, "%zu bonds would be added; nothing was changed.\n",
                 rows.size());
    return CLI_OK;
  }
  // One change for the whole file: every bond is there, or none is.
  std::vector<BondRecord> records;
  records.reserve(rows.size());
  for (const Row& row : rows) records.push_back(row.record);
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
