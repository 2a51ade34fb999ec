// The texts of the Series EE edition: the lines the screens fix word for
// word, and every line inside the window it is written into.
#include "editions/series_ee/edition_series_ee.h"

#include <gtest/gtest.h>

#include "screens/edition_testing.h"

namespace {

const FixedLine fixed_lines[] = {
    {-1, 3, "SERIES EE SAVINGS BOND"},
    {-1, 5, "INTEREST CALCULATION"},
    {-1, 7, "Version 5.0"},
    {-1, 19, "Dedicated to U.S. Veterans"},
    {0, 4, "MIRTLE"},
    {0, 5, "version 5.0"},
    {0, 9, "value of variable rate Series EE Savings"},
    {0, 14, "I must issue my program every six months."},
    {1, 2, "Savings Bond Valuation and Analysis"},
    {2, 2, "Savings Bond Valuation and Analysis"},
};

TEST(EditionSeriesEE, FixedTextsWordForWord) {
  expect_fixed_texts(edition_series_ee(), fixed_lines);
}

// Page 1 prints from column 4, page 2 from column 4, page 3 from column 6;
// the other lines are centred.
const Layout layouts[] = {
    {-1, {3, 5, 7, 10, 13, 14, 15, 17, 19}, 0, {}},
    {0, {2, 4, 5}, 4, {7, 8, 9, 10, 11, 12, 13, 14}},
    {1, {2}, 4, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    {2, {2}, 6, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15}},
};

TEST(EditionSeriesEE, LinesOnTheirRowsInsideTheirWindows) {
  expect_lines_inside_windows(edition_series_ee(), layouts);
}

}  // namespace
