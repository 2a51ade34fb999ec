// The valuation and report layout of the Series EE edition (mirtle): the
// Series EE tables per $50 of face, a price of half the face, no interest
// below zero (a bond in its first six months is worth 0.00), no percent
// column anywhere.
#pragma once

#include "reports/report_description.h"
#include "valuation/series_valuation.h"

extern const SeriesValuation series_ee_valuation;
extern const ReportDescription series_ee_report;
