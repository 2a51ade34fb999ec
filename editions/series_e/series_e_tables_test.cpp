#include "editions/series_e/series_e_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "valuation/redemption_table_testing.h"

namespace {

TEST(SeriesETables, ReferenceRowsHoldTheirFigures) {
  const ReferenceRow rows[] = {
      {41, 1, 90.59f, 90.59f},  {41, 5, 90.59f, 90.59f},
      {41, 12, 94.35f, 94.35f}, {52, 1, 157.03f, 163.70f},
      {65, 6, 95.29f, 98.40f},  {80, 1, 45.49f, 47.20f},
      {80, 6, 42.01f, 45.95f},  {80, 12, 42.01f, 45.95f},
  };
  const float may_1970[] = {83.40f, 78.68f, 80.59f, 80.59f, 80.59f, 80.97f,
                            81.77f, 76.77f, 79.00f, 79.00f, 79.00f, 79.18f};
  expect_reference_rows(series_e_tables, rows, 70, may_1970);
}

TEST(SeriesETables, SixTablesOf480RowsInIssueOrder) {
  expect_issue_order(series_e_tables, 80);
}

TEST(SeriesETables, RepeatedRowsBeforeAndAfterTheSeries) {
  for (int k = 0; k < REDEMPTION_TABLE_COUNT; ++k) {
    const char key = table_key(k);
    for (int16_t m = 1; m <= 5; ++m)
      EXPECT_EQ(lookup_redemption_value(series_e_tables, 41, m, key), 90.59f)
          << key << m;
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
    EXPECT_EQ(money(value), "36236.00") << table_key(k);
  }
}

// After original maturity a bond steps on the half-years of that date, so
// bonds whose original maturity is not a whole number of half-years step off
// their issue-month anniversaries. Key of the first table a row steps up in
// ('1' when it holds one value throughout).
TEST(SeriesETables, RowsStepInTheMonthsOfTheirMaturityPeriods) {
  struct Case {
    int16_t year, month;
    char steps_at;
  };
  const Case cases[] = {
      {52, 1, '3'},  // ten years: the issue month's half-years, July
      {70, 1, '1'},  // 5y10m, matured November 1975: stepped in May
      {70, 2, '2'},  // matured December 1975: steps in June
      {65, 6, '5'},  // 7y9m, matured March 1973: steps in September
      {53, 2, '6'},  // 9y8m, matured October 1962: steps in October
      {57, 7, '2'},  // 8y11m, matured June 1966: steps in June
  };
  for (const Case& c : cases) {
    char first_step = '1';
    for (int k = 1; k < REDEMPTION_TABLE_COUNT && first_step == '1'; ++k)
      if (lookup_redemption_value(series_e_tables, c.year, c.month,
                                  table_key(k)) !=
          lookup_redemption_value(series_e_tables, c.year, c.month,
                                  table_key(k - 1)))
        first_step = table_key(k);
    EXPECT_EQ(first_step, c.steps_at) << c.year << "/" << c.month;
  }
}

// Bonds of one class that stopped at one published value accrued alike by
// age: at the same age they hold the figure of the reference row among them.
TEST(SeriesETables, BondsThatStoppedTogetherHoldTheReferenceFigureOfTheirAge) {
  struct Case {
    int16_t year, month;
    char key;
    float value;
  };
  const Case cases[] = {
      {80, 2, '1', 45.49f},  {80, 4, '5', 45.49f},  // as January 1980 at 11y
      {80, 2, '4', 47.20f},  {80, 4, '6', 47.20f},  // ... and at 11y6m
      {80, 5, '1', 45.95f},  // as June 1980 at its June 1991 step
      {65, 7, '6', 98.40f},  // as June 1965
      {52, 4, '5', 157.03f}, {52, 4, '6', 163.70f},  // as January 1952
  };
  for (const Case& c : cases)
    EXPECT_EQ(lookup_redemption_value(series_e_tables, c.year, c.month, c.key),
              c.value)
        << c.year << "/" << c.month << " table " << c.key;
}

// A bond's value never changes after final maturity (40 years for issues up
// to November 1965): bonds of May 1941 to April 1951 hold one value in every
// table, those of May to October 1951 stop in their issue month.
TEST(SeriesETables, NoValueChangesAfterFinalMaturity) {
  for (int16_t year = 41; year <= 51; ++year)
    for (int16_t month = 1; month <= 12; ++month) {
      const int final_key = year < 51 || month < 5 ? 0 : month - 5;
      if (final_key >= REDEMPTION_TABLE_COUNT) continue;
      const float stopped = lookup_redemption_value(
          series_e_tables, year, month, table_key(final_key));
      for (int k = final_key; k < REDEMPTION_TABLE_COUNT; ++k)
        EXPECT_EQ(
            lookup_redemption_value(series_e_tables, year, month, table_key(k)),
            stopped)
            << year << "/" << month << " table " << k + 1;
    }
}

TEST(SeriesETables, CompiledRowsAreTheDataFile) {
  const auto rows = read_data_file(std::string(KOPRA_SOURCE_DIR) +
                                   "/editions/series_e/data/series_e.tsv");
  expect_rows_are_data_file(series_e_tables, rows);
  const auto labels = provenance_labels(rows);
  // The published values are those of bonds already at final maturity (40
  // years) in the table's month, May 1991 + k.
  for (size_t i = 0; i < rows.size(); ++i) {
    for (int k = 0; k < REDEMPTION_TABLE_COUNT; ++k) {
      if (labels[i][size_t(k)] != "published") continue;
      EXPECT_TRUE(rows[i].year < 1951 ||
                  (rows[i].year == 1951 && rows[i].month <= 5 + k))
          << rows[i].year << "/" << rows[i].month << " table " << k + 1;
    }
  }
}

}  // namespace
