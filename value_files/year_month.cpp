/*
 * Does month arithmetic by turning year and month into one count of months and back, and converts
 * months to and from their text.
 */
#include "value_files/year_month.h"

#include <cstdio>

namespace {

// Months since January of year 0: 1991-05 is 1991 * 12 + 4 = 23896.
int month_count(YearMonth m) { return m.year * 12 + (m.month - 1); }

bool all_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

YearMonth year_month_add(YearMonth m, int months) {
  const int n = month_count(m) + months;
  // Floor division, so that stepping back across year 0 stays calendar-like.
  const int year = n >= 0 ? n / 12 : -((11 - n) / 12);
  // For n = -1 the year is -(12 / 12) = -1 and the month -1 + 12 + 1 = 12; plain division would
  // give year 0, month 0.
  return {year, n - year * 12 + 1};
}

int year_month_diff(YearMonth a, YearMonth b) {
  return month_count(b) - month_count(a);
}

std::optional<YearMonth> year_month_parse(std::string_view text) {
  if (text.size() != 7 || text[4] != '-') return std::nullopt;
  const std::string_view year = text.substr(0, 4), month = text.substr(5, 2);
  if (!all_digits(year) || !all_digits(month)) return std::nullopt;
  YearMonth m{(year[0] - '0') * 1000 + (year[1] - '0') * 100 +
                  (year[2] - '0') * 10 + (year[3] - '0'),
              (month[0] - '0') * 10 + (month[1] - '0')};
  if (m.month < 1 || m.month > 12) return std::nullopt;
  return m;
}

std::string year_month_text(YearMonth m) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04d-%02d", m.year, m.month);
  return buf;
}
