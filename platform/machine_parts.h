// Internal to the machine: how its parts are powered on and how they reach
// one another. Each part keeps its own state in its .cpp.
#pragma once

#include <cstdint>

#include "platform/key_codes.h"
#include "platform/pc_machine.h"
#include "platform/pc_runtime.h"
#include "platform/pc_test_hooks.h"
#include "platform/pc_video.h"

// memory.cpp
void memory_reset();
// bios_video.cpp: data area, ROM, port, processor after power-on.
void video_reset(const PcConfig& config);
// Segment of display page `page` in the current mode.
uint16_t video_page_segment(uint8_t page);
uint8_t video_cols();
uint8_t video_rows();
// heap.cpp
void heap_reset(const PcConfig& config);
// keyboard.cpp
void keyboard_reset();
// console.cpp
void console_reset();
// printer.cpp
void printer_close();
// console.cpp: Backspace echo of line input: one cell back (to the end of
// the row above at the window's left edge), blanked.
void console_rub_out();
