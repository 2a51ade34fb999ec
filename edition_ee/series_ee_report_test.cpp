// Series EE figures through the common valuation: $50 tables, half the face
// as price, interest never below zero, no percent.
#include "edition_ee/series_ee_report.h"

#include <gtest/gtest.h>

#include <string>

#include "valuation/bond_valuation.h"
#include "valuation/report_testing.h"

namespace {

BondRecord bond(const char* face, const char* year, const char* month) {
  return test_record({"EE1", face, year, month});
}

TEST(SeriesEEValuation, WorkedExamplesAndTotals) {
  struct Case {
    const char* face;
    const char* year;
    const char* month;
    char key;
    const char* value;
    const char* price;
    const char* interest;
  };
  const Case cases[] = {
      {"100", "85", "1", '6', "80.72", "50.00", "30.72"},
      {"75", "91", "4", '6', "38.28", "37.50", "0.78"},
      {"50", "91", "6", '6', "0.00", "25.00", "0.00"},
      // Five months before May 1991: not yet redeemable.
      {"1000", "90", "12", '1', "0.00", "500.00", "0.00"},
      {"75", "80", "1", '1', "96.36", "37.50", "58.86"},
      {"50", "90", "11", '1', "25.52", "25.00", "0.52"},
  };
  ReportTotals totals{};
  float interest_before = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + c.year + "/" + c.month);
    const BondFigures f = value_bond(
        series_ee_report, bond(c.face, c.year, c.month), c.key, &totals);
    EXPECT_EQ(cents(f.current_value), c.value);
    EXPECT_EQ(cents(f.purchase_price), c.price);
    EXPECT_EQ(cents(f.interest_earned), c.interest);
    EXPECT_EQ(f.percent_earned, 0.0f);
    EXPECT_GE(totals.interest_total, interest_before);
    interest_before = totals.interest_total;
  }
  // Every face counts, the bonds worth nothing among them.
  EXPECT_EQ(cents(totals.face_total), "1350.00");
  EXPECT_EQ(cents(totals.value_total), "240.88");
  EXPECT_EQ(cents(totals.interest_total), "90.88");
  EXPECT_EQ(totals.overall_percent, 0.0f);
  EXPECT_EQ(totals.bond_count, 6);
}

}  // namespace
