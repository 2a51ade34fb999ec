// The emulated PC as the window library sees it: real-mode memory addressed
// by segment and offset (the BIOS data area, the system ROM, screen memory),
// the video BIOS, the colour adapter's status port, the processor's class,
// the far and near heaps, the millisecond delay and the runtime console's
// text window.
//
// One machine per process; not reentrant. Its power-on and configuration
// are in pc_machine.h, what the programs use of the runtime in
// pc_runtime.h.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Memory --------------------------------------------------------------

struct FarPtr {
  uint16_t seg = 0;
  uint16_t off = 0;
};
inline bool pc_is_null(FarPtr p) { return p.seg == 0 && p.off == 0; }
inline uint32_t pc_linear(FarPtr p) { return (uint32_t(p.seg) << 4) + p.off; }

// Host pointer to the byte at seg:off. Addresses up to FFFF:FFFF are valid
// (the memory has the 64 KB above one megabyte, as a 286 would).
uint8_t* pc_mem(uint16_t seg, uint16_t off);
inline uint8_t* pc_mem(FarPtr p) { return pc_mem(p.seg, p.off); }
uint8_t pc_peekb(uint16_t seg, uint16_t off);
uint16_t pc_peekw(uint16_t seg, uint16_t off);  // little-endian
void pc_pokeb(uint16_t seg, uint16_t off, uint8_t value);
void pc_pokew(uint16_t seg, uint16_t off, uint16_t value);

// BIOS data area offsets (segment 0040h): what the programs read and what
// the emulated BIOS keeps there.
enum : uint16_t {
  BDA_SEG = 0x0040,
  BDA_EQUIPMENT = 0x10,       // word; bits 4-5: the initial display
  BDA_VIDEO_MODE = 0x49,      // byte
  BDA_COLUMNS = 0x4A,         // word
  BDA_PAGE_SIZE = 0x4C,       // word
  BDA_PAGE_START = 0x4E,      // word: offset of the active page
  BDA_CURSOR_POS = 0x50,      // 8 words: column, row per page
  BDA_CURSOR_SHAPE = 0x60,    // word
  BDA_ACTIVE_PAGE = 0x62,     // byte
  BDA_CRTC_PORT = 0x63,       // word: 3B4h monochrome, 3D4h colour
  BDA_ROWS_MINUS_ONE = 0x84,  // byte
  BDA_CHAR_HEIGHT = 0x85,     // byte
  BDA_EGA_INFO = 0x87,        // byte
};

// ---- Processor -----------------------------------------------------------

struct PcRegs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, di = 0, es = 0;
};
inline uint8_t pc_hi(uint16_t w) { return uint8_t(w >> 8); }
inline uint8_t pc_lo(uint16_t w) { return uint8_t(w); }

// Video BIOS (interrupt 10h): services 01h, 02h, 05h, 0Fh, 12h (BL = 10h,
// 34h), 15h, 1Ah and 30h; any other service changes nothing.
void pc_int10(PcRegs& regs);

// Loads the flags register with value and returns what reads back, as the
// configured processor class does (bits 12-15 stick on classes 0 and 1;
// bits 12-14 cannot be set on class 2).
uint16_t pc_flags_roundtrip(uint16_t value);
// Shift left by count, as the processor does: class 0 shifts the full
// count, classes 1 and up take it modulo 32.
uint16_t pc_shift_left(uint16_t value, uint8_t count);

// Port input. Port 3DAh cycles deterministically: each read advances it;
// bit 0 = horizontal retrace (display enable off), bit 3 = vertical retrace.
uint8_t pc_inp(uint16_t port);
void pc_cli();
void pc_sti();

// ---- Heaps ---------------------------------------------------------------

// Far heap: blocks inside the emulated memory (below A000:0000). Returns
// a null FarPtr when the request cannot be met.
FarPtr pc_far_alloc(uint32_t bytes);
void pc_far_free(FarPtr block);
uint32_t pc_far_free_bytes();
// Near heap: host memory, counted against its own limit.
void* pc_near_alloc(size_t bytes);
void pc_near_free(void* block);
uint16_t pc_near_free_bytes();

// ---- Time ----------------------------------------------------------------

void pc_delay(unsigned milliseconds);  // the host draws the screen first

// ---- Console window ------------------------------------------------------

// The runtime console: output and input echo go to the hardware cursor of
// the active page, inside a text window (1-based screen coordinates,
// inclusive), in a text attribute; lines wrap and scroll inside the window.
void pc_console_window(int left, int top, int right, int bottom);
void pc_console_attr(uint8_t attr);
