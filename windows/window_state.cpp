/*
 * win_sys() hands out the record itself, writable; the accessors below it return const references
 * that follow later window changes.
 */
#include "windows/window_state.h"

namespace {
WindowSystem state;
}  // namespace

uint8_t shadow_char = 0x20;
uint8_t shadow_attr = 0x00;
uint8_t title_margin = 1;

WindowSystem& win_sys() { return state; }

const VideoInfo& vid_info() { return state.video; }
const ScreenContext& scr_active() { return state.active; }
const WindowRecord& win_current() { return state.current_window; }
int win_count() { return state.count; }
