// The emulated text-mode PC as hosts see it: what its BIOS answers, the
// power-on that sets it up, and the display the monitor shows.
//
// The window library is written against a real-mode PC (pc_video.h); the
// programs use its runtime (pc_runtime.h). A host (terminal or script)
// powers the machine on with a configuration and draws from pc_display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// ---- Configuration -------------------------------------------------------

// What the BIOS of the emulated machine answers. The presets below cover
// every branch that display detection can take.
struct PcConfig {
  uint8_t mode = 3;       // BIOS video mode (service 0Fh AL); 7 = monochrome
  uint8_t cols = 80;      // service 0Fh AH
  uint8_t rows = 25;      // text rows; 0040:0084 holds rows - 1
  uint8_t model = 0xFC;   // ROM byte F000:FFFE (0xFD PCjr, 0xF9 Convertible)
  uint8_t cpu_class = 3;  // 0 8086, 1 80186, 2 80286, 3 80386 or later
  // Service 1Ah function 00h: answers (AL = 1Ah) with BL = display_code
  // when display_code != 0, else does not answer.
  uint8_t display_code = 8;
  // Service 12h BL = 10h: answers when ega_present, BH = ega_mono,
  // BL = ega_memory (0 = 64 KB ... 3 = 256 KB); else BL stays 10h.
  bool ega_present = false;
  bool ega_mono = false;
  uint8_t ega_memory = 3;
  uint8_t ega_info = 0x60;  // BIOS byte 0040:0087 (bit 3 set: EGA not active)
  // Service 30h: when present, CX:DX point at a table whose bytes 2 and 6
  // are the two given; else CX:DX come back 0.
  bool table30_present = false;
  uint8_t table30_byte2 = 0xFF;
  uint8_t table30_byte6 = 0;
  // Service 15h (PC Convertible): ES:DI point at a word; 0x5140 = the LCD.
  uint16_t convertible_display = 0x5140;
  uint8_t char_height = 16;          // BIOS byte 0040:0085
  uint16_t cursor_shape = 0x0607;    // BIOS word 0040:0060 at power-on
  const char* rom_text = "PC BIOS";  // zero-terminated text at F000:800C
  uint32_t near_heap_bytes = 40000;  // free near-heap bytes at start
  uint32_t far_heap_bytes = 400000;  // free far-heap bytes at start
};

PcConfig pc_config_vga(uint8_t rows = 25);  // default: VGA colour, mode 3
PcConfig pc_config_cga();                   // colour graphics adapter, snows
PcConfig pc_config_mda();                   // monochrome adapter, mode 7
PcConfig pc_config_pcjr();
PcConfig pc_config_convertible_lcd();
PcConfig pc_config_ega(bool mono, uint8_t memory, uint8_t rows = 25);
PcConfig pc_config_zds();  // CGA whose ROM says "ZDS CORP"

// Power-on: clears memory, fills the BIOS data area and ROM from config,
// screen pages blank in attribute 07h, cursor at (0, 0) of page 0, heaps
// reset. Hosts call it; tests may call it again between cases.
void pc_machine_reset(const PcConfig& config);
const PcConfig& pc_machine_config();

// ---- Display -------------------------------------------------------------

// What the monitor shows: the BIOS active page of the current mode, and the
// hardware cursor of that page. Hosts draw from it.
struct PcDisplay {
  const uint8_t* cells = nullptr;  // rows * cols character/attribute pairs
  int rows = 0, cols = 0;
  int cursor_row = 0, cursor_col = 0;  // 0-based, from 0040:0050
  uint16_t cursor_shape = 0;           // 0040:0060
  bool cursor_hidden = false;          // bit 13 of the shape
  bool cursor_block = false;           // else an underline
};
PcDisplay pc_display();
// As pc_display, with the cells copied into cells (resized to fit), for a
// host that draws from another thread while the program runs. The program
// writes screen memory through plain pointers, so every byte is read with
// a relaxed atomic load: each byte read is one the program wrote, but a
// copy taken during a change may hold part of it (a torn frame). The next
// copy sees the rest, and the host draws every cell that differs from what
// it drew before, so a torn frame lasts until the next frame.
PcDisplay pc_display_copy(std::vector<uint8_t>& cells);
