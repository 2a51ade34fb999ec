// The value of one bond for one redemption month, and the single-precision
// running totals that value_bond keeps over many bonds (the reports print
// totals of their own, summed from the printed lines). All money and percents
// are single precision, computed in the order below so that every edition's
// figures come out to the cent as its tables give them.
//
// Record fields are read as atol reads them (leading blanks, a sign,
// digits), kept as 16-bit integers; the purchase price reads the face text
// as a decimal floating-point number. A bond whose price reads as zero has
// percent 0, as has a report whose face total is zero.
#pragma once

#include <cstdint>

#include "register/bond_record.h"
#include "valuation/series_valuation.h"

struct BondFigures {
  float current_value;
  float purchase_price;
  float interest_earned;
  float percent_earned;  // 0 in an edition without a percent column
};

// Zero at the start; value_bond updates it once per bond.
struct ReportTotals {
  float face_total;
  float value_total;
  float interest_total;
  float overall_percent;  // interest total over the total price, x 100
  int16_t bond_count;
};

// face / table face amount x table value.
float bond_value(const SeriesValuation& v, float table_value, float face);
float bond_value_from_fields(const SeriesValuation& v, const char* face,
                             const char* year, const char* month, char key);
// The figures of record for the redemption month key.
BondFigures bond_figures(const SeriesValuation& v, const BondRecord& record,
                         char key);
// bond_figures, added to totals.
BondFigures value_bond(const SeriesValuation& v, const BondRecord& record,
                       char key, ReportTotals* totals);
