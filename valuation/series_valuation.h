// What the valuation takes from an edition: its tables and its value rule.
// Every difference between the Series E and Series EE figures is a value
// here; the arithmetic has no edition of its own.
#pragma once

#include "valuation/redemption_table.h"

struct SeriesValuation {
  // value = face / table_face x table value; purchase price = face x
  // purchase_factor / purchase_divisor.
  const RedemptionTableSet* tables;
  float table_face;
  float purchase_factor;
  float purchase_divisor;
  float percent_factor;
  bool interest_floor_zero;  // a bond worth less than it cost earned 0
  bool has_percent;          // percent earned and overall percent exist
  // The series' letter in the Treasury's value files: 'E', or 'N' for EE.
  char value_file_series;
};
