// Hardware cursor and display pages through video BIOS services 01h, 02h
// and 05h, and the cursor table of the BIOS data area.
#include "windows/cursor.h"

#include "windows/screen.h"
#include "windows/window_state.h"

namespace {

// The BIOS keeps two bytes for each page, column first and then row, both counted from 0; which
// picks the byte.
uint8_t cursor_byte(int which) {
  const uint16_t page = win_sys().video.page;
  return pc_peekb(BDA_SEG, uint16_t(BDA_CURSOR_POS + page * 2 + which));
}

}  // namespace

void cursor_goto(int row, int col) {
  PcRegs r;
  // AH holds the service, BH the page, DH the row and DL the column, both from 0: row 12, column
  // 34 goes in as 0x0B21.
  r.ax = 0x0200;
  r.bx = uint16_t(win_sys().video.page << 8);
  r.dx = uint16_t((uint8_t(row - 1) << 8) | uint8_t(col - 1));
  pc_int10(r);
}

int cursor_col() { return cursor_byte(0) + 1; }
int cursor_row() { return cursor_byte(1) + 1; }

uint16_t cursor_get_shape() { return pc_peekw(BDA_SEG, BDA_CURSOR_SHAPE); }

void cursor_set_shape(uint16_t shape) {
  PcRegs r;
  r.ax = 0x0100;
  r.cx = shape;
  pc_int10(r);
}

void cursor_set_visibility(uint16_t shape) {
  cursor_set_shape(uint16_t((cursor_get_shape() & ~0x6000) | (shape & 0x6000)));
}

void page_display(int page) {
  if (page < 0 || page > win_sys().video.max_page) return;
  PcRegs r;
  r.ax = uint16_t(0x0500 | uint8_t(page));
  pc_int10(r);
}

void page_output(int page) {
  WindowSystem& s = win_sys();
  if (page < 0 || page > s.video.max_page) return;
  s.video.page = uint8_t(page);
  // Segments count in units of 16 bytes. With pages of 4096 bytes, page 2 starts 0x200 segments
  // above page 0.
  const uint16_t page_paragraphs = pc_peekw(BDA_SEG, BDA_PAGE_SIZE) / 16;
  s.active.buffer =
      FarPtr{uint16_t(s.video.page0_segment + page * page_paragraphs), 0};
}

void scr_cursor_to_output() { cursor_goto(out_row(), out_col()); }
