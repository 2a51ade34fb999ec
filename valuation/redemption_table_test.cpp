#include "valuation/redemption_table.h"

#include <gtest/gtest.h>

namespace {

// Six tables of three rows; the rows are deliberately out of table order and
// one issue month appears twice, so the scan's rules show.
constexpr RedemptionEntry fixture_rows[] = {
    {41, 1, 1.10f},  {80, 12, 1.20f}, {41, 1, 1.30f},  {41, 1, 2.10f},
    {80, 12, 2.20f}, {41, 1, 2.30f},  {41, 1, 3.10f},  {80, 12, 3.20f},
    {41, 1, 3.30f},  {41, 1, 4.10f},  {80, 12, 4.20f}, {41, 1, 4.30f},
    {41, 1, 5.10f},  {80, 12, 5.20f}, {41, 1, 5.30f},  {41, 1, 6.10f},
    {80, 12, 6.20f}, {41, 1, 6.30f},
};
const RedemptionTableSet fixture = {fixture_rows, 3};

TEST(RedemptionLookup, KeySelectsItsOwnTable) {
  const float expected[] = {1.20f, 2.20f, 3.20f, 4.20f, 5.20f, 6.20f};
  for (int k = 0; k < REDEMPTION_TABLE_COUNT; ++k) {
    const char key = static_cast<char>('1' + k);
    EXPECT_EQ(lookup_redemption_value(fixture, 80, 12, key), expected[k])
        << key;
    const RedemptionTable table = redemption_table(fixture, key);
    EXPECT_EQ(table.row_count, 3);
    EXPECT_EQ(table.rows, fixture_rows + 3 * k);
  }
}

TEST(RedemptionLookup, FirstMatchingRowWinsAndOrderIsNotAssumed) {
  // (80, 12) stands after a lower year: a scan that stopped early on the
  // descending order would miss it.
  EXPECT_EQ(lookup_redemption_value(fixture, 41, 1, '1'), 1.10f);
  EXPECT_EQ(lookup_redemption_value(fixture, 80, 12, '1'), 1.20f);
  EXPECT_EQ(lookup_redemption_value(fixture, 41, 1, '6'), 6.10f);
}

TEST(RedemptionLookup, MissingRowOrUnknownKeyGivesZero) {
  struct Case {
    int16_t year, month;
    char key;
  };
  const Case cases[] = {
      {41, 2, '1'}, {80, 11, '6'}, {0, 0, '3'},  {-1, 12, '2'},  // no such row
      {41, 1, '0'}, {41, 1, '7'},  {41, 1, 'A'}, {41, 1, 27},   {41, 1, '\0'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lookup_redemption_value(fixture, c.year, c.month, c.key), 0.0f)
        << c.year << "/" << c.month << " key " << int(c.key);
  EXPECT_EQ(redemption_table(fixture, '7').row_count, 0);
  EXPECT_EQ(redemption_table(fixture, '7').rows, nullptr);
}

}  // namespace
