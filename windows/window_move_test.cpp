// Moving the top window: clipped at the screen bounds, refused for fixed
// and permanent windows, composed in memory and copied once.
#include <gtest/gtest.h>

#include "windows/cursor.h"
#include "windows/window_ops.h"
#include "windows/window_stack.h"
#include "windows/window_testing.h"

namespace {

void open_mover(uint16_t row, uint16_t col, uint16_t options) {
  win_set_options(options);
  win_open(row, col, 6, 20, 0x1F, 0x13, 2, 5);
  win_print_at(2, 2, "moving");
}

// The screen as if the window had been opened where it ended.
std::vector<uint8_t> opened_at(uint16_t row, uint16_t col, uint16_t options) {
  start_windows();
  scribble_screen();
  open_mover(row, col, options);
  return screen_bytes();
}

TEST(WinMove, StopsAtTheScreenBounds) {
  struct Case {
    const char* name;
    uint16_t options;
    int16_t drow, dcol;
    uint16_t row, col;  // where the window ends
  };
  const Case cases[] = {
      {"down right, shadow right", WIN_SHADOW_RIGHT, 1000, 1000, 19, 59},
      {"up left, shadow right", WIN_SHADOW_RIGHT, -1000, -1000, 1, 1},
      {"up left, shadow left", WIN_SHADOW_LEFT, -1000, -1000, 1, 3},
      {"down right, no shadow", 0, 30000, 30000, 20, 61},
      {"a little", WIN_SHADOW_RIGHT, 3, -7, 13, 23},
      {"rows only", 0, -4, 0, 6, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> want = opened_at(c.row, c.col, c.options);
    start_windows();
    scribble_screen();
    open_mover(10, 30, c.options);
    const size_t blocks = pc_far_blocks();
    win_move(c.drow, c.dcol);
    EXPECT_EQ(win_current().row, c.row);
    EXPECT_EQ(win_current().col, c.col);
    EXPECT_EQ(screen_bytes(), want);
    EXPECT_EQ(pc_far_blocks(), blocks);
    win_print_at(1, 1, "x");  // output follows the window
    EXPECT_EQ(pc_screen_char(c.row + 1, c.col + 1), 'x');
  }
}

TEST(WinMove, FixedAndPermanentWindowsStay) {
  for (uint16_t options : {uint16_t(WIN_FIXED), uint16_t(WIN_PERMANENT)}) {
    start_windows();
    open_mover(10, 30, options);
    const std::vector<uint8_t> picture = screen_bytes();
    win_move(2, 2);
    EXPECT_EQ(screen_bytes(), picture) << options;
    EXPECT_EQ(win_current().row, 10) << options;
  }
  start_windows();
  const std::vector<uint8_t> picture = screen_bytes();
  win_move(3, 3);  // only the base window
  EXPECT_EQ(screen_bytes(), picture);
}

TEST(WinMove, CursorKeepsItsPlaceInTheWindow) {
  start_windows();
  open_mover(10, 30, WIN_SHADOW_RIGHT);
  win_gotoxy(2, 3);
  win_move(-4, 5);
  EXPECT_EQ(cursor_row(), 6 + 1 + 2 - 1);
  EXPECT_EQ(cursor_col(), 35 + 1 + 3 - 1);
}

// The output position keeps its cell in the window: the next text written
// there follows what was written before the move.
TEST(WinMove, OutputPositionMovesWithTheWindow) {
  for (const int16_t dcol : {int16_t(5), int16_t(-3), int16_t(0)}) {
    SCOPED_TRACE(dcol);
    start_windows();
    open_mover(10, 30, WIN_SHADOW_RIGHT);  // "moving" from (12, 32)
    win_move(3, dcol);
    scr_print_next(0x1F, "!");
    EXPECT_EQ(screen_text(15, 32 + dcol, 7), "moving!");
    EXPECT_EQ(pc_screen_attr(15, 38 + dcol), 0x1F);
  }
}

// The shadow settings as they were, back at the end of a case.
struct KeptShadow {
  const uint8_t ch = shadow_char, attr = shadow_attr;
  ~KeptShadow() {
    shadow_char = ch;
    shadow_attr = attr;
  }
};

// The shadow is part of the picture that moves: its cells go along as they
// are, whatever the shadow settings are by then.
TEST(WinMove, ShadowMovesAsItWasDrawn) {
  for (const uint16_t options :
       {uint16_t(WIN_SHADOW_RIGHT), uint16_t(WIN_SHADOW_LEFT)}) {
    SCOPED_TRACE(options);
    const KeptShadow kept;
    const std::vector<uint8_t> want = opened_at(13, 23, options);
    start_windows();
    scribble_screen();
    open_mover(10, 30, options);
    shadow_char = 0xB1;
    shadow_attr = 0x4E;
    win_move(3, -7);
    EXPECT_EQ(screen_bytes(), want);
  }
}

// The work area is all a move takes from the heap: a move that it fits
// goes through on a heap that has nothing more.
TEST(WinMove, NeedsNoMoreHeapThanItsWorkArea) {
  pc_script_start(pc_config_vga(), "");
  const int status = pc_script_run([] {
    win_init(0x70, 1, 0);
    open_mover(10, 30, WIN_SHADOW_RIGHT);
    pc_heap_limit(40000, (2 + 7) * (3 + 22) * 2);
    win_move(2, -3);
  });
  EXPECT_EQ(status, -1) << pc_script_exit_messages();
  EXPECT_EQ(win_current().row, 12);
  EXPECT_EQ(screen_text(14, 29, 6), "moving");
}

// On a snowing adapter every screen access waits with interrupts off: the
// work area is read once and written once, nothing in between.
TEST(WinMove, OneCopyOfTheWorkAreaToTheScreen) {
  start_windows(pc_config_cga());
  open_mover(10, 30, WIN_SHADOW_RIGHT);
  const uint32_t clis = pc_cli_count();
  win_move(2, -3);
  const uint32_t area = (2 + 7) * (3 + 22);
  EXPECT_EQ(pc_cli_count() - clis, 2 * area);
}

}  // namespace
