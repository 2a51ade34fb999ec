// report: every bond in order of issue date, valued for one month, as plain
// text with totals or as CSV.
#include <algorithm>
#include <string>
#include <vector>

#include "command_line/bond_values.h"
#include "command_line/cli_command.h"
#include "command_line/cli_register.h"
#include "csv/csv_writer.h"
#include "register/bond_file.h"

namespace {

void collect(void* context) {
  static_cast<std::vector<BondRecord>*>(context)->push_back(current_bond());
}

std::string maturity_text(const BondValue& b) {
  return b.value.final_maturity ? year_month_text(*b.value.final_maturity) : "";
}

void write_csv(const CliCommand& c, const std::vector<BondValue>& bonds,
               YearMonth month) {
  std::string out;
  csv_append_record(&out, {"serial", "face_value", "issue_date", "month",
                           "value", "interest", "final_maturity", "status"});
  const std::string month_text = year_month_text(month);
  for (const BondValue& b : bonds) {
    csv_append_record(
        &out, {b.serial, std::to_string(b.face), year_month_text(b.issue),
               month_text, b.has_value() ? cents_text(b.value.cents) : "",
               b.has_value() ? cents_text(b.interest_cents()) : "",
               maturity_text(b), value_status_name(b.value.status)});
    if (out.size() >= 1 << 16) {
      std::fwrite(out.data(), 1, out.size(), c.out);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), c.out);
}

const char* plural(long n, const char* one, const char* more) {
  return n == 1 ? one : more;
}

void write_text(const CliCommand& c, const std::vector<BondValue>& bonds,
                YearMonth month) {
  std::FILE* out = c.out;
  const std::string month_text = year_month_text(month);
  std::fprintf(out, "%s: the register valued for %s\n\n", c.program.c_str(),
               month_text.c_str());
  std::fprintf(out, "%-13s %6s  %-7s  %10s  %10s  %-14s  %s\n", "Serial",
               "Face", "Issued", "Value", "Interest", "Final maturity",
               "Status");
  long face_total = 0, without = 0, stopped = 0;
  int64_t value_total = 0, interest_total = 0;
  for (const BondValue& b : bonds) {
    const bool has = b.has_value();
    std::fprintf(out, "%-13s %6d  %-7s  %10s  %10s  %-14s  %s\n",
                 b.serial.c_str(), b.face, year_month_text(b.issue).c_str(),
                 has ? cents_text(b.value.cents).c_str() : "",
                 has ? cents_text(b.interest_cents()).c_str() : "",
                 maturity_text(b).c_str(), value_status_name(b.value.status));
    if (has) {
      face_total += b.face;
      value_total += b.value.cents;
      interest_total += b.interest_cents();
    } else {
      ++without;
    }
    if (b.value.status == VALUE_MATURED) ++stopped;
  }
  const long with = long(bonds.size()) - without;
  std::fprintf(out,
               "\nTotals of the %ld %s with a value: face $%ld, value $%s, "
               "interest $%s\n",
               with, plural(with, "bond", "bonds"), face_total,
               cents_text(value_total).c_str(),
               cents_text(interest_total).c_str());
  std::fprintf(out, "%ld %s no value for %s.\n", without,
               plural(without, "bond has", "bonds have"), month_text.c_str());
  if (stopped == 0)
    std::fprintf(out, "No bond has stopped earning interest.\n");
  else
    std::fprintf(out,
                 "%ld %s stopped earning interest (final maturity reached) "
                 "and should be cashed.\n",
                 stopped, plural(stopped, "bond has", "bonds have"));
}

}  // namespace

int cli_report(const CliCommand& c) {
  YearMonth month;
  ValueSet set;
  if (!cli_month(c, &month) || !cli_value_set(c, &set)) return CLI_FAILED;
  if (cli_open_register(c, false) != REGISTER_OPENED) return CLI_FAILED;
  std::vector<BondRecord> records;
  const bool whole = cli_each_bond(c, collect, &records);
  cli_close_register();

  std::vector<BondValue> bonds;
  bonds.reserve(records.size());
  for (const BondRecord& r : records)
    bonds.push_back(bond_value_for(c, set, r, month));
  std::stable_sort(
      bonds.begin(), bonds.end(),
      [](const BondValue& a, const BondValue& b) { return a.issue < b.issue; });
  if (c.options.csv)
    write_csv(c, bonds, month);
  else
    write_text(c, bonds, month);
  if (std::fflush(c.out) != 0 || std::ferror(c.out)) {
    cli_say(c, "could not write the report");
    return CLI_FAILED;
  }
  return whole ? CLI_OK : CLI_FAILED;
}
