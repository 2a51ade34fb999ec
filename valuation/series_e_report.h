// The valuation and report layout of the Series E edition (kopra): the
// Series E tables per $25 of face, a price of three quarters of the face,
// a percent column.
#pragma once

#include "valuation/report_description.h"

extern const ReportDescription series_e_report;
