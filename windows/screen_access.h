// Internal to the window library: reaching the cells of the active screen
// context, and the retrace wait that keeps a snowing adapter clean.
//
// Cell offsets are byte offsets from the context's buffer start; cells that
// fall outside the buffer (before it or at or past its size) are skipped, so
// no write ever lands outside the screen or a window's buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "windows/window.h"

// Host pointer to byte offset of a far block, carried across segments.
uint8_t* far_byte(FarPtr base, uint32_t offset);

// Pointer to the cell at byte offset off of the active context, or nullptr
// when the cell lies outside its buffer.
uint8_t* scr_cell(int32_t off);

// Byte offset of screen cell (row, col) in the active context.
int32_t scr_offset(int row, int col);

// Waits for the start of a horizontal retrace (status bit 0 going from 0 to
// 1). Returns true as soon as a vertical retrace (bit 3) is seen instead:
// the whole screen may then be written at once. Interrupts are the caller's.
bool snow_wait_retrace();

// One cell access on a snowing adapter: interrupts off, wait, access,
// interrupts on. Does nothing but call access when the context does not snow.
template <class Access>
void snow_access(Access&& access);

// The writer cores: text of n cells (counted: the shortcut compares what is
// left, else the whole length), and a rectangle fill of cells or of
// attributes only. Both leave the output position past the last cell.
void scr_write_text(int32_t start, const char* text, size_t n, uint16_t attr,
                    bool counted);
void scr_write_fill(int32_t start, int rows, int cols, uint16_t attr,
                    uint8_t ch, bool attrs_only);

// The output position at byte offset end, kept inside the context and even:
// where a writer leaves it.
void scr_end_at(int32_t end);

// ---- inline -------------------------------------------------------------

#include "windows/window_state.h"

template <class Access>
void snow_access(Access&& access) {
  if (win_sys().active.snow != 1) {
    access();
    return;
  }
  pc_cli();
  snow_wait_retrace();
  access();
  pc_sti();
}
