// The valuation and report layout of the Series E edition (kopra): the
// Series E tables per $25 of face, a price of three quarters of the face,
// a percent column.
#pragma once

#include "reports/report_description.h"
#include "valuation/series_valuation.h"

extern const SeriesValuation series_e_valuation;
extern const ReportDescription series_e_report;
