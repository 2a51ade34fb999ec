/*
 * Checks final maturity on both sides of the December 1965 boundary, where an issue one month
 * later matures almost ten years earlier: December 1995 instead of November 2005.
 */
#include "value_files/final_maturity.h"

#include <gtest/gtest.h>

namespace {

TEST(FinalMaturity, FortyYearsForOldSeriesEThirtyForTheRest) {
  const struct {
    ValueSeries series;
    YearMonth issue, final;
  } cases[] = {
      {VALUE_SERIES_E, {1941, 5}, {1981, 5}},
      {VALUE_SERIES_E, {1965, 11}, {2005, 11}},
      {VALUE_SERIES_E, {1965, 12}, {1995, 12}},
      {VALUE_SERIES_E, {1980, 6}, {2010, 6}},
      {VALUE_SERIES_EE, {1980, 1}, {2010, 1}},
      {VALUE_SERIES_EE, {1991, 12}, {2021, 12}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(final_maturity(c.series, c.issue), c.final)
        << year_month_text(c.issue);
  // These series have no term, so the optional must be empty.
  EXPECT_FALSE(final_maturity(VALUE_SERIES_I, {2001, 1}));
  EXPECT_FALSE(final_maturity(VALUE_SERIES_NOTES, {1970, 1}));
}

}  // namespace
