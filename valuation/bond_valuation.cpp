/*
 * Works out a bond's value, price, interest and percent from its text fields, then adds the
 * amounts to running totals. value_bond calls bond_figures, which gets the table value through
 * bond_value_from_fields and applies the edition's factors. The overall percent is recomputed with
 * each bond, so it is current whenever the caller stops.
 */
#include "valuation/bond_valuation.h"

#include <cstdlib>

namespace {

int16_t field_integer(const char* text) {
  return static_cast<int16_t>(std::atol(text));
}

float percent_of(const SeriesValuation& v, float part, float whole) {
  if (!v.has_percent || whole == 0.0f) return 0.0f;
  return part * v.percent_factor / whole;
}

}  // namespace

float bond_value(const SeriesValuation& v, float table_value, float face) {
  // Dividing first fixes the rounding: 10000 / 25 = 400, then 400 x 90.59 = 36236.00. table_cents
  // in value_files computes in the same order, so the two must change together.
  return face / v.table_face * table_value;
}

float bond_value_from_fields(const SeriesValuation& v, const char* face,
                             const char* year, const char* month, char key) {
  const int16_t face_n = field_integer(face);
  // An unknown key or issue month gives 0.0, which makes the interest minus the price unless the
  // floor applies.
  const float table_value = lookup_redemption_value(
      *v.tables, field_integer(year), field_integer(month), key);
  return bond_value(v, table_value, face_n);
}

BondFigures bond_figures(const SeriesValuation& v, const BondRecord& record,
                         char key) {
  BondFigures f;
  f.current_value = bond_value_from_fields(
      v, record.face_value, record.issue_year, record.issue_month, key);
  f.purchase_price = static_cast<float>(std::atof(record.face_value) *
                                        v.purchase_factor / v.purchase_divisor);
  f.interest_earned = f.current_value - f.purchase_price;
  // The floor comes before the percent, so a floored bond has percent 0 too.
  if (v.interest_floor_zero && f.interest_earned < 0.0f)
    f.interest_earned = 0.0f;
  f.percent_earned = percent_of(v, f.interest_earned, f.purchase_price);
  return f;
}

BondFigures value_bond(const SeriesValuation& v, const BondRecord& record,
                       char key, ReportTotals* totals) {
  const BondFigures f = bond_figures(v, record, key);
  totals->face_total += field_integer(record.face_value);
  totals->interest_total += f.interest_earned;
  totals->value_total += f.current_value;
  // The overall percent comes from the totals afresh, never from the
  // bonds' own percents.
  const float total_price =
      totals->face_total * v.purchase_factor / v.purchase_divisor;
  totals->overall_percent = percent_of(v, totals->interest_total, total_price);
  ++totals->bond_count;
  return f;
}
