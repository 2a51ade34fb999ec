// The window stack beyond opening and closing in order: windows built off
// screen and shown later (hidden windows, opened with WIN_HIDDEN), movable
// views of larger memory screens (virtual screens, WIN_VIRTUAL), bringing a
// covered window to the front, moving, resizing and zooming, changing a
// frame in place, and one stack per display page.
//
// Every window's save buffer holds what lies under it after each of these.
// Refusals (an unknown id for win_raise, a WIN_NO_HIDE, WIN_FIXED or
// permanent window, an unusable page for page_show) do nothing; selecting
// a hidden window, virtual screen or page that is not there, a fourth
// virtual screen and a buffer the heap cannot give end in win_fatal.
#pragma once

#include <cstdint>

// Slot of the window with that id: stacked slots from the top down, then
// the hidden ones; 6 or more when there is none.
int win_find(uint16_t id);
void win_select_hidden(uint16_t id);  // output goes into its buffer
void vs_select(uint16_t id);          // the virtual screen of that view
void win_top();                       // the top stacked window again

void win_hide();              // the top stacked window
void win_show(uint16_t id);   // a hidden window, on top of the stack
void win_raise(uint16_t id);  // to the top of the stack, shown if hidden
void win_move(int16_t drow, int16_t dcol);      // the top window, clipped
void win_resize(int16_t drows, int16_t dcols);  // the top view window
void win_zoom();  // the top view window: largest size, or back again
void win_set_border(uint16_t border);  // keeps titles
void win_redraw_border();

void vs_set_size(uint8_t rows, uint8_t cols);  // of the next virtual screen
// The view origin: the virtual screen's cell in the view's top-left cell.
void vs_set_origin(int row, int col);
void vs_move_origin(int drow, int dcol);
void vs_show();
void vs_scroll(int drow, int dcol);  // move the origin, show, place cursor

int page_count();            // highest page with a window stack of its own
void page_select(int page);  // output goes to that page's window stack
void page_show(int page);    // shows it and selects it
