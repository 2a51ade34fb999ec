/*
 * Checks steps and differences in both directions, calendar order, and the strict text form.
 */
#include "value_files/year_month.h"

#include <gtest/gtest.h>

namespace {

TEST(YearMonth, StepsAcrossYearsBothWays) {
  EXPECT_EQ(year_month_add({1991, 5}, 5), (YearMonth{1991, 10}));
  EXPECT_EQ(year_month_add({1991, 12}, 1), (YearMonth{1992, 1}));
  EXPECT_EQ(year_month_add({1965, 11}, 480), (YearMonth{2005, 11}));
  EXPECT_EQ(year_month_add({1992, 1}, -1), (YearMonth{1991, 12}));
  // Year 1, month 1 counts as 12; less 13 that is -1, a negative count that needs the floor
  // division.
  EXPECT_EQ(year_month_add({1, 1}, -13), (YearMonth{-1, 12}));
  EXPECT_EQ(year_month_diff({1991, 5}, {1991, 10}), 5);
  EXPECT_EQ(year_month_diff({1992, 1}, {1991, 12}), -1);
  EXPECT_LT((YearMonth{1991, 12}), (YearMonth{1992, 1}));
}

TEST(YearMonth, TextIsYearDashMonth) {
  EXPECT_EQ(year_month_text({2016, 6}), "2016-06");
  EXPECT_EQ(year_month_parse("2016-06"), (YearMonth{2016, 6}));
  EXPECT_EQ(year_month_parse("1991-12"), (YearMonth{1991, 12}));
  // 2016--6 has the right length and a dash in the right place, so only the digit check refuses
  // it.
  for (const char* bad : {"2016-6", "2016-13", "2016-00", "16-06", "2016/06",
                          "2016-06 ", "now", "", "20x6-06", "2016--6"})
    EXPECT_FALSE(year_month_parse(bad)) << bad;
}

}  // namespace
