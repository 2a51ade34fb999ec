/*
 * Sums a report's bonds in whole dollars and cents, so that no float error builds up, and turns
 * the sums into the numbers the totals formats take.
 */
#include "reports/printed_totals.h"

#include <cstdlib>

void printed_totals_add(PrintedTotals* t, const BondRecord& bond,
                        const BondFigures& figures) {
  // The face value is printed as its text: its dollars are that number.
  t->face_dollars += std::atol(bond.face_value);
  t->value_cents += report_cents(figures.current_value);
  t->interest_cents += report_cents(figures.interest_earned);
  ++t->bond_count;
}

double printed_totals_percent(const SeriesValuation& v,
                              const PrintedTotals& t) {
  if (!v.has_percent || t.face_dollars == 0) return 0.0;
  // The face total turned into the price. With factor 3 and divisor 4, a face of 100 gives 75;
  // interest of 3750 cents at percent factor 100 is then 37.5 * 100 / 75 = 50.
  const double price = double(t.face_dollars) * double(v.purchase_factor) /
                       double(v.purchase_divisor);
  if (price == 0.0) return 0.0;
  return double(t.interest_cents) / 100.0 * double(v.percent_factor) / price;
}

void printed_totals_args(const SeriesValuation& v, const PrintedTotals& t,
                         ReportArg args[4]) {
  args[0] = {nullptr, double(t.face_dollars)};
  args[1] = {nullptr, double(t.value_cents) / 100.0};
  args[2] = {nullptr, double(t.interest_cents) / 100.0};
  args[3] = {nullptr, printed_totals_percent(v, t)};
}
