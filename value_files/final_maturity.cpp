/*
 * Adds the bond's term in months, 480 or 360, to its issue month; other series give nullopt.
 */
#include "value_files/final_maturity.h"

std::optional<YearMonth> final_maturity(ValueSeries series, YearMonth issue) {
  switch (series) {
    case VALUE_SERIES_E:
      return year_month_add(issue, issue < YearMonth{1965, 12} ? 480 : 360);
    case VALUE_SERIES_EE: return year_month_add(issue, 360);
    default: return std::nullopt;
  }
}
