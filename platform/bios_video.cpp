// The video side of the emulated PC: BIOS data area, system ROM, the video
// BIOS services the window library calls, the colour adapter's status port,
// the interrupt flag and the processor class.
//
// ROM layout (segment F000h): 800Ch the machine's text, 8100h the table that
// service 30h points at, 8200h the display word of service 15h, FFFEh the
// model byte.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/machine_parts.h"

namespace {

constexpr uint16_t ROM_SEG = 0xF000;
constexpr uint16_t ROM_TEXT = 0x800C;
constexpr uint16_t ROM_TEXT_MAX = 0xF0;
constexpr uint16_t ROM_TABLE30 = 0x8100;
constexpr uint16_t ROM_DISPLAY15 = 0x8200;
constexpr uint16_t ROM_MODEL = 0xFFFE;
constexpr uint16_t STATUS_PORT = 0x3DA;
constexpr int PAGES = 8;

struct Video {
  PcConfig config;
  uint16_t page_size = 0x1000;
  uint32_t phase = 0;
  uint32_t port_reads = 0;
  bool interrupts_off = false;
  uint32_t cli_count = 0;
  uint32_t cells_written_cli = 0;
  bool watch_cli_writes = false;
  std::vector<uint8_t> snapshot;
  bool cursor_emulation = false;
};

Video& video() {
  static Video v;
  return v;
}

uint16_t mode_segment(uint8_t mode) { return mode == 7 ? 0xB000 : 0xB800; }

// Page size rounded up to whole 256-byte blocks, as the BIOS tables give
// (80 x 25 -> 1000h). Rows are cut so that eight pages stay inside memory
// and a page inside its segment.
void fit_screen(PcConfig& c) {
  if (c.cols == 0) c.cols = 80;
  if (c.rows == 0) c.rows = 25;
  const uint32_t base = uint32_t(mode_segment(c.mode)) << 4;
  const uint32_t per_page =
      std::min<uint32_t>((0x110000 - base) / PAGES, 0xFF00);
  const uint32_t max_rows = per_page / (uint32_t(c.cols) * 2);
  if (c.rows > max_rows) c.rows = uint8_t(max_rows);
}

uint16_t page_size_for(const PcConfig& c) {
  const uint32_t bytes = uint32_t(c.rows) * c.cols * 2;
  return uint16_t((bytes + 0xFF) & ~0xFFu);
}

uint8_t* screen_region(uint32_t* length) {
  const Video& v = video();
  *length = uint32_t(v.page_size) * PAGES;
  return pc_mem(mode_segment(v.config.mode), 0);
}

}  // namespace

void video_reset(const PcConfig& config) {
  Video& v = video();
  v = Video{};
  v.config = config;
  fit_screen(v.config);
  const PcConfig& c = v.config;
  v.page_size = page_size_for(c);

  const bool mono = c.mode == 7;
  pc_pokew(BDA_SEG, BDA_EQUIPMENT, mono ? 0x0030 : 0x0020);
  pc_pokeb(BDA_SEG, BDA_VIDEO_MODE, c.mode);
  pc_pokew(BDA_SEG, BDA_COLUMNS, c.cols);
  pc_pokew(BDA_SEG, BDA_PAGE_SIZE, v.page_size);
  pc_pokew(BDA_SEG, BDA_PAGE_START, 0);
  pc_pokew(BDA_SEG, BDA_CURSOR_SHAPE, c.cursor_shape);
  pc_pokeb(BDA_SEG, BDA_ACTIVE_PAGE, 0);
  pc_pokew(BDA_SEG, BDA_CRTC_PORT, mono ? 0x03B4 : 0x03D4);
  pc_pokeb(BDA_SEG, BDA_ROWS_MINUS_ONE, uint8_t(c.rows - 1));
  pc_pokew(BDA_SEG, BDA_CHAR_HEIGHT, c.char_height);
  pc_pokeb(BDA_SEG, BDA_EGA_INFO, c.ega_info);

  pc_pokeb(ROM_SEG, ROM_MODEL, c.model);
  const char* text = c.rom_text ? c.rom_text : "";
  const size_t n = std::min<size_t>(std::strlen(text), ROM_TEXT_MAX - 1);
  std::memcpy(pc_mem(ROM_SEG, ROM_TEXT), text, n);
  pc_pokeb(ROM_SEG, uint16_t(ROM_TEXT + n), 0);
  pc_pokeb(ROM_SEG, ROM_TABLE30 + 2, c.table30_byte2);
  pc_pokeb(ROM_SEG, ROM_TABLE30 + 6, c.table30_byte6);
  pc_pokew(ROM_SEG, ROM_DISPLAY15, c.convertible_display);

  uint32_t length = 0;
  uint8_t* cells = screen_region(&length);
  for (uint32_t i = 0; i + 1 < length; i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x07;
  }
}

