// The totals of a report as its lines show them: the whole dollars of each
// face value and the cents of each printed current value and interest,
// summed exactly, so that the totals add up to the lines above them. The
// overall percent comes from those sums, in double precision.
#pragma once

#include <cstdint>

#include "register/bond_record.h"
#include "reports/report_format.h"
#include "valuation/bond_valuation.h"
#include "valuation/series_valuation.h"

struct PrintedTotals {
  int64_t face_dollars = 0;
  int64_t value_cents = 0;
  int64_t interest_cents = 0;
  int64_t bond_count = 0;
};

// One bond's line: its face text and its figures as printed.
void printed_totals_add(PrintedTotals* totals, const BondRecord& bond,
                        const BondFigures& figures);

// Interest total x percent factor / the total price; 0 in an edition
// without a percent, or while the face total is 0.
double printed_totals_percent(const SeriesValuation& v,
                              const PrintedTotals& totals);

// The four totals as the totals formats take them: face, value, interest,
// overall percent.
void printed_totals_args(const SeriesValuation& v, const PrintedTotals& totals,
                         ReportArg args[4]);
