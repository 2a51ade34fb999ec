// The terminal host: the machine's keys, delays and way out on a real
// terminal, from its parts: the terminal device (terminal_device.h), its
// signals (terminal_signals.h), the drawing (terminal_presenter.h) and the
// keys (terminal_input.h).
#include "platform/terminal_host.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"
#include "platform/pc_machine.h"
#include "platform/pc_runtime.h"
#include "platform/terminal_device.h"
#include "platform/terminal_input.h"
#include "platform/terminal_presenter.h"
#include "platform/terminal_signals.h"

namespace {

// Keys of the terminal, not of the program.
constexpr int KEY_REPAINT = 12;  // Ctrl-L
constexpr int KEY_SUSPEND = 26;  // Ctrl-Z

bool g_quit_taken = false;

long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Ctrl-Z and Ctrl-L among the codes just decoded (the codes queued before
// were looked at when they came); true for a repaint.
bool take_terminal_keys() {
  if (input_take(KEY_SUSPEND) > 0) signals_ask_suspend();
  return input_take(KEY_REPAINT) > 0;
}

// Takes in what has happened: signals noted, input arrived, a lone ESC
// that has waited long enough, the terminal's own keys. True when the
// terminal wants drawing again for it.
bool service() {
  signals_drain_wake();
  const bool read = input_read_available();
  const bool expired = input_expire_escape();
  const bool repaint = (read || expired) && take_terminal_keys();
  return presenter_take_events(repaint);
}

// A quit signal noted: the quit path, once.
void take_quit_signal() {
  const int signo = signals_quit_noted();
  if (signo == 0 || g_quit_taken) return;
  g_quit_taken = true;
  signals_quit_under_way();
  presenter_set_waiting(false);  // the quit path is work like any other
  pc_quit(128 + signo);
}

// The machine has drawn before it waits (PcHost.present), and screen
// memory stands still while it does: the waits draw again only for what
// service took in.
int read_key() {
  presenter_set_waiting(true);
  for (;;) {
    const bool draw = service();
    take_quit_signal();
    int code = 0;
    if (input_next_key(true, presenter_too_small, &code)) {
      presenter_set_waiting(false);
      return code;
    }
    if (input_ended()) {
      signals_quit_under_way();  // the machine quits on it
      presenter_set_waiting(false);
      return -1;
    }
    if (draw) presenter_present();
    input_wait(-1);
  }
}

bool key_ready() {
  service();
  return input_next_key(false, presenter_too_small, nullptr);
}

void delay(unsigned milliseconds) {
  presenter_set_waiting(true);
  const long long until = now_ms() + milliseconds;
  for (;;) {
    const bool draw = service();
    take_quit_signal();
    const long long left = until - now_ms();
    if (left <= 0) break;
    if (draw) presenter_present();
    input_wait(int(left));
  }
  presenter_set_waiting(false);
}

void restore() { presenter_restore(); }

PcHost make_host() {
  PcHost h;
  h.read_key = read_key;
  h.key_ready = key_ready;
  h.delay = delay;
  h.present = presenter_present;
  h.beep = presenter_beep;
  h.restore = restore;
  h.show_last_screen = presenter_show_last_screen;
  h.shows_screen = true;
  return h;
}

const PcHost terminal_host = make_host();

[[noreturn]] void refuse(const char* program_name, const char* what) {
  std::fprintf(stderr, "%s: %s: %s\n", program_name, what,
               std::strerror(errno));
  std::exit(1);
}

// 25 rows, or the taller text mode that PC_ROWS asks for (43 or 50) where
// the terminal has that many.
uint8_t machine_rows(int terminal_rows) {
  const char* asked = std::getenv("PC_ROWS");
  const int rows = asked == nullptr                ? 25
                   : std::strcmp(asked, "43") == 0 ? 43
                   : std::strcmp(asked, "50") == 0 ? 50
                                                   : 25;
  return uint8_t(terminal_rows >= rows ? rows : 25);
}

}  // namespace

void pc_terminal_start(const char* program_name) {
  if (!::isatty(0) || !::isatty(1)) {
    std::fprintf(stderr, "%s: standard input and output must be a terminal\n",
                 program_name);
    std::exit(1);
  }
  if (!tty_save_modes())
    refuse(program_name, "cannot read the terminal settings");
  const TermCaps caps = term_caps(
      [](const char* name) -> const char* { return std::getenv(name); });
  if (!caps.cursor_style) tty_without_cursor_style();
  presenter_use_caps(caps);
  if (const char* failed = signals_open_wake()) refuse(program_name, failed);
  pc_machine_reset(pc_config_vga(machine_rows(presenter_read_size())));
  if (!signals_install()) refuse(program_name, "cannot handle signals");
  if (std::atexit(restore) != 0)  // a return from main restores too
    refuse(program_name, "cannot arrange the way out");
  if (!tty_raw()) refuse(program_name, "cannot set the terminal's modes");
  presenter_enter();
  pc_host_install(&terminal_host);
  if (!presenter_start()) {
    restore();
    refuse(program_name, "cannot start drawing");
  }
}
