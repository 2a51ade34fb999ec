// The fixed texts of an edition's title and introduction: the lines the
// screens fix word for word, and every line on its row inside the window
// it is written into. Each edition's tests give their lines and layouts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "screens/edition.h"

// A line of the title window (page -1) or of an introduction page.
struct FixedLine {
  int page;
  int row;
  const char* text;
};

inline const char* line_at(std::span<const ScreenLine> lines, int row) {
  for (const ScreenLine& l : lines)
    if (l.row == row) return l.text;
  return nullptr;
}

inline void expect_fixed_texts(const Edition& ed,
                               std::span<const FixedLine> fixed) {
  for (const FixedLine& f : fixed) {
    SCOPED_TRACE(std::string(ed.program_name) + " page " +
                 std::to_string(f.page) + " row " + std::to_string(f.row));
    const char* got =
        line_at(f.page < 0 ? ed.title_lines : ed.intro_pages[f.page], f.row);
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got, f.text);
  }
}

// Rows and columns of one window's lines: the centred rows, and the column
// the others print from.
struct Layout {
  int page;
  std::vector<int> centred_rows;
  int col;
  std::vector<int> rows;
};

// The title window's inside is 19 x 38, the introduction's 15 x 47.
inline void expect_lines_inside_windows(const Edition& ed,
                                        std::span<const Layout> layouts) {
  struct Window {
    int inner_height, inner_width;
  };
  const Window title{19, 38}, intro{15, 47};
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(std::string(ed.program_name) + " page " +
                 std::to_string(layout.page));
    std::span<const ScreenLine> lines =
        layout.page < 0 ? ed.title_lines : ed.intro_pages[layout.page];
    const Window w = layout.page < 0 ? title : intro;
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
      const int first = l.col == 0 ? 1 : l.col;
      EXPECT_LE(first + int(std::strlen(l.text)) - 1, w.inner_width);
      EXPECT_LE(l.row, w.inner_height);
    }
    EXPECT_EQ(got_rows, want_rows);
  }
}
