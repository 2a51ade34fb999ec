/*
 * Prepares what a command needs to value bonds, then values them one at a time. The month and the
 * value set are settled first, and either step can fail with a message and false; bond_value_for
 * then takes both as given.
 */
#include "command_line/bond_values.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "command_line/serial_text.h"
#include "value_files/value_folders.h"

bool cli_month(const CliCommand& c, YearMonth* month) {
  const std::string& text = c.options.month;
  if (text == "now") {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, so May 1991 arrives as 91 and 4.
    localtime_r(&t, &local);
    *month = {local.tm_year + 1900, local.tm_mon + 1};
    return true;
  }
  const std::optional<YearMonth> m = year_month_parse(text);
  if (!m) {
    cli_say(c, "--month " + text + ": expected YYYY-MM or now");
    return false;
  }
  *month = *m;
  return true;
}

bool cli_value_set(const CliCommand& c, ValueSet* set) {
  std::vector<std::string> errors;
  const std::vector<ValueFolder> folders =
      value_search_folders(c.options.values, value_environment());
  if (value_set_load(folders, set, &errors)) return true;
  for (const std::string& e : errors) cli_say(c, e);
  cli_say(c, "no value files used: mend or remove the files named above");
  return false;
}

namespace {

// atoi for the digits a well-formed record's fields hold, without the
// locale's work; it stops at the first byte that is not a digit.
int digits_value(const char* text) {
  // An empty field gives 0; "50" runs through 0, 5 and 50.
  int n = 0;
  for (; *text >= '0' && *text <= '9'; ++text) n = n * 10 + (*text - '0');
  return n;
}

}  // namespace

int bond_face(const BondRecord& r) { return digits_value(r.face_value); }

YearMonth bond_issue(const BondRecord& r) {
  return {1900 + digits_value(r.issue_year), digits_value(r.issue_month)};
}

BondValue bond_value_for(const CliCommand& c, const ValueSet& set,
                         const BondRecord& r, YearMonth month) {
  const SeriesValuation& series = *c.edition->report->valuation;
  BondValue b;
  b.serial = serial_to_utf8(r.serial);
  b.face = bond_face(r);
  b.issue = bond_issue(r);
  b.value = value_redemption(set, series, b.face, b.issue, month);
  // Scaled to cents before rounding: at a factor to divisor of 3 to 4, a face of 25 gives 1875.
  b.price_cents =
      std::llround(double(b.face) * 100.0 * double(series.purchase_factor) /
                   double(series.purchase_divisor));
  return b;
}

std::string cents_text(int64_t cents) {
  // Negating as unsigned also covers the lowest int64_t, whose positive does not fit the signed
  // type. The sign is printed apart because -5 has 0 whole dollars and must still read "-0.05".
  const uint64_t whole = cents < 0 ? 0 - uint64_t(cents) : uint64_t(cents);
  char text[32];
  std::snprintf(text, sizeof text, "%s%llu.%02llu", cents < 0 ? "-" : "",
                static_cast<unsigned long long>(whole / 100),
                static_cast<unsigned long long>(whole % 100));
  return text;
}
