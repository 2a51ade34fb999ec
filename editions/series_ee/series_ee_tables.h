// The Series EE tables of mirtle: six tables of 144 rows, issue years 1980 to
// 1991 (80..91), values per $50 of face. A bond cannot be redeemed in its
// first six months: in the table of redemption month R every issue month
// after R minus six months holds 0.00. Built from
// editions/series_ee/data/series_ee.tsv.
#pragma once

#include "valuation/redemption_table.h"

constexpr int SERIES_EE_ROWS_PER_TABLE = 144;

extern const RedemptionTableSet series_ee_tables;
