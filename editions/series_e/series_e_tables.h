// The Series E tables of kopra: six tables of 480 rows, issue years 1941 to
// 1980 (41..80), values per $25 of face. January to April 1941 repeat May
// 1941 and July to December 1980 repeat June 1980, so every year and month
// the entry dialog accepts has a row. Built from
// editions/series_e/data/series_e.tsv.
#pragma once

#include "valuation/redemption_table.h"

constexpr int SERIES_E_ROWS_PER_TABLE = 480;

extern const RedemptionTableSet series_e_tables;
