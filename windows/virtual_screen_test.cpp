// Virtual screens: a view window shows part of a larger memory screen; the
// view origin is clipped to it, covered parts land in the save buffers of
// the windows above, and view windows resize and zoom within it.
#include <gtest/gtest.h>

#include "windows/cursor.h"
#include "windows/window_ops.h"
#include "windows/window_stack.h"
#include "windows/window_testing.h"

namespace {

constexpr int VS_ROWS = 50, VS_COLS = 120;

char letter(int row, int col) { return char('a' + (row * 7 + col) % 26); }

// A view of 10 x 38 cells at (5, 10) on a 50 x 120 virtual screen whose
// every cell tells its place.
void open_view(uint16_t id = 3, uint16_t options = WIN_SHADOW_RIGHT) {
  vs_set_size(VS_ROWS, VS_COLS);
  win_set_options(uint16_t(options | WIN_VIRTUAL));
  win_open(5, 10, 12, 40, 0x1F, 0x13, 2, id);
  vs_select(id);
  for (int r = 1; r <= VS_ROWS; ++r) {
    std::string line;
    for (int c = 1; c <= VS_COLS; ++c) line += letter(r, c);
    win_print_count_at(r, 1, VS_COLS, line.c_str());
  }
  win_top();
}

// The view's inner cells show the virtual screen from (row, col) on.
void expect_view_from(int row, int col, int inner_row = 6, int inner_col = 11,
                      int rows = 10, int cols = 38) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      ASSERT_EQ(pc_screen_char(inner_row + r, inner_col + c),
                uint8_t(letter(row + r, col + c)))
          << "view cell " << r + 1 << "," << c + 1;
}

TEST(VirtualScreen, OriginIsClippedToTheVirtualScreen) {
  struct Case {
    const char* name;
    void (*move)();
    int row, col;
  };
  const Case cases[] = {
      {"set", [] { vs_set_origin(20, 30); }, 20, 30},
      {"set too far", [] { vs_set_origin(1000, 1000); }, 41, 83},
      {"set before the start", [] { vs_set_origin(0, -5); }, 1, 1},
      {"moved", [] { vs_move_origin(4, 9); }, 5, 10},
      {"moved back too far", [] { vs_move_origin(-300, -300); }, 1, 1},
      {"scrolled too far", [] { vs_scroll(200, 200); }, 41, 83},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_windows();
    open_view();
    c.move();
    vs_show();
    expect_view_from(c.row, c.col);
    EXPECT_EQ(win_current().id, 3);
  }
}

TEST(VirtualScreen, TitleRowsShowInTheViewsFrame) {
  start_windows();
  open_view();
  vs_select(3);
  win_title(WIN_EDGE_TOP, WIN_ALIGN_LEFT, 0x1E, "Top");
  win_title(WIN_EDGE_BOTTOM, WIN_ALIGN_LEFT, 0x1E, "Bottom");
  EXPECT_NE(screen_text(5, 12, 3), "Top");  // not on the screen yet
  vs_show();
  EXPECT_EQ(screen_text(5, 12, 3), "Top");
  EXPECT_EQ(pc_screen_attr(5, 12), 0x1E);
  EXPECT_EQ(screen_text(16, 12, 6), "Bottom");
  EXPECT_EQ(pc_screen_char(5, 15), 0xCD);  // the frame line around it
  EXPECT_EQ(pc_screen_char(5, 10), 0xC9);
  vs_scroll(0, 5);  // the title rows scroll with the view
  EXPECT_EQ(pc_screen_char(5, 11), 0xCD);
}

TEST(VirtualScreen, CursorShowsOnlyInsideTheView) {
  start_windows();
  open_view();
  vs_select(3);
  win_gotoxy(4, 6);
  vs_scroll(0, 0);
  EXPECT_EQ(cursor_row(), 6 + 4 - 1);
  EXPECT_EQ(cursor_col(), 11 + 6 - 1);
  EXPECT_EQ(cursor_get_shape() & CURSOR_HIDDEN, 0);
  vs_scroll(10, 0);  // the cursor's row scrolls out of the view
  EXPECT_NE(cursor_get_shape() & CURSOR_HIDDEN, 0);
  EXPECT_NE(win_current().flags & WIN_KIND_VIRTUAL, 0);  // still selected
}

