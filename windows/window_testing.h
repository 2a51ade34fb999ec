// Test support for the window library: running a body on the scripted
// machine and taking byte-exact pictures of screen memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/script_host.h"
#include "windows/window.h"

// All the cells of screen memory of page 0 (rows * cols * 2 bytes), also
// while output goes into a memory buffer.
inline std::vector<uint8_t> screen_bytes() {
  const PcDisplay d = pc_display();
  const uint8_t* p = pc_mem(vid_info().page0_segment, 0);
  return std::vector<uint8_t>(p, p + d.rows * d.cols * 2);
}

// Fills the screen with a pattern no window draws, so that any cell left
// wrong after a close shows.
inline void scribble_screen() {
  const PcDisplay d = pc_display();
  uint8_t* p = pc_mem(vid_info().page0_segment, 0);
  for (int i = 0; i < d.rows * d.cols * 2; i += 2) {
    p[i] = uint8_t('a' + (i / 2) % 26);
    p[i + 1] = uint8_t(0x01 + (i / 2) % 0x7E);
  }
}

// Text of screen row row, columns col to col + len - 1.
inline std::string screen_text(int row, int col, int len) {
  std::string out;
  for (int c = col; c < col + len; ++c) out += char(pc_screen_char(row, c));
  return out;
}

// Cells (character and attribute) of a screen rectangle of page 0.
inline std::vector<uint8_t> screen_rect(int row, int col, int rows, int cols) {
  std::vector<uint8_t> out;
  for (int r = row; r < row + rows; ++r)
    for (int c = col; c < col + cols; ++c) {
      out.push_back(pc_screen_char(r, c));
      out.push_back(pc_screen_attr(r, c));
    }
  return out;
}

// Starts the machine with config and the window system on a light grey
// screen, as the programs do.
inline void start_windows(const PcConfig& config = pc_config_vga()) {
  pc_script_start(config, "");
  win_init(0x70, 1, 0);
}
