// What the emulated BIOS answers for each machine preset: the mode, the
// BIOS data area, the ROM and the pages at power-on, the services only some
// machines have, the status port and the processor. What display detection
// makes of these answers is tested with vid_detect in windows/.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/pc_machine.h"
#include "platform/pc_runtime.h"
#include "platform/pc_test_hooks.h"
#include "platform/pc_video.h"

namespace {

// The ROM string ends in a zero byte that video_reset writes after at most 239 characters, so the
// conversion stops there. The std::string is a copy and outlives the next reset.
std::string rom_text() {
  return reinterpret_cast<const char*>(pc_mem(0xF000, 0x800C));
}

// One machine and what it must show after power-on. The mode also picks the screen segment, B000h
// for mode 7 and B800h otherwise, and rows is the true count, while the data area holds one less.
struct Preset {
  const char* name;
  PcConfig config;
  uint8_t mode;
  uint8_t rows;
  // Rows times 160 bytes, rounded up to a multiple of 256: 43 rows take 6880 bytes (1AE0h), which
  // gives 1B00h.
  uint16_t page_size;
  uint16_t cursor;
  const char* rom;
};

const Preset presets[] = {
    {"vga", pc_config_vga(), 3, 25, 0x1000, 0x0607, "PC BIOS"},
    {"vga50", pc_config_vga(50), 3, 50, 0x2000, 0x0607, "PC BIOS"},
    {"cga", pc_config_cga(), 3, 25, 0x1000, 0x0607, "PC BIOS"},
    {"mda", pc_config_mda(), 7, 25, 0x1000, 0x0B0C, "PC BIOS"},
    {"pcjr", pc_config_pcjr(), 3, 25, 0x1000, 0x0607, "PC BIOS"},
    {"convertible", pc_config_convertible_lcd(), 3, 25, 0x1000, 0x0607,
     "PC BIOS"},
    {"ega", pc_config_ega(false, 3), 3, 25, 0x1000, 0x0607, "PC BIOS"},
    {"ega64k", pc_config_ega(false, 0), 3, 25, 0x1000, 0x0607, "PC BIOS"},
    {"ega43", pc_config_ega(false, 3, 43), 3, 43, 0x1B00, 0x0607, "PC BIOS"},
    {"ega_mono", pc_config_ega(true, 1), 7, 25, 0x1000, 0x0B0C, "PC BIOS"},
    {"zds", pc_config_zds(), 3, 25, 0x1000, 0x0607, "ZDS CORP"},
};

TEST(BiosVideo, EveryPresetPowersOnWithItsModeAndDataArea) {
  for (const Preset& p : presets) {
    SCOPED_TRACE(p.name);
    pc_machine_reset(p.config);
    PcRegs r;
    // Service 0Fh answers from the BIOS data area, with columns in AH, mode in AL and active page
    // in BH, so this checks the stored bytes as well as the service.
    r.ax = 0x0F00;
    pc_int10(r);
    EXPECT_EQ(pc_lo(r.ax), p.mode);
    EXPECT_EQ(pc_hi(r.ax), 80);
    EXPECT_EQ(pc_hi(r.bx), 0);
    EXPECT_EQ(pc_peekb(BDA_SEG, BDA_ROWS_MINUS_ONE) + 1, p.rows);
    EXPECT_EQ(pc_peekw(BDA_SEG, BDA_PAGE_SIZE), p.page_size);
    EXPECT_EQ(pc_peekw(BDA_SEG, BDA_CURSOR_SHAPE), p.cursor);
    EXPECT_EQ(rom_text(), p.rom);
    // Every page blank in 07h, and the last one inside memory.
    const uint16_t seg = p.mode == 7 ? 0xB000 : 0xB800;
    // Segments count 16-byte paragraphs, so page 7 starts seven times page_size / 16 further on.
    // For 43 rows that is B800h + 7 * 1B0h = C3D0h.
    const uint16_t last = uint16_t(seg + 7 * (p.page_size / 16));
    // The bottom right cell: with 25 rows its offset is 25 * 160 - 2 = 3998. The word holds the
    // attribute 07h in its high byte and the space 20h in its low byte.
    EXPECT_EQ(pc_peekw(last, uint16_t(p.rows * 160 - 2)), 0x0720);
    EXPECT_EQ(pc_peekw(seg, 0), 0x0720);
  }
}

// The configuration decides which services answer, so the machine is reset before each group of
// calls. A service that is absent leaves the registers as they were, which is how a caller can
// tell.
TEST(BiosVideo, AnswersThatOnlySomeMachinesGive) {
  pc_machine_reset(pc_config_vga());  // the display combination
  PcRegs d;
  d.ax = 0x1A00;
  pc_int10(d);
  EXPECT_EQ(pc_lo(d.ax), 0x1A);
  EXPECT_EQ(pc_lo(d.bx), 8);

  pc_machine_reset(pc_config_convertible_lcd());
  PcRegs c;
  c.ax = 0x1500;
  pc_int10(c);
  // ES:DI points into the ROM at F000:8200, where the reset stored the display word.
  EXPECT_EQ(pc_peekw(c.es, c.di), 0x5140);
  EXPECT_EQ(pc_peekb(0xF000, 0xFFFE), 0xF9);

  pc_machine_reset(pc_config_cga());  // neither VGA nor EGA: registers kept
  PcRegs v;
  v.ax = 0x1A00;
  v.bx = 0x1234;
  pc_int10(v);
  EXPECT_EQ(v.ax, 0x1A00);
  EXPECT_EQ(v.bx, 0x1234);
  PcRegs e;
  e.ax = 0x1200;
  e.bx = 0x0010;
  pc_int10(e);
  // With an EGA, BL would come back holding the memory size; the unchanged 10h means there is
  // none.
  EXPECT_EQ(e.bx, 0x0010);

  PcConfig t = pc_config_cga();  // the service 30h table
  t.table30_present = true;
  t.table30_byte2 = 1;
  t.table30_byte6 = 0x04;
  pc_machine_reset(t);
  PcRegs r;
  r.ax = 0x3000;
  pc_int10(r);
  // A machine without the table answers 0:0. Stopping here keeps the reads below from going
  // through that null pointer.
  ASSERT_TRUE(r.cx || r.dx);
  EXPECT_EQ(pc_peekb(r.cx, uint16_t(r.dx + 2)), 1);
  EXPECT_EQ(pc_peekb(r.cx, uint16_t(r.dx + 6)), 0x04);

  PcConfig mono = pc_config_ega(true, 1);  // EGA information service
  // The reset copies this byte to the data area, so it has to be set before pc_machine_reset.
  mono.ega_info = 0x68;
  pc_machine_reset(mono);
  e = PcRegs{};
  e.ax = 0x1200;
  e.bx = 0x0010;
  pc_int10(e);
  // BH = 1 says monochrome and BL = 1 is the memory code given to the preset.
  EXPECT_EQ(e.bx, 0x0101);
  EXPECT_EQ(pc_peekb(BDA_SEG, BDA_EGA_INFO), 0x68);
  v = PcRegs{};
  v.ax = 0x1A00;
  pc_int10(v);
  EXPECT_EQ(v.ax, 0x1A00);  // an EGA has no display-combination service
}

TEST(BiosVideo, CursorPageAndShapeServices) {
  pc_machine_reset(pc_config_vga());
  PcRegs r;
  r.ax = 0x0200;
  r.bx = 0x0200;  // page 2
  r.dx = 0x0A05;  // row 10, column 5
  pc_int10(r);
  // Each page has two bytes, column first and then row, so page 2 starts at offset 4.
  EXPECT_EQ(pc_peekb(BDA_SEG, BDA_CURSOR_POS + 4), 5);
  EXPECT_EQ(pc_peekb(BDA_SEG, BDA_CURSOR_POS + 5), 10);
  EXPECT_EQ(pc_peekw(BDA_SEG, BDA_CURSOR_POS), 0);  // page 0 untouched

  r = PcRegs{};
  r.ax = 0x0100;
  r.cx = 0x2607;
  pc_int10(r);
  EXPECT_EQ(pc_peekw(BDA_SEG, BDA_CURSOR_SHAPE), 0x2607);

  r = PcRegs{};
  r.ax = 0x0502;
  pc_int10(r);
  EXPECT_EQ(pc_peekb(BDA_SEG, BDA_ACTIVE_PAGE), 2);
  r = PcRegs{};
  r.ax = 0x0F00;
  pc_int10(r);
  EXPECT_EQ(pc_hi(r.bx), 2);

  // The display is the active page, with that page's cursor.
  pc_pokeb(uint16_t(0xB800 + 2 * 0x100), 0, 'X');
  const PcDisplay d = pc_display();
  EXPECT_EQ(d.cells[0], 'X');
  EXPECT_EQ(d.cursor_row, 10);
  EXPECT_EQ(d.cursor_col, 5);
  EXPECT_TRUE(d.cursor_hidden);

  r = PcRegs{};
  r.ax = 0x0508;  // no page 8: nothing changes
  pc_int10(r);
  EXPECT_EQ(pc_peekb(BDA_SEG, BDA_ACTIVE_PAGE), 2);

  r = PcRegs{};
  r.ax = 0x1200;
  r.bx = 0x0034;
  pc_int10(r);
  // AL = 12h reports that the call was accepted, which needs a display code of 7 or more.
  EXPECT_EQ(pc_lo(r.ax), 0x12);
}

// A cursor is a block when its start line is at most half its end line. 0607h gives 6 against 3,
// so it is an underline; 0007h gives 0 against 3, so it is a block. Hiding is judged separately,
// hence 2000h is both.
TEST(BiosVideo, CursorLooks) {
  struct Case {
    uint16_t shape;
    bool hidden, block;
  } cases[] = {{0x0607, false, false}, {0x0B0C, false, false},
               {0x0007, false, true},  {0x000D, false, true},
               {0x2607, true, false},  {0x2000, true, true}};
  pc_machine_reset(pc_config_vga());
  for (const Case& c : cases) {
    pc_pokew(BDA_SEG, BDA_CURSOR_SHAPE, c.shape);
    const PcDisplay d = pc_display();
    EXPECT_EQ(d.cursor_hidden, c.hidden) << std::hex << c.shape;
    EXPECT_EQ(d.cursor_block, c.block) << std::hex << c.shape;
  }
}

TEST(BiosVideo, StatusPortCycle) {
  pc_machine_reset(pc_config_cga());
  int horizontal = 0, vertical = 0, rises = 0;
  uint8_t last = 0;
  for (uint32_t i = 0; i < PC_RETRACE_CYCLE; ++i) {
    const uint8_t s = pc_inp(0x3DA);
    // Vertical retrace reads 09h, which has bit 0 set too, so bit 3 must be tested first.
    if (s & 0x08)
      ++vertical;
    else if (s & 0x01)
      ++horizontal;
    if ((s & 1) && !(last & 1)) ++rises;
    last = s;
    EXPECT_EQ(s & ~0x09, 0);
  }
  EXPECT_EQ(horizontal, int(PC_RETRACE_LINES));
  EXPECT_EQ(vertical, int(PC_RETRACE_VERTICAL_READS));
  // The last line's 01h runs straight into the 09h reads without bit 0 falling, so vertical
  // retrace adds no rise of its own.
  EXPECT_EQ(rises, int(PC_RETRACE_LINES));
  EXPECT_EQ(pc_port_reads(), PC_RETRACE_CYCLE);
  EXPECT_EQ(pc_inp(0x3DA), 0x00);  // the cycle starts over

  pc_port_set_phase(PC_RETRACE_CYCLE - 1);
  EXPECT_EQ(pc_inp(0x3DA), 0x09);
  EXPECT_EQ(pc_inp(0x3DA), 0x00);
  EXPECT_EQ(pc_inp(0x3BA), 0xFF);  // other ports are not counted
  // The full cycle, one read after it and the two after the phase change; setting the phase leaves
  // the counter alone.
  EXPECT_EQ(pc_port_reads(), PC_RETRACE_CYCLE + 3);
}

TEST(BiosVideo, CellsWrittenWithInterruptsOff) {
  pc_machine_reset(pc_config_cga());
  // This must follow the reset, which clears the flag, and precede pc_cli, which takes the
  // snapshot that pc_sti compares with.
  pc_watch_cli_writes(true);
  uint8_t* screen = pc_mem(0xB800, 0);
  screen[0] = 'a';  // interrupts on: not counted
  pc_cli();
  EXPECT_TRUE(pc_interrupts_off());
  screen[2] = 'b';
  // Byte 5 belongs to cell 2 and byte 2 to cell 1, so the two writes count as two cells.
  screen[5] = 0x1F;  // attribute of the next cell
  pc_sti();
  pc_sti();  // a second sti counts nothing
  EXPECT_FALSE(pc_interrupts_off());
  pc_cli();
  // Offset 7000h is 7 * 1000h; the snapshot spans all eight pages, not just the visible one.
  pc_mem(0xB800, 0x7000)[0] = 'c';  // page 7
  pc_sti();
  EXPECT_EQ(pc_cells_written_cli(), 3u);
  EXPECT_EQ(pc_cli_count(), 2u);
}

TEST(BiosVideo, ProcessorClasses) {
  struct Case {
    uint8_t cpu;
    bool high_stick;  // bits 12-15 after loading 0
    bool can_set_7000;
    // Class 0 uses the whole count, and 33 shifts every bit out. The others mask it with 31,
    // leaving 1, so 1 becomes 2.
    uint16_t shift33;
  } cases[] = {{0, true, true, 0},
               {1, true, true, 2},
               {2, false, false, 2},
               {3, false, true, 2}};
  for (const Case& c : cases) {
    PcConfig config = pc_config_vga();
    config.cpu_class = c.cpu;
    pc_machine_reset(config);
    SCOPED_TRACE(int(c.cpu));
    EXPECT_EQ((pc_flags_roundtrip(0) & 0xF000) == 0xF000, c.high_stick);
    // Class 2 clears bits 12 to 15, while class 3 clears only bit 15 and so keeps 7000h.
    EXPECT_EQ((pc_flags_roundtrip(0x7000) & 0x7000) != 0, c.can_set_7000);
    EXPECT_EQ(pc_shift_left(1, 33), c.shift33);
    EXPECT_EQ(pc_shift_left(1, 15), 0x8000);
  }
}

TEST(Memory, SegmentsOverlapAndReachPastOneMegabyte) {
  pc_machine_reset(pc_config_vga());
  pc_pokew(0x1234, 0x0010, 0xBEEF);
  // 1234h * 16 + 10h and 1235h * 16 are both 12350h, so the two far addresses name the same byte.
  EXPECT_EQ(pc_peekw(0x1235, 0x0000), 0xBEEF);
  EXPECT_EQ(pc_peekb(0x1235, 0x0000), 0xEF);
  pc_pokeb(0xFFFF, 0xFFFF, 0x5A);
  EXPECT_EQ(*pc_mem(FarPtr{0xFFFF, 0xFFFF}), 0x5A);
  // FFFF0h + FFFFh = 10FFEFh: the address does not wrap at one megabyte.
  EXPECT_EQ(pc_linear(FarPtr{0xFFFF, 0xFFFF}), 0x10FFEFu);
  pc_machine_reset(pc_config_vga());
  EXPECT_EQ(pc_peekw(0x1235, 0), 0);  // power-on clears memory
}

}  // namespace
