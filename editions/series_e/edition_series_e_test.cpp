// The texts of the Series E edition: the lines the screens fix word for
// word, and every line inside the window it is written into.
#include "editions/series_e/edition_series_e.h"

#include <gtest/gtest.h>

#include "screens/edition_testing.h"

namespace {

const FixedLine fixed_lines[] = {
    {-1, 3, "SERIES E SAVINGS BOND"},
    {-1, 5, "INTEREST CALCULATION"},
    {-1, 7, "Version 3.0"},
    {-1, 19, "Dedicated to U.S. Veterans"},
    {0, 2, "Savings Bond Valuation and Analysis"},
    {0, 4, "KOPRA"},
    {0, 5, "version 3.0"},
    {0, 7, ""},
    {0, 8, "is to maintain a file and determine the "},
    {0, 9, "value of variable rate Series E Savings"},
    {0, 10, "Bonds.  The data is current through"},
    {0, 11, "October 1991.  The Tables of Redemption"},
    {0, 12, "Values are issued from the Bureau of the"},
    {0, 13, "Public Debt every six months.  As a result,"},
    {0, 14, "I must issue my program every six months."},
    {1, 2, "Savings Bond Valuation and Analysis"},
    {2, 2, "Savings Bond Valuation and Analysis"},
};

TEST(EditionSeriesE, FixedTextsWordForWord) {
  expect_fixed_texts(edition_series_e(), fixed_lines);
}

// Page 1 prints from column 4, page 2 from column 4, page 3 from column 6;
// the other lines are centred.
const Layout layouts[] = {
    {-1, {3, 5, 7, 10, 13, 14, 15, 17, 19}, 0, {}},
    {0, {2, 4, 5}, 4, {7, 8, 9, 10, 11, 12, 13, 14}},
    {1, {2}, 4, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    {2, {2}, 6, {4, 5, 6, 7, 8, 9, 11, 12, 13, 15}},
};

TEST(EditionSeriesE, LinesOnTheirRowsInsideTheirWindows) {
  expect_lines_inside_windows(edition_series_e(), layouts);
}

}  // namespace
