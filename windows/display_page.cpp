// Display pages: each page that may be used keeps its own window stack,
// saved while another page is the output page and taken up again when the
// program comes back to it.
#include <algorithm>

#include "windows/cursor.h"
#include "windows/fatal.h"
#include "windows/window_stack.h"
#include "windows/window_state.h"

// A multitasking environment that gives the program a buffer of its own
// for the screen answers service FEh with another address; only then is a
// second page safe to use.
int page_detect_count() {
  const VideoInfo& v = win_sys().video;
  PcRegs r;
  r.ax = 0xFE00;
  r.es = v.video_segment;
  r.di = 0;
  pc_int10(r);
  if (r.es == v.video_segment && r.di == 0) return 0;
  return std::min<int>(v.max_page, 1);
}

uint16_t page_segment(int page) {
  const uint16_t paragraphs = pc_peekw(BDA_SEG, BDA_PAGE_SIZE) / 16;
  return uint16_t(win_sys().video.page0_segment + page * paragraphs);
}

void page_save_state(int page) {
  WindowSystem& s = win_sys();
  s.pages[page] = static_cast<const PageState&>(s);
}

void page_load_state(int page) {
  WindowSystem& s = win_sys();
  static_cast<PageState&>(s) = s.pages[page];
  s.active = s.current_window.screen;
}

int page_count() { return win_sys().page_count; }

void page_select(int page) {
  WindowSystem& s = win_sys();
  if (page < 0 || page > s.page_count) win_fatal(FATAL_NO_PAGE);
  if (page == s.video.page) return;
  s.current_window.screen = s.active;
  page_save_state(s.video.page);
  s.video.page = uint8_t(page);
  page_load_state(page);
  win_activate();
}

void page_show(int page) {
  WindowSystem& s = win_sys();
  if (page < 0 || page > s.page_count) return;
  if (page == s.video.page && pc_peekb(BDA_SEG, BDA_ACTIVE_PAGE) == page)
    return;
  page_display(page);
  page_select(page);
}
