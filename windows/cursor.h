// The hardware cursor and the display pages, through the video BIOS.
//
// Cursor positions are 1-based screen coordinates on the output page
// (vid_info().page). Shapes are start line << 8 | end line; bit 13 set
// hides the cursor. Pages above vid_info().max_page are ignored.
#pragma once

#include <cstdint>

constexpr uint16_t CURSOR_HIDDEN = 0x2000;

void cursor_goto(int row, int col);
int cursor_row();
int cursor_col();
uint16_t cursor_get_shape();
void cursor_set_shape(uint16_t shape);
// The current shape with bits 13 and 14 taken from shape.
void cursor_set_visibility(uint16_t shape);

void page_display(int page);  // the page the adapter shows
void page_output(int page);   // the page the writers write to
