// The texts of both editions: the lines the screens fix word for word, and
// every line inside the window it is written into.
#include "shell/edition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "edition_ee/edition_series_ee.h"

namespace {

// Gives the first line listed for row, or nullptr when there is none. A blank line that is listed
// gives "", so the two cases stay apart.
const char* line_at(std::span<const ScreenLine> lines, int row) {
  for (const ScreenLine& l : lines)
    if (l.row == row) return l.text;
  return nullptr;
}

struct FixedLine {
  // Called when the test runs; comparing or naming an edition needs no copy of its description.
  const Edition& (*edition)();
  int page;  // -1: the title window
  int row;
  const char* text;
};

// Only the texts that must not change are listed. Lines missing here may be reworded as long as
// they pass the layout test below. The empty text for row 7 proves that the entry exists.
const FixedLine fixed_lines[] = {
    {edition_series_e, -1, 3, "SERIES E SAVINGS BOND"},
    {edition_series_e, -1, 5, "INTEREST CALCULATION"},
    {edition_series_e, -1, 7, "Version 3.0"},
    {edition_series_e, -1, 19, "Dedicated to U.S. Veterans"},
    {edition_series_ee, -1, 3, "SERIES EE SAVINGS BOND"},
    {edition_series_ee, -1, 5, "INTEREST CALCULATION"},
    {edition_series_ee, -1, 7, "Version 5.0"},
    {edition_series_ee, -1, 19, "Dedicated to U.S. Veterans"},
    {edition_series_e, 0, 2, "Savings Bond Valuation and Analysis"},
    {edition_series_e, 0, 4, "KOPRA"},
    {edition_series_e, 0, 5, "version 3.0"},
    {edition_series_e, 0, 7, ""},
    {edition_series_e, 0, 8, "is to maintain a file and determine the "},
    {edition_series_e, 0, 9, "value of variable rate Series E Savings"},
    {edition_series_e, 0, 10, "Bonds.  The data is current through"},
    {edition_series_e, 0, 11, "October 1991.  The Tables of Redemption"},
    {edition_series_e, 0, 12, "Values are issued from the Bureau of the"},
    {edition_series_e, 0, 13, "Public Debt every six months.  As a result,"},
    {edition_series_e, 0, 14, "I must issue my program every six months."},
    {edition_series_ee, 0, 4, "MIRTLE"},
    {edition_series_ee, 0, 5, "version 5.0"},
    {edition_series_ee, 0, 9, "value of variable rate Series EE Savings"},
    {edition_series_ee, 0, 14, "I must issue my program every six months."},
    {edition_series_e, 1, 2, "Savings Bond Valuation and Analysis"},
    {edition_series_e, 2, 2, "Savings Bond Valuation and Analysis"},
    {edition_series_ee, 1, 2, "Savings Bond Valuation and Analysis"},
    {edition_series_ee, 2, 2, "Savings Bond Valuation and Analysis"},
};

TEST(Edition, FixedTextsWordForWord) {
  for (const FixedLine& f : fixed_lines) {
    const Edition& ed = f.edition();
    SCOPED_TRACE(std::string(ed.program_name) + " page " +
                 std::to_string(f.page) + " row " + std::to_string(f.row));
    const char* got =
        line_at(f.page < 0 ? ed.title_lines : ed.intro_pages[f.page], f.row);
    // A missing row ends the whole test here, while a wrong text is recorded and the loop goes on.
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got, f.text);
  }
}

// Rows and columns as the screens place them: page 1 prints from column 4,
// page 2 from column 4, page 3 from column 6; the other lines are centred.
struct Layout {
  // -1 for the title window, otherwise the index into intro_pages, so 2 is the third page.
  int page;
  std::vector<int> centred_rows;
  int col;
  std::vector<int> rows;
};

TEST(Edition, LinesOnTheirRowsInsideTheirWindows) {
  struct Window {
    int inner_height, inner_width;
  };
  // The sizes title_screen and introduction open, 21 by 40 and 17 by 49, less one frame cell on
  // each side. They must change together with those calls.
  const Window title{19, 38}, intro{15, 47};
  const Layout e_layouts[] = {
      {-1, {3, 5, 7, 10, 13, 14, 15, 17, 19}, 0, {}},
      {0, {2, 4, 5}, 4, {7, 8, 9, 10, 11, 12, 13, 14}},
      {1, {2}, 4, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {2, {2}, 6, {4, 5, 6, 7, 8, 9, 11, 12, 13, 15}},
  };
  // The Series EE third page also fills row 10, which Series E leaves out; the other layouts serve
  // both editions.
  const Layout ee_page3 = {2, {2}, 6, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15}};
  for (auto edition : {edition_series_e, edition_series_ee}) {
    const Edition& ed = edition();
    // Taken by value, because the next line may replace it and the table must stay whole for the
    // other edition.
    for (Layout layout : e_layouts) {
      if (edition == edition_series_ee && layout.page == 2) layout = ee_page3;
      SCOPED_TRACE(std::string(ed.program_name) + " page " +
                   std::to_string(layout.page));
      std::span<const ScreenLine> lines =
          layout.page < 0 ? ed.title_lines : ed.intro_pages[layout.page];
      const Window w = layout.page < 0 ? title : intro;
      // The centred rows come above the others on every page, so joining the two lists gives the
      // rows in printing order: {2, 4, 5} and {7 to 14} for page 0. Comparing whole lists also
      // catches a line that is missing, doubled or out of order.
      std::vector<int> want_rows = layout.centred_rows;
      want_rows.insert(want_rows.end(), layout.rows.begin(), layout.rows.end());
      std::vector<int> got_rows;
      for (const ScreenLine& l : lines) {
        SCOPED_TRACE(l.text);
        got_rows.push_back(l.row);
        const bool centred =
            std::find(layout.centred_rows.begin(), layout.centred_rows.end(),
                      l.row) != layout.centred_rows.end();
        EXPECT_EQ(l.col, centred ? 0 : layout.col);
        // A centred line may start at column 1 at the earliest, so for it the check is that the
        // text is no longer than the window is wide. A 43-character line from column 4 ends at 4 +
        // 43 - 1 = 46, within 47.
        const int first = l.col == 0 ? 1 : l.col;
        EXPECT_LE(first + int(std::strlen(l.text)) - 1, w.inner_width);
        EXPECT_LE(l.row, w.inner_height);
      }
      EXPECT_EQ(got_rows, want_rows);
    }
  }
}

}  // namespace
