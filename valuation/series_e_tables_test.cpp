#include "valuation/series_e_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "valuation/redemption_table_testing.h"

namespace {

std::string money(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

TEST(SeriesETables, ReferenceRowsHoldTheirFigures)
{
    struct Case { int16_t year, month; float may, october; };
    const Case cases[] = {
        {41, 1, 90.59f, 90.59f},   {41, 5, 90.59f, 90.59f},  {41, 12, 94.35f, 94.35f},
        {52, 1, 157.03f, 163.70f}, {65, 6, 95.29f, 98.40f},  {80, 1, 45.49f, 47.20f},
        {80, 6, 42.01f, 45.95f},   {80, 12, 42.01f, 45.95f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lookup_redemption_value(series_e_tables, c.year, c.month, '1'), c.may)
            << c.year << "/" << c.month;
        EXPECT_EQ(lookup_redemption_value(series_e_tables, c.year, c.month, '6'), c.october)
            << c.year << "/" << c.month;
    }
    const float may_1970[] = {83.40f, 78.68f, 80.59f, 80.59f, 80.59f, 80.97f,
                              81.77f, 76.77f, 79.00f, 79.00f, 79.00f, 79.18f};
    for (int16_t m = 1; m <= 12; ++m)
        EXPECT_EQ(lookup_redemption_value(series_e_tables, 70, m, '1'), may_1970[m - 1]) << m;
}

TEST(SeriesETables, SixTablesOf480RowsInIssueOrder)
{
    for (int k = 0; k < REDEMPTION_TABLE_COUNT; ++k) {
        const RedemptionTable table = redemption_table(series_e_tables, table_key(k));
        ASSERT_EQ(table.row_count, 480);
        EXPECT_EQ(table.rows, series_e_tables.rows + 480 * k);
        for (int i = 0; i < table.row_count; ++i) {
            ASSERT_EQ(table.rows[i].issue_year, 80 - i / 12) << "table " << k + 1 << " row " << i;
            ASSERT_EQ(table.rows[i].issue_month, 12 - i % 12) << "table " << k + 1 << " row " << i;
        }
        const RedemptionEntry* r = table.rows;
        EXPECT_TRUE(r[0].issue_year == 80 && r[0].issue_month == 12);
        EXPECT_TRUE(r[11].issue_year == 80 && r[11].issue_month == 1);
        EXPECT_TRUE(r[12].issue_year == 79 && r[12].issue_month == 12);
        EXPECT_TRUE(r[479].issue_year == 41 && r[479].issue_month == 1);
    }
}

TEST(SeriesETables, RepeatedRowsBeforeAndAfterTheSeries)
{
    for (int k = 0; k < REDEMPTION_TABLE_COUNT; ++k) {
        const char key = table_key(k);
        for (int16_t m = 1; m <= 5; ++m)
            EXPECT_EQ(lookup_redemption_value(series_e_tables, 41, m, key), 90.59f) << key << m;
        const float june_1980 = lookup_redemption_value(series_e_tables, 80, 6, key);
        for (int16_t m = 7; m <= 12; ++m)
            EXPECT_EQ(lookup_redemption_value(series_e_tables, 80, m, key), june_1980) << key << m;
    }
}

TEST(SeriesETables, NeighbouringTablesDifferIn58To66Rows)
{
    for (int k = 0; k + 1 < REDEMPTION_TABLE_COUNT; ++k) {
        const int changed = rows_changed(series_e_tables, k);
        EXPECT_GE(changed, 58) << "tables " << k + 1 << " and " << k + 2;
        EXPECT_LE(changed, 66) << "tables " << k + 1 << " and " << k + 2;
    }
}

TEST(SeriesETables, SmallestAndLargestValueAndNoValueFalls)
{
    const RedemptionEntry* all = series_e_tables.rows;
    const int n = REDEMPTION_TABLE_COUNT * 480;
    const auto [low, high] = std::minmax_element(
        all, all + n, [](const RedemptionEntry& a, const RedemptionEntry& b) { return a.value < b.value; });
    EXPECT_EQ(low->value, 42.01f);
    EXPECT_EQ(high->value, 166.61f);
    for (int k = 0; k + 1 < REDEMPTION_TABLE_COUNT; ++k)
        for (int i = 0; i < 480; ++i)
            ASSERT_LE(all[480 * k + i].value, all[480 * (k + 1) + i].value)
                << "row " << i << " tables " << k + 1 << " and " << k + 2;
}

TEST(SeriesETables, TenThousandDollarBondOfMay1941)
{
    for (int k = 0; k < REDEMPTION_TABLE_COUNT; ++k) {
        const float value = 10000.0f / 25.0f * lookup_redemption_value(series_e_tables, 41, 5, table_key(k));
        EXPECT_EQ(money(value), "36236.00") << table_key(k);
    }
}

TEST(SeriesETables, CompiledRowsAreTheDataFile)
{
    const auto rows = read_data_file(std::string(KOPRA_SOURCE_DIR) + "/valuation/data/series_e.tsv");
    ASSERT_EQ(rows.size(), 480u);
    for (int k = 0; k < REDEMPTION_TABLE_COUNT; ++k) {
        const RedemptionTable table = redemption_table(series_e_tables, table_key(k));
        for (int i = 0; i < 480; ++i) {
            const DataFileRow& row = rows[i];
            ASSERT_EQ(table.rows[i].issue_year, row.year - 1900) << i;
            ASSERT_EQ(table.rows[i].issue_month, row.month) << i;
            // the nearest single to the two-decimal amount
            ASSERT_EQ(table.rows[i].value, std::strtof(row.values[k].c_str(), nullptr))
                << row.year << "/" << row.month << " table " << k + 1;
        }
    }
    for (const DataFileRow& row : rows)
        EXPECT_TRUE(row.provenance == "derived" || row.provenance.rfind("reference", 0) == 0)
            << row.year << "/" << row.month << ": " << row.provenance;
}

}  // namespace