// The cursor hidden because it lay outside the view is the view's doing,
// not the window's: once it scrolls in, it takes the view's own shape, also
// when the view window itself was current while it was out. A view opened
// without a cursor keeps it hidden.
TEST(VirtualScreen, CursorScrolledIntoTheViewTakesTheViewsShape) {
  for (const uint16_t options : {uint16_t(WIN_SHADOW_RIGHT),
                                 uint16_t(WIN_SHADOW_RIGHT | WIN_NO_CURSOR)}) {
    SCOPED_TRACE(options);
    start_windows();
    open_view(3, options);
    const uint16_t shape = win_current().cursor_shape;
    ASSERT_EQ(shape, (options & WIN_NO_CURSOR) ? 0x2607 : 0x0607);
    vs_select(3);
    win_gotoxy(20, 6);  // below the view's ten rows
    win_top();
    EXPECT_NE(cursor_get_shape() & CURSOR_HIDDEN, 0);
    vs_scroll(15, 0);
    EXPECT_EQ(cursor_row(), 6 + 4);
    EXPECT_EQ(cursor_get_shape(), shape);
    vs_select(3);
    EXPECT_EQ(cursor_get_shape(), shape);
    win_top();
    EXPECT_EQ(cursor_get_shape(), shape);
  }
}

// The windows above keep their images; what they cover of the view goes
// into their save buffers and shows when they close.
TEST(VirtualScreen, CoveredViewScrollsUnderTheWindowsAbove) {
  start_windows();
  scribble_screen();
  open_view();
  win_set_options(WIN_SHADOW_RIGHT);
  win_open(9, 30, 6, 30, 0x4F, 0x4E, 1, 8);
  win_print_at(2, 2, "on top");
  const std::vector<uint8_t> before = screen_bytes();
  const std::vector<uint8_t> top_window = screen_rect(9, 30, 7, 32);

  vs_select(3);
  vs_scroll(7, 11);
  EXPECT_EQ(screen_rect(9, 30, 7, 32), top_window);
  const std::vector<uint8_t> after = screen_bytes();
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      const bool in_view = r >= 6 && r <= 15 && c >= 11 && c <= 48;
      const bool covered = r >= 9 && r <= 15 && c >= 30 && c <= 61;
      const size_t i = size_t(((r - 1) * 80 + c - 1) * 2);
      if (in_view && !covered)
        ASSERT_EQ(after[i], uint8_t(letter(8 + r - 6, 12 + c - 11)))
            << r << "," << c;
      else
        ASSERT_EQ(after[i], before[i]) << r << "," << c;
    }

  win_top();
  win_close();
  expect_view_from(8, 12);
  EXPECT_EQ(pc_screen_char(16, 10), 0xC8);  // the view's frame is whole
}

// A window opened while a virtual screen is current is drawn into it, and
// closing it makes the virtual screen current again.
TEST(VirtualScreen, NestedWindowInsideTheVirtualScreen) {
  start_windows();
  open_view();
  vs_select(3);
  win_set_options(0);
  win_open(20, 60, 4, 12, 0x4F, 0x4E, 1, 0);
  EXPECT_NE(win_current().flags & WIN_NESTED, 0);
  win_print_at(1, 1, "nest");
  win_close();
  EXPECT_NE(win_current().flags & WIN_KIND_VIRTUAL, 0);
  EXPECT_EQ(win_current().id, 3);
  vs_scroll(19, 59);  // origin (20, 60): the nested window in the corner
  EXPECT_EQ(pc_screen_char(6, 11), 0xDA);
  EXPECT_EQ(screen_text(7, 12, 4), "nest");
}

TEST(VirtualScreen, ClosingTheViewFreesItsEntry) {
  start_windows();
  const size_t blocks = pc_far_blocks();
  for (uint16_t id = 1; id <= 3; ++id) open_view(id, 0);
  win_close();
  open_view(4, 0);  // the freed entry
  vs_select(4);
  EXPECT_EQ(win_current().screen.cols, VS_COLS);
  for (int i = 0; i < 3; ++i) win_close();
  EXPECT_EQ(win_count(), 0);
  EXPECT_EQ(pc_far_blocks(), blocks);
}

