// Screen-level writers of the window library beyond those in window.h:
// counted text, fills and attribute fills, rectangle save and restore,
// scrolling of rectangles, and the output position.
//
// Everything acts on the active screen context (scr_active()): 1-based
// screen coordinates, 16-bit attributes whose bit 15 means "characters
// only". The writers leave the output position just past the last cell they
// wrote; cells outside the context's buffer are not written.
#pragma once

#include <cstdint>

#include "windows/window.h"

void scr_print_count_at(int row, int col, uint16_t attr, int count,
                        const char* text);
void scr_print_count_next(uint16_t attr, int count, const char* text);

// Attribute fills keep the characters; with bit 15 set they change nothing.
void scr_attr_fill(int row, int col, int rows, int cols, uint16_t attr);
void scr_fill_centered(int row, int left, int right, int rows, int cols,
                       uint16_t attr, uint8_t ch);
void scr_attr_fill_centered(int row, int left, int right, int rows, int cols,
                            uint16_t attr);
// From the output position; each further row starts one screen row lower.
void scr_fill_next(int rows, int cols, uint16_t attr, uint8_t ch);
void scr_attr_fill_next(int rows, int cols, uint16_t attr);

// Cells (character and attribute) row by row; buffer holds rows * cols
// cells, or, for the _into/_from forms, rows of bwidth cells with the
// rectangle at (brow, bcol) of it. Saving leaves the output position;
// restoring ends it past the rectangle's last cell, as the writers do.
void scr_save_rect(int row, int col, int rows, int cols, FarPtr buffer);
void scr_restore_rect(int row, int col, int rows, int cols, FarPtr buffer);
void scr_save_rect_into(int row, int col, int rows, int cols, int brow,
                        int bcol, int bwidth, FarPtr buffer);
void scr_restore_rect_from(int row, int col, int rows, int cols, int brow,
                           int bcol, int bwidth, FarPtr buffer);

// Move the rectangle's rows by one; the freed row is blanked in attr and
// the output position put at its first cell.
void scr_scroll_up(int row, int col, int rows, int cols, uint16_t attr);
void scr_scroll_down(int row, int col, int rows, int cols, uint16_t attr);

// The output position.
void out_goto(int row, int col);
void out_move(int drows, int dcols);
int out_row();
int out_col();
void out_newline();
void out_from_cursor();  // the hardware cursor of the output page
