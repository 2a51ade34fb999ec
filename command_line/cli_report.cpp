// report: every bond in order of issue date, valued for one month, as plain
// text with totals or as CSV.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "command_line/bond_values.h"
#include "command_line/cli_command.h"
#include "command_line/cli_register.h"
#include "command_line/serial_text.h"
#include "csv/csv_writer.h"
#include "register/bond_file.h"

namespace {

std::string maturity_text(const BondValue& b) {
  return b.value.final_maturity ? year_month_text(*b.value.final_maturity) : "";
}

// What a bond's line takes from its face value and issue month alone: made
// once for each pair, since every bond of a pair is valued alike.
struct Figures {
  BondValue value;  // without a serial
  std::string issue, value_text, interest_text, maturity;
  std::string csv_tail;  // the fields after the serial, and the line end
};

// What figures_of shares between bonds. c and set are borrowed and must outlive it. Stored figures
// hold for this month and set only, as neither is part of the key.
struct Valuer {
  const CliCommand* c;
  const ValueSet* set;
  YearMonth month;
  std::string month_text;
  // A map's elements stay where they are as more are made.
  std::unordered_map<int64_t, Figures> by_face_and_issue;
};

// Gives the stored figures for the record's face and issue month, working them out on the first
// call for that pair. The reference stays good as long as the Valuer lives, so a Line may keep its
// address.
const Figures& figures_of(Valuer* v, const BondRecord& record) {
  const int face = bond_face(record);
  const YearMonth issue = bond_issue(record);
  // A month of 1 to 12 fits below 16, so each year and month gives its own number, and the face
  // fills the low 32 bits. May 1985 with face 50 gives 1985 * 16 + 5 = 31765, then 31765 * 2^32 +
  // 50.
  const int64_t key =
      int64_t{issue.year * 16 + issue.month} * (int64_t{1} << 32) + face;
  // Adds an empty Figures only when the key is new; fresh tells the two cases apart with a single
  // lookup.
  const auto [it, fresh] = v->by_face_and_issue.try_emplace(key);
  Figures& f = it->second;
  if (!fresh) return f;
  f.value = bond_value_for(*v->c, *v->set, record, v->month);
  // The value was made from the first bond met with this pair, and its serial must not pass for
  // that of the others.
  f.value.serial.clear();
  const BondValue& b = f.value;
  f.issue = year_month_text(b.issue);
  f.maturity = maturity_text(b);
  // Without a value both texts stay empty: blank columns in the text report, empty fields in the
  // CSV.
  if (b.has_value()) {
    f.value_text = cents_text(b.value.cents);
    f.interest_text = cents_text(b.interest_cents());
  }
  // As csv_append_record writes them after the serial.
  for (const std::string& field :
       {std::to_string(b.face), f.issue, v->month_text, f.value_text,
        f.interest_text, f.maturity,
        std::string(value_status_name(b.value.status))}) {
    // Each field brings its comma in front, so that write_csv can put the finished tail straight
    // after the serial.
    f.csv_tail += ',';
    csv_append_field(&f.csv_tail, field);
  }
  f.csv_tail += "\r\n";
  return f;
}

// A bond of the report: its figures and its record.
struct Line {
  // Both pointers are borrowed, figures from the Valuer's map and record from the vector in
  // cli_report, which must not grow or go away while lines are in use.
  const Figures* figures;
  const BondRecord* record;
};

void write_csv(const CliCommand& c, const std::vector<Line>& lines) {
  std::string out;
  csv_append_record(&out, {"serial", "face_value", "issue_date", "month",
                           "value", "interest", "final_maturity", "status"});
  for (const Line& l : lines) {
    csv_append_field(&out, serial_to_utf8(l.record->serial));
    out += l.figures->csv_tail;
    // Written in pieces of 64 KiB or more, so the whole report is never held as one text.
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

void write_text(const CliCommand& c, const std::vector<Line>& lines,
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
  for (const Line& l : lines) {
    const Figures& f = *l.figures;
    const BondValue& b = f.value;
    const bool has = b.has_value();
    std::fprintf(out, "%-13s %6d  %-7s  %10s  %10s  %-14s  %s\n",
                 serial_to_utf8(l.record->serial).c_str(), b.face,
                 f.issue.c_str(), f.value_text.c_str(), f.interest_text.c_str(),
                 f.maturity.c_str(), value_status_name(b.value.status));
    if (has) {
      face_total += b.face;
      value_total += b.value.cents;
      interest_total += b.interest_cents();
    } else {
      ++without;
    }
    // A matured bond also has a value, so it counts here as well as in the totals above; stopped
    // and without do not overlap.
    if (b.value.status == VALUE_MATURED) ++stopped;
  }
  const long with = long(lines.size()) - without;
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
  // Month and value files are settled before the register is opened, so a fault in them ends the
  // command without touching it.
  if (!cli_month(c, &month) || !cli_value_set(c, &set)) return CLI_FAILED;
  if (cli_open_register(c, false) != REGISTER_OPENED) return CLI_FAILED;
  std::vector<BondRecord> records;
  std::vector<bool> present;
  const bool whole = cli_bonds_by_place(c, &records, &present);
  // records holds copies, so the register can be released to other programs before the valuing and
  // writing begin.
  cli_close_register();

  // In order of issue date, and of serial number within a month: the bonds
  // counted into one bucket a month, taken in serial-number order.
  Valuer valuer{&c, &set, month, year_month_text(month), {}};
  std::vector<Line> by_serial;
  by_serial.reserve(records.size());
  for (size_t place = 0; place < records.size(); ++place)
    if (present[place])
      by_serial.push_back(
          {&figures_of(&valuer, records[place]), &records[place]});
  std::vector<size_t> bucket;
  // Counts months from January 1900: May 1985 is 85 * 12 + 5 - 1 = 1024. An issue year before 1900
  // would turn into a huge index through size_t, so none may get here.
  auto month_of = [](const Line& l) {
    const YearMonth issue = l.figures->value.issue;
    return size_t((issue.year - 1900) * 12 + issue.month - 1);
  };
  for (const Line& l : by_serial) {
    // The vector grows to the latest month met, and the counts added start at 0.
    if (month_of(l) >= bucket.size()) bucket.resize(month_of(l) + 1);
    ++bucket[month_of(l)];
  }
  size_t before = 0;
  // Turns each month's count into the index of its first line. Counts 2, 0, 3 become 0, 2, 2, and
  // before ends at 5: exchange stores the sum so far and returns the old count, which is then
  // added.
  for (size_t& b : bucket) before += std::exchange(b, before);
  std::vector<Line> lines(by_serial.size());
  // Each line takes the next index of its month, which then moves up by one. With the counts
  // above, the third month fills 2, 3 and 4. Because by_serial is in serial-number order, that
  // order lasts within a month.
  for (const Line& l : by_serial) lines[bucket[month_of(l)]++] = l;
  if (c.options.csv)
    write_csv(c, lines);
  else
    write_text(c, lines, month);
  // Writes are not checked one by one; the stream's error flag shows here whether any of them
  // failed.
  if (std::fflush(c.out) != 0 || std::ferror(c.out)) {
    cli_say(c, "could not write the report");
    return CLI_FAILED;
  }
  // When entries were left out the status is 1, although the report on the other bonds has been
  // written.
  return whole ? CLI_OK : CLI_FAILED;
}
