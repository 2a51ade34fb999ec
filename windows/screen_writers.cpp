// Text writers: characters (and attributes unless bit 15 is set) straight
// into the cells of the active context, with retrace waits on a snowing
// adapter.
#include <cstring>

#include "windows/screen.h"
#include "windows/screen_access.h"

namespace {

// Burst limits after a vertical retrace: what the rest of the retrace
// still covers, in cells and in character-only writes.
constexpr size_t BURST_CELLS = 144;
constexpr size_t BURST_CHARS = 128;

void write_text_at(int row, int col, uint16_t attr, const char* text, size_t n,
                   bool counted) {
  scr_write_text(scr_offset(row, col), text, n, attr, counted);
}

}  // namespace

uint8_t* far_byte(FarPtr base, uint32_t offset) {
  const uint32_t linear = pc_linear(base) + offset;
  return pc_mem(uint16_t(linear >> 4), uint16_t(linear & 0x0F));
}

uint8_t* scr_cell(int32_t off) {
  const ScreenContext& ctx = win_sys().active;
  if (off < 0 || off + 1 >= int32_t(ctx.size)) return nullptr;
  return far_byte(ctx.buffer, uint32_t(off));
}

int32_t scr_offset(int row, int col) {
  return (int32_t(row - 1) * win_sys().active.cols + (col - 1)) * 2;
}

void scr_write_text(int32_t start, const char* text, size_t n, uint16_t attr,
                    bool counted) {
  const ScreenContext& ctx = win_sys().active;
  const bool chars_only = (attr & 0x8000) != 0;
  const uint8_t a = uint8_t(attr);
  const size_t limit = chars_only ? BURST_CHARS : BURST_CELLS;
  const bool snow = ctx.snow == 1;
  bool burst = false;
  for (size_t i = 0; i < n; ++i) {
    uint8_t* cell = scr_cell(start + int32_t(i) * 2);
    if (cell == nullptr) continue;
    if (snow && !burst) {
      pc_cli();
      if (snow_wait_retrace() && (counted ? n - i : n) <= limit) burst = true;
    }
    cell[0] = uint8_t(text[i]);
    if (!chars_only) cell[1] = a;
    if (snow && !burst) pc_sti();
  }
  if (burst) pc_sti();
  scr_end_at(start + int32_t(n) * 2);
}

void scr_print_at(int row, int col, uint16_t attr, const char* text) {
  write_text_at(row, col, attr, text, std::strlen(text), false);
}

void scr_print_next(uint16_t attr, const char* text) {
  scr_write_text(win_sys().active.out_pos, text, std::strlen(text), attr,
                 false);
}

void scr_print_centered(int row, int left, int right, uint16_t attr,
                        const char* text) {
  const int32_t len = int32_t(std::strlen(text));
  const int32_t from_row_start = (left + right - 1 - len) & ~int32_t(1);
  scr_write_text(scr_offset(row, 1) + from_row_start, text, size_t(len), attr,
                 false);
}

void scr_print_count_at(int row, int col, uint16_t attr, int count,
                        const char* text) {
  write_text_at(row, col, attr, text, count > 0 ? size_t(count) : 0, true);
}

void scr_print_count_next(uint16_t attr, int count, const char* text) {
  scr_write_text(win_sys().active.out_pos, text, count > 0 ? size_t(count) : 0,
                 attr, true);
}
