#include <gtest/gtest.h>

#include "windows/window.h"
#include "windows/window_testing.h"

namespace {

struct DetectCase {
  const char* name;
  PcConfig config;
  uint8_t adapter, max_page, snow, rows;
  uint16_t segment, normal_cursor, underline_cursor;
};

PcConfig with_table30(PcConfig c, uint8_t byte2, uint8_t byte6) {
  c.table30_present = true;
  c.table30_byte2 = byte2;
  c.table30_byte6 = byte6;
  return c;
}

PcConfig ega_inactive() {
  PcConfig c = pc_config_ega(false, 3);
  c.ega_info |= 0x08;
  return c;
}

PcConfig mda_with_cursor(uint16_t shape) {
  PcConfig c = pc_config_mda();
  c.cursor_shape = shape;
  return c;
}

// A Convertible answers no other display service: a VGA code must not be
// taken from it.
PcConfig convertible(uint8_t mode, uint16_t display) {
  PcConfig c = pc_config_convertible_lcd();
  c.mode = mode;
  c.convertible_display = display;
  c.display_code = 8;
  c.table30_present = true;
  c.table30_byte2 = 0;
  return c;
}

PcConfig vga_on_a_cga_display() {
  PcConfig c = pc_config_cga();
  c.display_code = 2;
  return c;
}

class VidDetect : public ::testing::TestWithParam<DetectCase> {};

TEST_P(VidDetect, FindsTheDisplay) {
  const DetectCase& c = GetParam();
  pc_script_start(c.config, "");
  vid_detect();
  const VideoInfo& v = vid_info();
  EXPECT_EQ(v.adapter, c.adapter);
  EXPECT_EQ(v.max_page, c.max_page);
  EXPECT_EQ(v.snow, c.snow);
  EXPECT_EQ(v.video_segment, c.segment);
  EXPECT_EQ(v.page0_segment, c.segment);
  EXPECT_EQ(v.normal_cursor, c.normal_cursor);
  EXPECT_EQ(v.underline_cursor, c.underline_cursor);
  EXPECT_EQ(v.mode, c.config.mode & 0x7F);
  EXPECT_EQ(v.model, c.config.model);
  const ScreenContext& s = scr_active();
  EXPECT_EQ(s.rows, c.rows);
  EXPECT_EQ(s.cols, c.config.cols);
  EXPECT_EQ(s.size, c.rows * c.config.cols * 2);
  EXPECT_EQ(s.snow, c.snow);
  EXPECT_EQ(s.buffer.seg, c.segment);
  EXPECT_EQ(s.buffer.off, 0);
  EXPECT_EQ(s.out_pos, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Presets, VidDetect,
    ::testing::Values(
        DetectCase{"Vga", pc_config_vga(), 8, 7, 0, 25, 0xB800, 0x0607, 0x0607},
        DetectCase{"Vga50", pc_config_vga(50), 8, 7, 0, 50, 0xB800, 0x0607,
                   0x0607},
        DetectCase{"Cga", pc_config_cga(), 2, 3, 1, 25, 0xB800, 0x0607, 0x0607},
        DetectCase{"Mda", pc_config_mda(), 1, 0, 0, 25, 0xB000, 0x0B0C, 0x0B0C},
        DetectCase{"MdaShapeKept", mda_with_cursor(0x0C0D), 1, 0, 0, 25, 0xB000,
                   0x0C0D, 0x0B0C},
        DetectCase{"Pcjr", pc_config_pcjr(), 2, 3, 0, 25, 0xB800, 0x0607,
                   0x0607},
        DetectCase{"ConvertibleLcd", pc_config_convertible_lcd(), 2, 3, 0, 25,
                   0xB800, 0x0607, 0x0607},
        DetectCase{"EgaColour", pc_config_ega(false, 3), 4, 7, 0, 25, 0xB800,
                   0x0607, 0x0607},
        DetectCase{"EgaColour64K", pc_config_ega(false, 0), 4, 3, 0, 25, 0xB800,
                   0x0607, 0x0607},
        DetectCase{"EgaMono", pc_config_ega(true, 3), 5, 7, 0, 25, 0xB000,
                   0x0B0C, 0x0B0C},
        // 128 KB: the page limit of 64 KB is not taken.
        DetectCase{"EgaMono128K", pc_config_ega(true, 1), 5, 7, 0, 25, 0xB000,
                   0x0B0C, 0x0B0C},
        // 8-line characters: underline from line 8 - 2.
        DetectCase{"EgaColour43", pc_config_ega(false, 3, 43), 4, 7, 0, 43,
                   0xB800, 0x0607, 0x0600},
        DetectCase{"EgaNotActive", ega_inactive(), 2, 3, 1, 25, 0xB800, 0x0607,
                   0x0607},
        DetectCase{"Zds", pc_config_zds(), 2, 3, 1, 25, 0xB800, 0x0607, 0x0607},
        DetectCase{"VgaBiosCgaDisplay", vga_on_a_cga_display(), 2, 3, 1, 25,
                   0xB800, 0x0607, 0x0607},
        DetectCase{"Table30Zero", with_table30(pc_config_cga(), 0, 0), 2, 0, 0,
                   25, 0xB800, 0x0607, 0x0607},
        DetectCase{"Table30Bit2", with_table30(pc_config_cga(), 1, 0x04), 2, 3,
                   0, 25, 0xB800, 0x0607, 0x0607},
        DetectCase{"Table30NoBit2", with_table30(pc_config_cga(), 1, 0x00), 2,
                   0, 0, 25, 0xB800, 0x0607, 0x0607},
        DetectCase{"Table30Mono", with_table30(pc_config_mda(), 0, 0), 1, 0, 0,
                   25, 0xB000, 0x0B0C, 0x0B0C},
        DetectCase{"ConvertibleCrt", convertible(3, 0x0000), 2, 3, 1, 25,
                   0xB800, 0x0607, 0x0607},
        DetectCase{"ConvertibleLcdMono", convertible(7, 0x5140), 1, 3, 0, 25,
                   0xB000, 0x0B0C, 0x0B0C},
        // Service 30h answers first: the VGA code and its rows are not used.
        DetectCase{"Table30BeforeVga", with_table30(pc_config_vga(43), 1, 0x04),
                   2, 3, 0, 25, 0xB800, 0x0607, 0x0607},
        DetectCase{"Table30Unused", with_table30(pc_config_cga(), 0xFF, 0), 2,
                   3, 1, 25, 0xB800, 0x0607, 0x0607}),
    [](const ::testing::TestParamInfo<DetectCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(VidDetect, GraphicsModesZeroAndOneHaveEightPages) {
  for (uint8_t mode : {uint8_t{0}, uint8_t{1}}) {
    PcConfig c = pc_config_cga();
    c.mode = mode;
    c.cols = 40;
    pc_script_start(c, "");
    vid_detect();
    EXPECT_EQ(vid_info().max_page, 7) << int(mode);
    EXPECT_EQ(scr_active().size, 25 * 40 * 2);
  }
}

TEST(VidDetect, EgaRowsDecideTheCursorEmulationBit) {
  struct Case {
    uint8_t rows;
    uint8_t info_bit0;
  };
  for (const Case& c : {Case{25, 0}, Case{43, 1}}) {
    PcConfig config = pc_config_ega(false, 3, c.rows);
    config.ega_info = uint8_t((config.ega_info & ~0x01) | (c.info_bit0 ^ 1));
    pc_script_start(config, "");
    vid_detect();
    EXPECT_EQ(pc_peekb(BDA_SEG, BDA_EGA_INFO) & 0x01, c.info_bit0)
        << int(c.rows);
  }
}

TEST(VidDetect, ProcessorClass) {
  for (uint8_t cls = 0; cls <= 3; ++cls) {
    PcConfig c = pc_config_vga();
    c.cpu_class = cls;
    pc_script_start(c, "");
    vid_detect();
    EXPECT_EQ(vid_info().cpu_class, cls);
  }
}

TEST(WinInit, ZdsMachineDoesNotSnow) {
  struct Case {
    PcConfig config;
    uint8_t snow;
  };
  PcConfig zds_lookalike = pc_config_cga();
  zds_lookalike.rom_text = "ZDS CORPORATION";
  for (const Case& c : {Case{pc_config_zds(), 0}, Case{pc_config_cga(), 1},
                        Case{zds_lookalike, 1}}) {
    pc_script_start(c.config, "");
    win_init(0x70, 1, 0);
    EXPECT_EQ(vid_info().snow, c.snow) << c.config.rom_text;
    EXPECT_EQ(scr_active().snow, c.snow) << c.config.rom_text;
  }
}

}  // namespace
