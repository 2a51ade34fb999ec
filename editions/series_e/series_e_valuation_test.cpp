/*
 * Checks Series E valuation to the cent: the figures of single bonds, the totals built up over
 * several, and the value worked out straight from text fields. Most tests make a record with
 * bond(), pass it to value_bond with a table key and a ReportTotals that starts at zero, and
 * compare the results as money() text. The totals carry over from call to call, so what they hold
 * depends on which bonds went before.
 */
#include <gtest/gtest.h>

#include <string>

#include "editions/series_e/series_e_report.h"
#include "reports/report_testing.h"
#include "valuation/bond_valuation.h"

namespace {

BondRecord bond(const char* face, const char* year, const char* month) {
  return test_record({"Q1234567E", face, year, month});
}

const SeriesValuation& e = series_e_valuation;

TEST(SeriesEValuation, WorkedExampleOneBondThenTwo) {
  ReportTotals totals{};
  const BondFigures june70 =
      value_bond(e, bond("100", "70", "6"), '1', &totals);
  // $100 is four times the $25 the tables are for, so the value is 4 x 80.97 = 323.88. Less the
  // price of 75.00 that leaves 248.88, and 248.88 / 75.00 is 331.84 percent.
  EXPECT_EQ(money(june70.current_value), "323.88");
  EXPECT_EQ(money(june70.purchase_price), "75.00");
  EXPECT_EQ(money(june70.interest_earned), "248.88");
  EXPECT_EQ(money(june70.percent_earned), "331.84");
  EXPECT_EQ(totals.bond_count, 1);

  const BondFigures may41 = value_bond(e, bond("25", "41", "5"), '1', &totals);
  EXPECT_EQ(money(may41.current_value), "90.59");
  EXPECT_EQ(money(may41.purchase_price), "18.75");
  EXPECT_EQ(money(may41.interest_earned), "71.84");
  EXPECT_EQ(money(may41.percent_earned), "383.15");

  EXPECT_EQ(money(totals.face_total), "125.00");
  EXPECT_EQ(money(totals.value_total), "414.47");
  EXPECT_EQ(money(totals.interest_total), "320.72");
  EXPECT_EQ(totals.bond_count, 2);
  // From the totals, not the mean of 331.84 and 383.15 (357.50).
  EXPECT_EQ(money(totals.overall_percent), "342.10");
}

// The totals are singles added to bond by bond: their rounding shows in the
// cents of a long report, where a wider sum would come out even.
TEST(SeriesEValuation, TotalsKeepSinglePrecisionBondByBond) {
  struct Case {
    const char* face;
    const char* year;
    const char* month;
    int bonds;
    const char* value_total;
    const char* interest_total;
    const char* overall_percent;
  };
  // The figure after a row is the exact sum, such as 100 x 4 x 90.59 = 36236.00, which the running
  // single misses by a few cents.
  const Case cases[] = {
      {"100", "41", "5", 100, "36235.97", "28735.98", "383.15"},  // 36236.00
      {"100", "41", "5", 51, "18480.36", "14655.37", "383.15"},   // 14655.36
      {"100", "52", "1", 50, "31405.98", "27655.98", "737.49"},   // 31406.00
      {"25", "70", "6", 100, "8097.01", "6222.01", "331.84"},     // 8097.00
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bonds << " x $" << c.face << " "
                                    << c.month << "/" << c.year);
    ReportTotals totals{};
    // The bonds must go in one by one: multiplying one bond's value by the count would round once
    // and not show the drift.
    for (int i = 0; i < c.bonds; ++i)
      value_bond(e, bond(c.face, c.year, c.month), '1', &totals);
    EXPECT_EQ(money(totals.value_total), c.value_total);
    EXPECT_EQ(money(totals.interest_total), c.interest_total);
    EXPECT_EQ(money(totals.overall_percent), c.overall_percent);
    EXPECT_EQ(totals.bond_count, c.bonds);
  }
}

TEST(SeriesEValuation, ValueIsFaceOverTwentyFiveTimesTableValue) {
  struct Case {
    const char* face;
    const char* year;
    const char* month;
    char key;
    const char* value;
  };
  const Case cases[] = {
      {"10000", "41", "5", '1', "36236.00"},  // 400 x 90.59
      {"10000", "41", "5", '6', "36236.00"},
      {"25", "41", "1", '3', "90.59"},   // before the series: May 1941
      {"25", "80", "12", '1', "42.01"},  // after it: June 1980
      {"25", "80", "12", '6', "45.95"},
      {"50", "52", "1", '6', "327.40"},
      {"75", "65", "6", '1', "285.87"},
      {" 200", "70", "1", '1', "667.20"},  // read as atol reads it
  };
  for (const Case& c : cases) {
    const float v = bond_value_from_fields(e, c.face, c.year, c.month, c.key);
    EXPECT_EQ(money(v), c.value) << c.face << " " << c.year << "/" << c.month;
  }
  // Exact comparison holds here because 100 / 25 is 4, and multiplying a float by a power of two
  // loses no digits.
  EXPECT_EQ(bond_value(e, 80.97f, 100.0f), 4 * 80.97f);
}

TEST(SeriesEValuation, ZeroPriceGivesNoPercentRatherThanInfinity) {
  ReportTotals totals{};
  // A face of 0 makes value and price 0, so both percentages would divide by zero. They come out
  // as 0 instead, and the bond still counts.
  const BondFigures f = value_bond(e, bond("0", "70", "6"), '1', &totals);
  EXPECT_EQ(f.current_value, 0.0f);
  EXPECT_EQ(f.percent_earned, 0.0f);
  EXPECT_EQ(totals.overall_percent, 0.0f);
  EXPECT_EQ(totals.bond_count, 1);
}

}  // namespace
