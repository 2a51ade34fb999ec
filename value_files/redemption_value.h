// The value of one bond in a redemption month M, by the first rule that
// gives one:
//   1. May to October 1991: the compiled tables of the bond's series, the
//      figure the screens show (face / table face x table value, in single
//      precision, to the cent as printed).
//   2. The published value of a loaded file for the series, M and the
//      issue month, times face / 25.
//   3. When the bond reached final maturity on or before M: the value of
//      the earliest month at or after final maturity that a file gives,
//      else that the tables give (values stop changing at final maturity).
//   4. Otherwise none: the status says so, nothing is guessed.
// A bond issued after M, or in a month for which the value is NO PAY (0.00
// in the Series EE tables), cannot be cashed in M.
#pragma once

#include <cstdint>
#include <optional>

#include "valuation/series_valuation.h"
#include "value_files/value_file.h"
#include "value_files/value_set.h"
#include "value_files/year_month.h"

enum ValueStatus {
  VALUE_EARNING,      // a value, final maturity not yet reached
  VALUE_MATURED,      // a value, final maturity reached: no more interest
  VALUE_NOT_PAYABLE,  // cannot be cashed in M
  VALUE_NO_VALUE,     // neither the tables nor any file give a value
};

enum ValueSource { VALUE_FROM_NONE, VALUE_FROM_TABLES, VALUE_FROM_FILE };

struct RedemptionValue {
  ValueStatus status;
  int64_t cents;  // the bond's value, when earning or matured
  std::optional<YearMonth> final_maturity;
  ValueSource source;
  YearMonth source_month;   // whose value it is: M, or one after maturity
  const char* source_file;  // VALUE_FROM_FILE: the file (owned by the set)
};

// The series, its 1991 tables (which may be null) and their table face
// come from the edition's valuation.
RedemptionValue value_redemption(const ValueSet& set,
                                 const SeriesValuation& series, int face,
                                 YearMonth issue, YearMonth month);

// "earning", "matured", "not_payable", "no_value".
const char* value_status_name(ValueStatus status);
