#include "value_files/redemption_value.h"

#include <cmath>

#include "value_files/final_maturity.h"

namespace {

constexpr YearMonth TABLES_FIRST{1991, 5};
constexpr YearMonth TABLES_LAST{1991, 10};

// The table figure for the bond in month m, in cents: none when the tables
// have no row for it, 0 where the Series EE tables say not payable.
std::optional<int64_t> table_cents(const SeriesValuation& s, int face,
                                   YearMonth issue, YearMonth m) {
  if (!s.tables || m < TABLES_FIRST || m > TABLES_LAST) return std::nullopt;
  const char key = static_cast<char>('1' + year_month_diff(TABLES_FIRST, m));
  const RedemptionTable table = redemption_table(*s.tables, key);
  for (int i = 0; i < table.row_count; ++i) {
    const RedemptionEntry& row = table.rows[i];
    if (row.issue_year != issue.year - 1900 || row.issue_month != issue.month)
      continue;
    if (row.value == 0.0f) return 0;
    // As the screens compute it. Printing rounds the exact binary figure
    // half to even; so does nearbyint on the product, exact in a double.
    const float value = static_cast<float>(face) / s.table_face * row.value;
    return static_cast<int64_t>(
        std::nearbyint(static_cast<double>(value) * 100.0));
  }
  return std::nullopt;
}

int64_t file_cents(int32_t per_25, int face) {
  // Every face value sold is a whole number of $25; rounded for any other.
  return (int64_t{per_25} * face + 12) / 25;
}

RedemptionValue with_value(RedemptionValue r, YearMonth month, int64_t cents) {
  r.cents = cents;
  r.status = r.final_maturity && *r.final_maturity <= month ? VALUE_MATURED
                                                            : VALUE_EARNING;
  return r;
}

}  // namespace

RedemptionValue value_redemption(const ValueSet& set,
                                 const SeriesValuation& valuation, int face,
                                 YearMonth issue, YearMonth month) {
  const ValueSeries series =
      static_cast<ValueSeries>(valuation.value_file_series);
  RedemptionValue r{VALUE_NO_VALUE,  0,     final_maturity(series, issue),
                    VALUE_FROM_NONE, month, nullptr};
  if (month < issue) {
    r.status = VALUE_NOT_PAYABLE;
    return r;
  }
  if (const auto table = table_cents(valuation, face, issue, month)) {
    r.source = VALUE_FROM_TABLES;
    if (*table != 0) return with_value(r, month, *table);
    r.status = VALUE_NOT_PAYABLE;
    return r;
  }
  const ValueSlot slot = value_set_lookup(set, series, month, issue);
  if (slot.cents == VALUE_SLOT_NO_PAY) {
    r.status = VALUE_NOT_PAYABLE;
    r.source = VALUE_FROM_FILE;
    r.source_file = slot.file;
    return r;
  }
  if (slot.cents >= 0) {
    r.source = VALUE_FROM_FILE;
    r.source_file = slot.file;
    return with_value(r, month, file_cents(slot.cents, face));
  }
  if (!r.final_maturity || month < *r.final_maturity) return r;
  // Matured: every month from final maturity on holds the final value. The
  // Treasury's files come before the compiled tables, which are partly
  // derived.
  const YearMonth fm = *r.final_maturity;
  ValueSlot later{};
  YearMonth later_month{};
  if (value_set_first_value(set, series, issue, fm, &later, &later_month)) {
    r.source = VALUE_FROM_FILE;
    r.source_month = later_month;
    r.source_file = later.file;
    return with_value(r, month, file_cents(later.cents, face));
  }
  for (YearMonth m = fm < TABLES_FIRST ? TABLES_FIRST : fm; m <= TABLES_LAST;
       m = year_month_add(m, 1)) {
    const auto c = table_cents(valuation, face, issue, m);
    if (c && *c != 0) {
      r.source = VALUE_FROM_TABLES;
      r.source_month = m;
      return with_value(r, month, *c);
    }
  }
  return r;
}

const char* value_status_name(ValueStatus status) {
  switch (status) {
    case VALUE_EARNING: return "earning";
    case VALUE_MATURED: return "matured";
    case VALUE_NOT_PAYABLE: return "not_payable";
    case VALUE_NO_VALUE: return "no_value";
  }
  return "no_value";
}
