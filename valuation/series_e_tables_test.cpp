/*
 * Checks the compiled Series E tables against known figures, their expected shape and the data
 * file they must equal. Most tests read through lookup_redemption_value with keys '1' to '6'; the
 * order, monotonicity and data file checks are shared helpers. Values are compared as exact
 * singles, which works because a two-decimal literal and a table entry round to the same float.
 */
#include "valuation/series_e_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "valuation/redemption_table_testing.h"

namespace {

TEST(SeriesETables, ReferenceRowsHoldTheirFigures) {
  struct Case {
    int16_t year, month;
    float may, october;
  };
  // The 1941 bonds reached final maturity in 1981, so May and October agree; the later issues were
  // still earning and rise between the two.
  const Case cases[] = {
      {41, 1, 90.59f, 90.59f},  {41, 5, 90.59f, 90.59f},
      {41, 12, 94.35f, 94.35f}, {52, 1, 157.03f, 163.70f},
      {65, 6, 95.29f, 98.40f},  {80, 1, 45.49f, 47.20f},
      {80, 6, 42.01f, 45.95f},  {80, 12, 42.01f, 45.95f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lookup_redemption_value(series_e_tables, c.year, c.month, '1'),
              c.may)
        << c.year << "/" << c.month;
    EXPECT_EQ(lookup_redemption_value(series_e_tables, c.year, c.month, '6'),
              c.october)
        << c.year << "/" << c.month;
  }
  const float may_1970[] = {83.40f, 78.68f, 80.59f, 80.59f, 80.59f, 80.97f,
                            81.77f, 76.77f, 79.00f, 79.00f, 79.00f, 79.18f};
  for (int16_t m = 1; m <= 12; ++m)
    EXPECT_EQ(lookup_redemption_value(series_e_tables, 70, m, '1'),
              may_1970[m - 1])
        << m;
}

TEST(SeriesETables, SixTablesOf480RowsInIssueOrder) {
  // 480 rows are 40 years of 12 months, so a last year of 80 makes the first year 80 - 40 + 1 =
  // 41.
  expect_issue_order(series_e_tables, 80);
}

TEST(SeriesETables, RepeatedRowsBeforeAndAfterTheSeries) {
  for (int k = 0; k < REDEMPTION_TABLE_COUNT; ++k) {
    const char key = table_key(k);
    for (int16_t m = 1; m <= 5; ++m)
      EXPECT_EQ(lookup_redemption_value(series_e_tables, 41, m, key), 90.59f)
          << key << m;
    // June is read from the same table, since its value changes with the redemption month: 42.01
    // in May, 45.95 in October.
    const float june_1980 =
        lookup_redemption_value(series_e_tables, 80, 6, key);
    for (int16_t m = 7; m <= 12; ++m)
      EXPECT_EQ(lookup_redemption_value(series_e_tables, 80, m, key), june_1980)
          << key << m;
  }
}

TEST(SeriesETables, NeighbouringTablesDifferIn58To66Rows) {
  for (int k = 0; k + 1 < REDEMPTION_TABLE_COUNT; ++k) {
    const int changed = rows_changed(series_e_tables, k);
    EXPECT_GE(changed, 58) << "tables " << k + 1 << " and " << k + 2;
    EXPECT_LE(changed, 66) << "tables " << k + 1 << " and " << k + 2;
  }
}

TEST(SeriesETables, SmallestAndLargestValueAndNoValueFalls) {
  const RedemptionEntry* all = series_e_tables.rows;
  // The six tables lie end to end, so one pass over 6 x 480 = 2880 rows covers them all.
  const int n = REDEMPTION_TABLE_COUNT * 480;
  const auto [low, high] = std::minmax_element(
      all, all + n, [](const RedemptionEntry& a, const RedemptionEntry& b) {
        return a.value < b.value;
      });
  EXPECT_EQ(low->value, 42.01f);
  EXPECT_EQ(high->value, 166.61f);
  expect_no_value_falls(series_e_tables);
}

TEST(SeriesETables, TenThousandDollarBondOfMay1941) {
  for (int k = 0; k < REDEMPTION_TABLE_COUNT; ++k) {
    const float value =
        10000.0f / 25.0f *
        lookup_redemption_value(series_e_tables, 41, 5, table_key(k));
    // Compared as printed text, because the single-precision product need not equal the decimal
    // amount exactly.
    EXPECT_EQ(money(value), "36236.00") << table_key(k);
  }
}

TEST(SeriesETables, CompiledRowsAreTheDataFile) {
  const auto rows = read_data_file(std::string(KOPRA_SOURCE_DIR) +
                                   "/valuation/data/series_e.tsv");
  // An unreadable file gives no rows and fails the helper's row count; the loop below then has
  // nothing to check.
  expect_rows_are_data_file(series_e_tables, rows);
  for (const DataFileRow& row : rows)
    EXPECT_TRUE(row.provenance == "derived" ||
                row.provenance.rfind("reference", 0) == 0)
        << row.year << "/" << row.month << ": " << row.provenance;
}

}  // namespace
