// Tables of Redemption Values and their lookup.
//
// An edition has six tables, one per redemption month May to October 1991,
// selected by the keys '1' to '6'. Each table holds one row per issue year
// and month, year descending, then month descending; a row's value is the
// redemption value of the edition's table face amount ($25 Series E, $50
// Series EE). The tables are constant data of the program image; the edition
// sets live in editions/series_e and editions/series_ee.
#pragma once

#include <cstdint>

struct RedemptionEntry {
  int16_t issue_year;   // two digits: 41..80 (Series E), 80..91 (Series EE)
  int16_t issue_month;  // 1..12
  float value;          // dollars per table face amount
};

// One redemption month's rows.
struct RedemptionTable {
  const RedemptionEntry* rows;
  int row_count;
};

// The six tables of an edition, stored one after another in key order.
struct RedemptionTableSet {
  const RedemptionEntry* rows;
  int rows_per_table;
};

constexpr int REDEMPTION_TABLE_COUNT = 6;

// A redemption month key: '1'..'6'.
bool redemption_month_valid(char key);

// The table of a redemption month key '1'..'6'; an empty table (no rows) for
// any other key.
RedemptionTable redemption_table(const RedemptionTableSet& tables, char key);

// Value of the first row of the key's table with this issue year and month,
// scanning from row 0. 0.0 when the key is not '1'..'6' or no row matches.
float lookup_redemption_value(const RedemptionTableSet& tables, int16_t year,
                              int16_t month, char key);
