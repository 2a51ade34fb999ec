#include "editions/series_ee/series_ee_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "valuation/redemption_table_testing.h"

namespace {

// Issue year (two digits) and month of the month `back` months before the
// redemption month of table index k (May 1991 + k).
void months_before(int k, int back, int16_t& year, int16_t& month) {
  const int index = 1991 * 12 + 4 + k - back;
  year = static_cast<int16_t>(index / 12 - 1900);
  month = static_cast<int16_t>(index % 12 + 1);
}

TEST(SeriesEETables, ReferenceRowsHoldTheirFigures) {
  const ReferenceRow rows[] = {
      {80, 1, 64.24f, 66.18f}, {85, 1, 38.90f, 40.36f},
      {89, 1, 27.90f, 28.16f}, {90, 11, 25.52f, 25.98f},
      {90, 12, 0.00f, 25.88f}, {91, 4, 0.00f, 25.52f},
      {91, 5, 0.00f, 0.00f},   {91, 12, 0.00f, 0.00f},
  };
  const float may_1989[] = {27.90f, 27.76f, 27.64f, 27.52f, 27.40f, 27.28f,
                            27.16f, 27.04f, 26.92f, 26.80f, 26.70f, 26.58f};
  expect_reference_rows(series_ee_tables, rows, 89, may_1989);
}

TEST(SeriesEETables, SixTablesOf144RowsInIssueOrder) {
  expect_issue_order(series_ee_tables, 91);
}

TEST(SeriesEETables, NotRedeemableInTheFirstSixMonths) {
  // Row i is i months after December 1991 going back; in table k the
  // issue month R - 6 is row 13 - k, and every earlier row index is zero.
  for (int k = 0; k < REDEMPTION_TABLE_COUNT; ++k) {
    const RedemptionTable table =
        redemption_table(series_ee_tables, table_key(k));
    int zeros = 0;
    for (int i = 0; i < table.row_count; ++i) {
      if (i < 13 - k) {
        EXPECT_EQ(table.rows[i].value, 0.0f)
            << "table " << k + 1 << " row " << i;
        zeros += table.rows[i].value == 0.0f;
      } else {
        EXPECT_GT(table.rows[i].value, 0.0f)
            << "table " << k + 1 << " row " << i;
      }
    }
    EXPECT_EQ(zeros, 13 - k) << "table " << k + 1;
  }
}

TEST(SeriesEETables, SixMonthsBeforeTheRedemptionMonthIs2552) {
  for (int k = 0; k < REDEMPTION_TABLE_COUNT; ++k) {
    int16_t year, month;
    months_before(k, 6, year, month);
    EXPECT_EQ(
        lookup_redemption_value(series_ee_tables, year, month, table_key(k)),
        25.52f)
        << table_key(k);
    months_before(k, 5, year, month);
    EXPECT_EQ(
        lookup_redemption_value(series_ee_tables, year, month, table_key(k)),
        0.0f)
        << table_key(k);
  }
}

TEST(SeriesEETables, NeighbouringTablesDifferIn42To44RowsAndNoValueFalls) {
  for (int k = 0; k + 1 < REDEMPTION_TABLE_COUNT; ++k) {
    const int changed = rows_changed(series_ee_tables, k);
    EXPECT_GE(changed, 42) << "tables " << k + 1 << " and " << k + 2;
    EXPECT_LE(changed, 44) << "tables " << k + 1 << " and " << k + 2;
  }
  expect_no_value_falls(series_ee_tables);
}

// Bonds of November 1982 to October 1986 are worth at least 7.5% a year from
// issue once they are five years old: 25 x 1.0375^10 per $50 of face.
TEST(SeriesEETables, FiveYearOldBondsOf1986HoldTheirMinimum) {
  for (int k = 0; k < REDEMPTION_TABLE_COUNT; ++k) {
    int16_t year, month;
    months_before(k, 60, year, month);
    EXPECT_GE(
        lookup_redemption_value(series_ee_tables, year, month, table_key(k)),
        36.14f)
        << year << "/" << month;
  }
}

TEST(SeriesEETables, SeventyFiveDollarBondOfJanuary1980InMay1991) {
  const float value =
      75.0f / 50.0f * lookup_redemption_value(series_ee_tables, 80, 1, '1');
  EXPECT_EQ(money(value), "96.36");
}

TEST(SeriesEETables, CompiledRowsAreTheDataFile) {
  const auto rows = read_data_file(std::string(KOPRA_SOURCE_DIR) +
                                   "/editions/series_ee/data/series_ee.tsv");
  expect_rows_are_data_file(series_ee_tables, rows);
  // Published cells are those of bonds not yet cashable, and only those.
  const auto labels = provenance_labels(rows);
  for (size_t i = 0; i < rows.size(); ++i)
    for (int k = 0; k < REDEMPTION_TABLE_COUNT; ++k)
      EXPECT_EQ(labels[i][size_t(k)] == "published",
                rows[i].values[k] == "0.00")
          << rows[i].year << "/" << rows[i].month << " table " << k + 1;
}

}  // namespace
