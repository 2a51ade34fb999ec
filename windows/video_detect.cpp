// Display detection: which adapter, which memory, whether it snows, how many
// pages may be used, the start-up cursor and the processor class.
#include <cstring>

#include "windows/window_state.h"

namespace {

constexpr uint16_t ROM_SEG = 0xF000;
constexpr uint16_t ROM_MODEL = 0xFFFE;
constexpr uint16_t ROM_TEXT = 0x800C;

// Adapter, page limit and snow from the BIOS services the machine answers.
void detect_adapter(VideoInfo& v) {
  if (v.model == 0xF9) {  // PC Convertible
    PcRegs r;
    r.ax = 0x1500;
    pc_int10(r);
    if (pc_peekw(r.es, r.di) == 0x5140) {  // the LCD
      v.snow = 0;
      if (v.adapter == 1) v.max_page = 3;
    }
    return;
  }

  PcRegs r;
  r.ax = 0x3000;
  r.cx = 0;
  r.dx = 0;
  pc_int10(r);
  if ((r.cx != 0 || r.dx != 0) && pc_peekb(r.cx, uint16_t(r.dx + 2)) != 0xFF) {
    const uint8_t kind = pc_peekb(r.cx, uint16_t(r.dx + 2));
    if (v.adapter == 1) return;
    if (kind == 0) {
      v.max_page = 0;
      v.snow = 0;
    } else if (pc_peekb(r.cx, uint16_t(r.dx + 6)) & 0x04) {
      v.snow = 0;
    } else {
      v.max_page = 0;
      v.snow = 0;
    }
    return;
  }

  PcRegs vga;
  vga.ax = 0x1A00;
  pc_int10(vga);
  if (pc_lo(vga.ax) == 0x1A) {
    v.adapter = pc_lo(vga.bx);
    if (v.adapter >= 7) {
      PcRegs emu;
      emu.ax = 0x1200;  // cursor emulation on
      emu.bx = 0x0034;
      pc_int10(emu);
      v.max_page = 7;
      v.snow = 0;
    }
    return;
  }

  PcRegs ega;
  ega.ax = 0x1200;
  ega.bx = 0x0010;
  pc_int10(ega);
  if (pc_lo(ega.bx) == 0x10) return;                   // no EGA either
  if (pc_peekb(BDA_SEG, BDA_EGA_INFO) & 0x08) return;  // EGA not active
  v.adapter = pc_hi(ega.bx) ? 5 : 4;
  v.max_page = (pc_lo(ega.bx) == 0 && v.mode >= 2) ? 3 : 7;
  v.snow = 0;
}

uint8_t detect_cpu_class() {
  if ((pc_flags_roundtrip(0x0000) & 0xF000) == 0xF000)
    return pc_shift_left(1, 33) == 0 ? 0 : 1;
  if ((pc_flags_roundtrip(0x7000) & 0x7000) == 0) return 2;
  return 3;
}

}  // namespace

void vid_detect() {
  WindowSystem& s = win_sys();
  VideoInfo& v = s.video;

  PcRegs r;
  r.ax = 0x0F00;
  pc_int10(r);
  v.mode = pc_lo(r.ax) & 0x7F;
  const uint8_t cols = pc_hi(r.ax);
  v.page = pc_hi(r.bx);
  v.model = pc_peekb(ROM_SEG, ROM_MODEL);

  if (v.mode == 7) {
    v.adapter = 1;
    v.video_segment = 0xB000;
    v.max_page = 0;
    v.snow = 0;
  } else {
    v.adapter = 2;
    v.video_segment = 0xB800;
    v.max_page = v.mode <= 1 ? 7 : 3;
    v.snow = v.model == 0xFD ? 0 : 1;  // the PCjr does not snow
  }
  v.page0_segment = v.video_segment;

  detect_adapter(v);

  ScreenContext& ctx = s.active;
  ctx.buffer = FarPtr{v.video_segment, 0};
  ctx.out_pos = 0;
  ctx.snow = v.snow;
  ctx.cols = cols;
  ctx.rows =
      v.adapter >= 4 ? uint8_t(pc_peekb(BDA_SEG, BDA_ROWS_MINUS_ONE) + 1) : 25;
  ctx.size = uint16_t(ctx.rows * ctx.cols * 2);

  v.normal_cursor = pc_peekw(BDA_SEG, BDA_CURSOR_SHAPE);
  if (v.adapter == 1 && pc_lo(v.normal_cursor) < 12) v.normal_cursor = 0x0B0C;
  v.underline_cursor = v.mode == 7 ? 0x0B0C : 0x0607;
  if (v.adapter == 4 || v.adapter == 5) {
    uint8_t info = pc_peekb(BDA_SEG, BDA_EGA_INFO);
    if (ctx.rows == 25) {
      info &= uint8_t(~0x01);
    } else {
      info |= 0x01;
      const uint8_t height = pc_peekb(BDA_SEG, BDA_CHAR_HEIGHT);
      v.underline_cursor = uint16_t(uint8_t(height - 2) << 8);
    }
    pc_pokeb(BDA_SEG, BDA_EGA_INFO, info);
  }

  v.cpu_class = detect_cpu_class();
}

void vid_check_machine() {
  WindowSystem& s = win_sys();
  if (s.video.snow != 1) return;
  static const char zds[] = "ZDS CORP";
  for (size_t i = 0; i <= std::strlen(zds); ++i)
    if (pc_peekb(ROM_SEG, uint16_t(ROM_TEXT + i)) != uint8_t(zds[i])) return;
  s.video.snow = 0;
  s.active.snow = 0;
}
