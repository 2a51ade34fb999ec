// The fatal error box. It opens nested inside the base window so that it
// needs neither a stack slot nor a save buffer, and cannot fail in turn.
#include "windows/fatal.h"

#include <cstdio>
#include <string>

#include "platform/pc_runtime.h"
#include "windows/cursor.h"
#include "windows/screen_access.h"

namespace {

void (*fatal_hook)() = nullptr;

const char* first_line(int8_t code) {
  switch (code) {
    case FATAL_HEAP: return "Not enough Heap space!";
    case FATAL_TOO_MANY: return "Too many Windows!";
    case FATAL_TOO_MANY_VIRTUAL: return "Too many Virtual Windows!";
    case FATAL_PERM_ORDER: return "Perm window out of order!";
    case FATAL_NO_WINDOW: return "No window to remove!";
    case FATAL_NO_HIDDEN: return "Hidden window not found!";
    case FATAL_NO_VIRTUAL: return "Virtual screen not found!";
    case FATAL_NO_PAGE: return "Video page not available!";
    case 10: return "A Submenu could not fit!";
    default: return "";
  }
}

}  // namespace

void win_fatal(int8_t code) {
  char second[64] = "";
  if (code == FATAL_HEAP)
    std::snprintf(second, sizeof second, "core=%u/farcore=%lu",
                  unsigned(pc_near_free_bytes()),
                  static_cast<unsigned long>(pc_far_free_bytes()));
  const char* first = first_line(code);
  static const char halted[] = "Program halted.";

  WindowSystem& s = win_sys();
  if (s.started) {
    s.count = 0;
    s.current = 0;
    s.current_window = s.slots[0];
    s.active = s.current_window.screen;

    s.video.page = 0;
    s.active.buffer = FarPtr{s.video.page0_segment, 0};
    PcRegs r;
    r.ax = 0x0500;
    pc_int10(r);

    s.pending_options = WIN_NESTED;
    win_open_unchecked(0, 0, 5, 42, 0x70, 0xF0, 2, 6);
    win_print_centered(1, first);
    win_print_centered(2, second);
    win_print_centered(3, halted);

    cursor_set_shape(s.video.normal_cursor);
  }

  const std::string message =
      std::string(first) + "\n" + second + "\n" + halted + "\n";
  pc_exit_message(message.c_str());
  // Once only: a hook that fails in turn ends the program on its own.
  if (void (*hook)() = fatal_hook) {
    fatal_hook = nullptr;
    hook();
  }
  pc_exit(1);
}

void win_set_fatal_hook(void (*hook)()) { fatal_hook = hook; }