// The id that marks a free entry is an id like any other for a view.
TEST(VirtualScreen, ViewWithTheFreeEntrysIdKeepsItsEntry) {
  start_windows();
  const size_t blocks = pc_far_blocks();
  open_view(7, 0);
  open_view(8, 0);
  vs_select(7);
  EXPECT_EQ(win_current().id, 7);
  vs_select(8);
  EXPECT_EQ(win_current().id, 8);
  win_close();
  win_close();
  EXPECT_EQ(pc_far_blocks(), blocks);
}

TEST(VirtualScreen, LimitsEndInTheirCodes) {
  struct Case {
    const char* name;
    void (*body)();
    const char* message;
  };
  const Case cases[] = {
      {"fourth virtual screen",
       [] {
         for (uint16_t id = 1; id <= 4; ++id) open_view(id, 0);
       },
       "Too many Virtual Windows!"},
      {"selecting a window that is no view",
       [] {
         win_set_options(0);
         win_open(3, 3, 5, 20, 0x1F, 0x13, 2, 1);
         vs_select(1);
       },
       "Virtual screen not found!"},
      {"selecting an unknown id", [] { vs_select(12); },
       "Virtual screen not found!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc_script_start(pc_config_vga(), "");
    static void (*body)();
    body = c.body;
    EXPECT_EQ(pc_script_run([] {
                win_init(0x70, 1, 0);
                body();
              }),
              1);
    EXPECT_EQ(pc_script_exit_messages(),
              std::string(c.message) + "\n\nProgram halted.\n");
  }
}

TEST(ViewWindow, ResizeKeepsWithinItsLimits) {
  struct Case {
    const char* name;
    int16_t drows, dcols;
    int height, width;
  };
  const Case cases[] = {
      {"smaller", -4, -10, 8, 30},
      {"no smaller than 3 x 3", -100, -100, 3, 3},
      {"to the screen's bottom and right", 100, 100, 20, 69},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_windows();
    scribble_screen();
    const std::vector<uint8_t> base = screen_bytes();
    open_view();
    vs_set_origin(2, 3);
    win_resize(c.drows, c.dcols);
    EXPECT_EQ(win_current().height, c.height);
    EXPECT_EQ(win_current().width, c.width);
    expect_view_from(2, 3, 6, 11, c.height - 2, c.width - 2);
    EXPECT_EQ(pc_screen_char(5 + c.height - 1, 10 + c.width - 1), 0xBC);
    EXPECT_EQ(pc_screen_attr(5 + c.height, 10 + c.width), 0x00);  // shadow
    win_close();
    EXPECT_EQ(screen_bytes(), base);
  }
  start_windows();  // a view larger than its virtual screen cannot grow
  vs_set_size(8, 30);
  win_set_options(WIN_VIRTUAL);
  win_open(5, 10, 6, 20, 0x1F, 0x13, 2, 3);
  win_resize(10, 10);
  EXPECT_EQ(win_current().height, 10);
  EXPECT_EQ(win_current().width, 30);
}

TEST(ViewWindow, ZoomFillsTheScreenAndComesBack) {
  start_windows();
  scribble_screen();
  const std::vector<uint8_t> base = screen_bytes();
  open_view();
  vs_set_origin(3, 4);
  vs_show();
  const std::vector<uint8_t> before = screen_bytes();
  win_zoom();
  EXPECT_EQ(win_current().row, 1);
  EXPECT_EQ(win_current().col, 1);
  EXPECT_EQ(win_current().height, 24);  // the shadow takes the last row
  EXPECT_EQ(win_current().width, 78);
  expect_view_from(1, 1, 2, 2, 22, 76);
  win_zoom();
  EXPECT_EQ(win_current().row, 5);
  EXPECT_EQ(win_current().height, 12);
  vs_set_origin(3, 4);
  vs_show();
  EXPECT_EQ(screen_bytes(), before);
  win_close();
  EXPECT_EQ(screen_bytes(), base);
}

TEST(ViewWindow, OtherWindowsNeitherResizeNorZoom) {
  start_windows();
  win_set_options(0);
  win_open(5, 10, 6, 20, 0x1F, 0x13, 2, 1);
  const std::vector<uint8_t> picture = screen_bytes();
  win_resize(3, 3);
  win_zoom();
  vs_scroll(1, 1);
  EXPECT_EQ(screen_bytes(), picture);
  EXPECT_EQ(win_current().height, 6);
}

}  // namespace
