#include "platform/terminal_presenter.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/pc_machine.h"
#include "platform/term_render.h"
#include "platform/terminal_device.h"
#include "platform/terminal_signals.h"

namespace {

using Clock = std::chrono::steady_clock;

// A program back at a wait within SETTLE (a menu redrawn after a key) is
// drawn by the main thread in one piece; longer work is drawn every FRAME.
constexpr auto SETTLE = std::chrono::milliseconds(20);
constexpr auto FRAME = std::chrono::milliseconds(25);

// The terminal's output side and the presenter; all of it under lock.
struct Screen {
  std::mutex lock;
  std::condition_variable wake;  // the presenter's
  TermState shown;
  std::vector<uint8_t> copy;  // of screen memory, drawn from
  int rows = 25, cols = 80;
  // From start until the terminal is given back; the presenter ends with it.
  bool running = false;
  bool notice_shown = false;
  std::thread presenter;
  bool at_wait = false;  // the program waits for a key or a delay
  Clock::time_point busy_since, last_frame;
};

Screen& screen() {
  static Screen s;
  return s;
}

// ---- Under the screen lock ------------------------------------------------

void read_size_locked() {
  Screen& s = screen();
  tty_size(&s.rows, &s.cols);
}

bool too_small_locked() {
  const Screen& s = screen();
  const PcConfig& c = pc_machine_config();
  return s.rows < c.rows || s.cols < c.cols;
}

// Everything drawn afresh at the next frame, the notice too.
void repaint_locked() {
  Screen& s = screen();
  term_invalidate(s.shown);
  s.notice_shown = false;
}

void draw_locked() {
  Screen& s = screen();
  if (!tty_screen_entered()) return;
  if (too_small_locked()) {
    if (!s.notice_shown) {
      const PcConfig& c = pc_machine_config();
      tty_write(term_notice(s.shown, s.rows, s.cols, c.rows, c.cols));
      s.notice_shown = true;
    }
    return;
  }
  s.notice_shown = false;
  tty_write(term_render(s.shown, pc_display_copy(s.copy)));
}

// A terminal smaller than the machine's screen is asked to grow; one that
// takes the request sends a resize, which brings the picture. Only on
// entering: a window the user has just made smaller stays so.
void ask_to_grow_locked() {
  const Screen& s = screen();
  const PcConfig& c = pc_machine_config();
  if (!too_small_locked()) return;
  tty_write(term_grow_request(std::max<int>(s.rows, c.rows),
                              std::max<int>(s.cols, c.cols)));
}

// The program's modes and screen, drawn afresh at the next frame. Modes
// that cannot be set (a shell holding the terminal) are tried again at the
// next continue; the picture is drawn all the same.
void enter_screen_locked() {
  tty_enter_screen();
  read_size_locked();  // it may have changed while we were away
  ask_to_grow_locked();
  repaint_locked();
}

// True when a signal asked for anything.
bool take_events_locked() {
  Screen& s = screen();
  const bool suspend = signals_take_suspend();
  if (suspend && tty_screen_entered()) {
    tty_leave_screen();
    signals_stop_job();
    if (s.running) enter_screen_locked();
  }
  const bool resumed = signals_take_continue();
  if (resumed && s.running) enter_screen_locked();
  const bool resized = signals_take_resize();
  if (resized) {
    read_size_locked();
    repaint_locked();
  }
  return suspend || resumed || resized;
}

// ---- The presenter ---------------------------------------------------------

void presenter_main() {
  Screen& s = screen();
  std::unique_lock<std::mutex> held(s.lock);
  while (s.running) {
    if (s.at_wait) {
      s.wake.wait(held);
      continue;
    }
    const Clock::time_point due =
        std::max(s.busy_since + SETTLE, s.last_frame + FRAME);
    if (s.wake.wait_until(held, due, [&] { return !s.running || s.at_wait; }))
      continue;
    take_events_locked();
    draw_locked();
    s.last_frame = Clock::now();
  }
}

}  // namespace

void presenter_use_caps(const TermCaps& caps) {
  std::lock_guard<std::mutex> held(screen().lock);
  screen().shown.caps = caps;
}

int presenter_read_size() {
  std::lock_guard<std::mutex> held(screen().lock);
  read_size_locked();
  return screen().rows;
}

void presenter_enter() {
  Screen& s = screen();
  std::lock_guard<std::mutex> held(s.lock);
  s.running = true;
  s.busy_since = Clock::now();
  enter_screen_locked();
}

bool presenter_start() {
  Screen& s = screen();
  sigset_t before;
  if (!signals_block_handled(&before)) return false;
  bool started = true;
  try {
    s.presenter = std::thread(presenter_main);
  } catch (const std::system_error&) {
    started = false;
  }
  return pthread_sigmask(SIG_SETMASK, &before, nullptr) == 0 && started;
}

void presenter_set_waiting(bool waiting) {
  Screen& s = screen();
  {
    std::lock_guard<std::mutex> held(s.lock);
    if (s.at_wait == waiting) return;
    s.at_wait = waiting;
    if (!waiting) s.busy_since = Clock::now();
  }
  if (!waiting) s.wake.notify_all();
}

void presenter_present() {
  std::lock_guard<std::mutex> held(screen().lock);
  take_events_locked();
  draw_locked();
}

bool presenter_take_events(bool repaint) {
  std::lock_guard<std::mutex> held(screen().lock);
  if (repaint) repaint_locked();
  return take_events_locked() || repaint;
}

void presenter_beep() {
  std::lock_guard<std::mutex> held(screen().lock);
  if (tty_screen_entered()) tty_write("\a");
}

bool presenter_too_small() {
  std::lock_guard<std::mutex> held(screen().lock);
  return too_small_locked();
}

void presenter_restore() {
  Screen& s = screen();
  {
    std::lock_guard<std::mutex> held(s.lock);
    s.running = false;
  }
  s.wake.notify_all();
  if (s.presenter.joinable()) s.presenter.join();
  std::lock_guard<std::mutex> held(s.lock);
  tty_leave_screen();
}

void presenter_show_last_screen() {
  Screen& s = screen();
  std::lock_guard<std::mutex> held(s.lock);
  const PcDisplay d = pc_display();
  // Lines wider than the terminal would wrap into a jumble.
  if (s.cols >= d.cols) tty_write(term_picture(d));
}