const PcConfig& pc_machine_config() { return video().config; }

uint16_t video_page_segment(uint8_t page) {
  const Video& v = video();
  return uint16_t(mode_segment(pc_peekb(BDA_SEG, BDA_VIDEO_MODE)) +
                  page * (v.page_size / 16));
}

uint8_t video_cols() { return video().config.cols; }
uint8_t video_rows() { return video().config.rows; }

void pc_int10(PcRegs& r) {
  Video& v = video();
  const PcConfig& c = v.config;
  switch (pc_hi(r.ax)) {
    case 0x01:  // cursor shape
      pc_pokew(BDA_SEG, BDA_CURSOR_SHAPE, r.cx);
      break;
    case 0x02: {  // cursor position of page BH
      const uint8_t page = pc_hi(r.bx);
      if (page >= PAGES) break;
      pc_pokeb(BDA_SEG, uint16_t(BDA_CURSOR_POS + page * 2), pc_lo(r.dx));
      pc_pokeb(BDA_SEG, uint16_t(BDA_CURSOR_POS + page * 2 + 1), pc_hi(r.dx));
      break;
    }
    case 0x05: {  // display page
      const uint8_t page = pc_lo(r.ax);
      if (page >= PAGES) break;
      pc_pokeb(BDA_SEG, BDA_ACTIVE_PAGE, page);
      pc_pokew(BDA_SEG, BDA_PAGE_START, uint16_t(page * v.page_size));
      break;
    }
    case 0x0F:  // mode, columns, active page
      r.ax = uint16_t(pc_peekb(BDA_SEG, BDA_COLUMNS) << 8 |
                      pc_peekb(BDA_SEG, BDA_VIDEO_MODE));
      r.bx = uint16_t(pc_peekb(BDA_SEG, BDA_ACTIVE_PAGE) << 8 | pc_lo(r.bx));
      break;
    case 0x12:
      if (pc_lo(r.bx) == 0x10) {  // EGA information
        if (c.ega_present)
          r.bx = uint16_t((c.ega_mono ? 1 : 0) << 8 | c.ega_memory);
      } else if (pc_lo(r.bx) == 0x34) {  // cursor emulation
        if (c.display_code >= 7) {
          v.cursor_emulation = pc_lo(r.ax) == 0;
          r.ax = uint16_t((r.ax & 0xFF00) | 0x12);
        }
      }
      break;
    case 0x15:  // PC Convertible: physical display
      if (c.model == 0xF9) {
        r.es = ROM_SEG;
        r.di = ROM_DISPLAY15;
      }
      break;
    case 0x1A:  // display combination
      if (c.display_code != 0 && pc_lo(r.ax) <= 1) {
        if (pc_lo(r.ax) == 0) r.bx = c.display_code;
        r.ax = uint16_t((r.ax & 0xFF00) | 0x1A);
      }
      break;
    case 0x30:
      if (c.table30_present) {
        r.cx = ROM_SEG;
        r.dx = ROM_TABLE30;
      } else {
        r.cx = 0;
        r.dx = 0;
      }
      break;
    default: break;
  }
}

uint16_t pc_flags_roundtrip(uint16_t value) {
  uint16_t f = uint16_t((value & ~0x0028u) | 0x0002u);
  switch (video().config.cpu_class) {
    case 0:
    case 1: return uint16_t(f | 0xF000);
    case 2: return uint16_t(f & 0x0FFF);
    default: return uint16_t(f & 0x7FFF);
  }
}

