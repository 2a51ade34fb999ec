/*
 * Finds a bond's table value by taking one month's slice of the contiguous rows and scanning it
 * for the issue year and month. An invalid key gives an empty slice, so the scan falls through to
 * 0.0.
 */
#include "valuation/redemption_table.h"

bool redemption_month_valid(char key) {
  return key >= '1' && key < '1' + REDEMPTION_TABLE_COUNT;
}

RedemptionTable redemption_table(const RedemptionTableSet& tables, char key) {
  if (!redemption_month_valid(key)) return {nullptr, 0};
  // With 480 rows per table, key '3' starts at row 960.
  return {tables.rows + (key - '1') * tables.rows_per_table,
          tables.rows_per_table};
}

float lookup_redemption_value(const RedemptionTableSet& tables, int16_t year,
                              int16_t month, char key) {
  // A plain scan: at most one table of a few hundred rows per bond.
  const RedemptionTable table = redemption_table(tables, key);
  for (int i = 0; i < table.row_count; ++i) {
    const RedemptionEntry& row = table.rows[i];
    if (row.issue_year == year && row.issue_month == month) return row.value;
  }
  return 0.0f;
}
