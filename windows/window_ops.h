// Operations relative to the current window (win_current()), beyond those in
// window.h: counted text, the window cursor, the output position in window
// terms, scrolling from a row, blanking, dividers in the frame and lines
// drawn with the window's line style.
//
// Coordinates count from the inner area's top-left cell as (1, 1); the
// frame operations (dividers, win_frame_char) count from the outer top-left
// corner as (0, 0). Text goes out in the window's text_attr. Unless said
// otherwise an operation leaves the output position where it was.
#pragma once

#include <cstdint>

void win_print_count_at(int row, int col, int count, const char* text);

// The window cursor; the hardware cursor follows while the window owns it.
void win_gotoxy(int row, int col);
void win_cursor_to_output();
int win_cursor_row();  // the hardware cursor, relative to the inner area
int win_cursor_col();

void win_out_goto(int row, int col);  // moves the output position
int win_out_row();
int win_out_col();

// From window row row down to the inner bottom: dir 1 up, dir 2 down.
void win_scroll(int row, int dir);
void win_insert_line(int row);
void win_delete_line(int row);

void win_blank(int count, uint16_t attr);
void win_blank_at(int row, int col, int count,
                  uint16_t attr);  // ends at (row, col)
void win_clear_row(int row);       // ends at (row, 1)
void win_clear_to_end_at(int row, int col, uint16_t attr);
void win_clear_to_end(uint16_t attr);  // on the output row

// In border_attr, with the border set; nothing without a border.
void win_hdivider(int row);
void win_vdivider(int col);
void win_frame_char(int row, int col, int index);
// In text_attr, with the line_style set; nothing when it is 255.
void win_hline(int row, int col, int length);
void win_vline(int row, int col, int length);
void win_line_char(int row, int col, int index);

// Puts the frame line back over a title (edge 5: bottom, else top).
void win_clear_title(uint16_t edge);
