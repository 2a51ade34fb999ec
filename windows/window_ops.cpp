// Text, clearing, scrolling, blanking and the cursor in window terms: each
// turns window-relative coordinates into screen ones for the writers.
#include "windows/window_ops.h"

#include "windows/cursor.h"
#include "windows/screen.h"
#include "windows/screen_access.h"

namespace {

// Window row 1 is inner_row itself: with inner_row 6, row 2 becomes screen row 7. There is no
// range check, so a row outside the window gives a screen row outside it.
int screen_row(int row) { return win_current().inner_row + row - 1; }
int screen_col(int col) { return win_current().inner_col + col - 1; }

}  // namespace

void win_print_at(int row, int col, const char* text) {
  scr_print_at(screen_row(row), screen_col(col), win_current().text_attr, text);
}

void win_print_count_at(int row, int col, int count, const char* text) {
  // Unlike win_print_at, the counted form keeps the output position.
  ScreenContext& ctx = win_sys().active;
  const uint16_t saved = ctx.out_pos;
  scr_print_count_at(screen_row(row), screen_col(col), win_current().text_attr,
                     count, text);
  ctx.out_pos = saved;
}

void win_print_centered(int row, const char* text) {
  scr_print_centered(screen_row(row), win_current().inner_col,
                     win_current().inner_right, win_current().text_attr, text);
}

void win_clear() {
  const WindowRecord& w = win_current();
  scr_fill(w.inner_row, w.inner_col, w.inner_height, w.inner_width, w.text_attr,
           0x20);
  // out_goto takes screen coordinates, while win_gotoxy takes window ones and also updates the
  // position stored in the record.
  out_goto(w.inner_row, w.inner_col);
  win_gotoxy(1, 1);
}

void win_gotoxy(int row, int col) {
  WindowRecord& w = win_sys().current_window;
  w.cursor_row = uint8_t(row);
  w.cursor_col = uint8_t(col);
  // Without WIN_KIND_SCREEN only the record changes and the hardware cursor stays put.
  if (w.flags & WIN_KIND_SCREEN) cursor_goto(screen_row(row), screen_col(col));
}

// Output is read back in window terms because win_gotoxy adds the inner origin again.
void win_cursor_to_output() { win_gotoxy(win_out_row(), win_out_col()); }

int win_cursor_row() { return cursor_row() - win_current().inner_row + 1; }
int win_cursor_col() { return cursor_col() - win_current().inner_col + 1; }

void win_out_goto(int row, int col) {
  out_goto(screen_row(row), screen_col(col));
}

int win_out_row() { return out_row() - win_current().inner_row + 1; }
int win_out_col() { return out_col() - win_current().inner_col + 1; }

void win_scroll(int row, int dir) {
  const WindowRecord& w = win_current();
  // Counts both row and the last inner row: with 8 inner rows, starting at row 3 scrolls 6. A dir
  // other than 1 or 2 does nothing.
  const int rows = w.inner_height - row + 1;
  if (dir == 1)
    scr_scroll_up(screen_row(row), w.inner_col, rows, w.inner_width,
                  w.text_attr);
  else if (dir == 2)
    scr_scroll_down(screen_row(row), w.inner_col, rows, w.inner_width,
                    w.text_attr);
}

void win_scroll_up() { win_scroll(1, 1); }
void win_scroll_down() { win_scroll(1, 2); }
// Scrolling down from row opens a blank line there and drops the last inner row; deleting scrolls
// up and leaves the blank at the bottom.
void win_insert_line(int row) { win_scroll(row, 2); }
void win_delete_line(int row) { win_scroll(row, 1); }

void win_blank(int count, uint16_t attr) {
  ScreenContext& ctx = win_sys().active;
  const uint16_t saved = ctx.out_pos;
  // Blanks as one run of cells, wrapping like text.
  scr_write_fill(saved, 1, count, attr, 0x20, false);
  ctx.out_pos = saved;
}

// win_blank saves the position after the move, so output ends at (row, col) and not where it was
// before.
void win_blank_at(int row, int col, int count, uint16_t attr) {
  win_out_goto(row, col);
  win_blank(count, attr);
}

void win_clear_row(int row) {
  win_blank_at(row, 1, win_current().inner_width, win_current().text_attr);
}

void win_clear_to_end_at(int row, int col, uint16_t attr) {
  ScreenContext& ctx = win_sys().active;
  // Saved before win_blank_at moves it; the restore inside win_blank would only lead back to (row,
  // col).
  const uint16_t saved = ctx.out_pos;
  // Includes the cell at col: column 15 of 18 gives 4 blanks.
  win_blank_at(row, col, win_current().inner_width - col + 1, attr);
  ctx.out_pos = saved;
}

void win_clear_to_end(uint16_t attr) {
  // Both columns are screen columns, so they need no conversion: output on inner_right blanks one
  // cell.
  win_blank(win_current().inner_right - out_col() + 1, attr);
}