uint16_t pc_shift_left(uint16_t value, uint8_t count) {
  const unsigned n = video().config.cpu_class == 0 ? count : (count & 31u);
  return n >= 16 ? uint16_t(0) : uint16_t(value << n);
}

uint8_t pc_inp(uint16_t port) {
  Video& v = video();
  if (port != STATUS_PORT) return 0xFF;
  ++v.port_reads;
  const uint32_t at = v.phase;
  v.phase = (v.phase + 1) % PC_RETRACE_CYCLE;
  const uint32_t lines = PC_RETRACE_LINES * (PC_RETRACE_LINE_READS + 1);
  if (at >= lines) return 0x09;
  return at % (PC_RETRACE_LINE_READS + 1) == PC_RETRACE_LINE_READS ? 0x01
                                                                   : 0x00;
}

void pc_port_set_phase(uint32_t phase) {
  video().phase = phase % PC_RETRACE_CYCLE;
}
uint32_t pc_port_reads() { return video().port_reads; }

void pc_cli() {
  Video& v = video();
  if (v.interrupts_off) return;
  v.interrupts_off = true;
  ++v.cli_count;
  // Copying the screen at every cli costs a page per cell written, so only
  // the tests that count those cells pay for it.
  if (!v.watch_cli_writes) return;
  uint32_t length = 0;
  const uint8_t* cells = screen_region(&length);
  v.snapshot.assign(cells, cells + length);
}

void pc_sti() {
  Video& v = video();
  if (!v.interrupts_off) return;
  v.interrupts_off = false;
  if (!v.watch_cli_writes) return;
  uint32_t length = 0;
  const uint8_t* cells = screen_region(&length);
  length = std::min<uint32_t>(length, uint32_t(v.snapshot.size()));
  for (uint32_t i = 0; i + 1 < length; i += 2)
    if (cells[i] != v.snapshot[i] || cells[i + 1] != v.snapshot[i + 1])
      ++v.cells_written_cli;
}

void pc_watch_cli_writes(bool on) { video().watch_cli_writes = on; }
uint32_t pc_cells_written_cli() { return video().cells_written_cli; }
uint32_t pc_cli_count() { return video().cli_count; }
bool pc_interrupts_off() { return video().interrupts_off; }

namespace {

// The program writes screen memory through plain pointers while a host may
// read it from another thread; a relaxed load costs what a plain one does.
uint8_t shared_load(const uint8_t* p) {
  return __atomic_load_n(p, __ATOMIC_RELAXED);
}

}  // namespace

// Its cells pointer is into screen memory.
PcDisplay pc_display() {
  PcDisplay d;
  const uint8_t page = shared_load(pc_mem(BDA_SEG, BDA_ACTIVE_PAGE)) % PAGES;
  d.cells = pc_mem(video_page_segment(page), 0);
  d.rows = video_rows();
  d.cols = video_cols();
  const uint16_t at = uint16_t(BDA_CURSOR_POS + page * 2);
  d.cursor_col = shared_load(pc_mem(BDA_SEG, at));
  d.cursor_row = shared_load(pc_mem(BDA_SEG, uint16_t(at + 1)));
  d.cursor_shape =
      uint16_t(shared_load(pc_mem(BDA_SEG, BDA_CURSOR_SHAPE)) |
               shared_load(pc_mem(BDA_SEG, BDA_CURSOR_SHAPE + 1)) << 8);
  d.cursor_hidden = (d.cursor_shape & 0x2000) != 0;
  const int start = (d.cursor_shape >> 8) & 0x1F;
  const int end = d.cursor_shape & 0x1F;
  d.cursor_block = start <= end / 2;
  return d;
}

PcDisplay pc_display_copy(std::vector<uint8_t>& cells) {
  PcDisplay d = pc_display();
  cells.resize(size_t(d.rows) * size_t(d.cols) * 2);
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = shared_load(d.cells + i);
  d.cells = cells.data();
  return d;
}
