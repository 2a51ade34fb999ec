// A calendar month (year and month 1..12), as redemption months, issue
// months and final maturities are counted, and its "YYYY-MM" text.
// Months compare in calendar order; year_month_add steps by whole months
// either way.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

struct YearMonth {
  int year;
  int month;  // 1..12
  auto operator<=>(const YearMonth&) const = default;
};

YearMonth year_month_add(YearMonth m, int months);
// Months from a to b (negative when b is before a).
int year_month_diff(YearMonth a, YearMonth b);
// "2016-06"; anything but four digits, '-', a month 01..12 is nothing.
std::optional<YearMonth> year_month_parse(std::string_view text);
std::string year_month_text(YearMonth m);
