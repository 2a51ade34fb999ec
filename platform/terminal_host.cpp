// The terminal host: raw mode and the alternate screen for the life of the
// program, the emulated display drawn before every wait, keys decoded from
// the terminal's escape sequences, and the terminal put back on every way
// out.
//
// Signals: SIGTERM, SIGHUP and SIGINT only note themselves (and wake the
// main flow through a self-pipe); the next key wait or delay takes the quit
// path with 128 + the signal number. A second one before that ends the
// process at once, so a program that never waits can still be stopped; but
// not a hangup, which comes twice for one event (from the kernel and from
// the shell), and nothing once the quit path is under way for a signal or
// the end of input: that orderly shutdown writes the index back and must
// not be cut short.
// SIGWINCH repaints; SIGCONT re-enters raw mode. Crash signals put the
// terminal back with async-signal-safe calls only and go on to the
// previous action.
#include "platform/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/host.h"
#include "platform/key_decoder.h"
#include "platform/pc_machine.h"
#include "platform/pc_runtime.h"
#include "platform/pc_video.h"
#include "platform/term_render.h"

namespace {

constexpr int IN = 0;
constexpr int OUT = 1;
constexpr char ENTER_SCREEN[] =
    "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
constexpr char LEAVE_SCREEN[] = "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?7h\x1b[?1049l";
constexpr char LEAVE_SCREEN_LINUX[] = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";

const int TERMINATE_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT};
const int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

// Shared with the signal handlers.
volatile sig_atomic_t g_raw = 0;  // the terminal is in our modes
volatile sig_atomic_t g_quit_signal = 0;
volatile sig_atomic_t g_leaving = 0;  // the quit path is under way
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;
int g_wake[2] = {-1, -1};
struct termios g_saved;
const char* g_leave = LEAVE_SCREEN;
size_t g_leave_length = sizeof LEAVE_SCREEN - 1;
struct sigaction g_previous[NSIG];

struct Terminal {
  KeyDecoder keys;
  TermState shown;
  bool end_of_input = false;
  bool output_gone = false;
  bool quit_taken = false;
  int rows = 25, cols = 80;
  bool notice_shown = false;
  long long last_input_ms = 0;
};

Terminal& term() {
  static Terminal t;
  return t;
}

long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// TCSADRAIN waits for output to drain and a signal can cut that short.
// Signal-safe.
bool set_modes(const struct termios& modes, int when) {
  while (::tcsetattr(IN, when, &modes) != 0)
    if (errno != EINTR) return false;
  return true;
}

// All of it, through short writes and signals; false when the terminal
// is gone. Signal-safe: write(2) and poll(2) only.
bool write_fully(const char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(OUT, data, length);
    if (n > 0) {
      data += n;
      length -= size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{OUT, POLLOUT, 0};
      if (::poll(&p, 1, 100) < 0 && errno != EINTR) return false;
    } else {
      return false;
    }
  }
  return true;
}

void write_all(const char* data, size_t length) {
  Terminal& t = term();
  if (!t.output_gone && !write_fully(data, length)) t.output_gone = true;
}

// Signal-safe: only write(2) and tcsetattr(3).
void restore_from_signal() {
  if (!g_raw) return;
  g_raw = 0;
  write_fully(g_leave, g_leave_length);
  set_modes(g_saved, TCSANOW);
}

void wake_main_flow() {
  const int saved_errno = errno;
  // A full pipe (EAGAIN) already holds a wake-up; one is all it takes.
  const ssize_t n = ::write(g_wake[1], "!", 1);
  (void)n;
  errno = saved_errno;
}

void on_terminate(int signo) {
  if (g_leaving) return;
  if (g_quit_signal != 0 && signo != SIGHUP) {  // asked twice: no more waiting
    restore_from_signal();
    _exit(128 + signo);
  }
  if (g_quit_signal == 0) g_quit_signal = signo;  // the first one counts
  wake_main_flow();
}

void on_resize(int) {
  g_resized = 1;
  wake_main_flow();
}

void on_continue(int) {
  g_continued = 1;
  wake_main_flow();
}

void on_crash(int signo, siginfo_t* info, void*) {
  restore_from_signal();
  // Without the previous action the signal would come straight back here.
  if (sigaction(signo, &g_previous[signo], nullptr) != 0) _exit(128 + signo);
  // A fault repeats when the handler returns; a sent signal must be sent
  // again.
  if (info == nullptr || info->si_code <= 0) raise(signo);
}

bool enter_raw() {
  struct termios raw = g_saved;
  raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                           ICRNL | IXON);
  raw.c_oflag &= ~tcflag_t(OPOST);
  raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (!set_modes(raw, TCSANOW)) return false;
  g_raw = 1;
  return true;
}

void read_size() {
  Terminal& t = term();
  winsize ws{};
  if (::ioctl(OUT, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    t.rows = ws.ws_row;
    t.cols = ws.ws_col;
  }
}

bool too_small() {
  const Terminal& t = term();
  const PcConfig& c = pc_machine_config();
  return t.rows < c.rows || t.cols < c.cols;
}

void present() {
  Terminal& t = term();
  if (!g_raw) return;
  if (too_small()) {
    if (!t.notice_shown) {
      const PcConfig& c = pc_machine_config();
      const std::string out =
          term_notice(t.shown, t.rows, t.cols, c.rows, c.cols);
      write_all(out.data(), out.size());
      t.notice_shown = true;
    }
    return;
  }
  t.notice_shown = false;
  const std::string out = term_render(t.shown, pc_display());
  if (!out.empty()) write_all(out.data(), out.size());
}

// Takes in what has happened: signals noted, input arrived, a lone ESC
// that has waited long enough.
void service() {
  Terminal& t = term();
  char drain[64];
  for (;;) {  // empty until EAGAIN
    const ssize_t n = ::read(g_wake[0], drain, sizeof drain);
    if (n > 0 || (n < 0 && errno == EINTR)) continue;
    break;
  }
  if (g_continued) {
    g_continued = 0;
    if (g_raw) {
      // A shell may have changed the modes while we were stopped. If they
      // cannot be set now, the picture is still drawn and the next
      // continue tries again.
      (void)enter_raw();
      write_all(ENTER_SCREEN, sizeof ENTER_SCREEN - 1);
      term_invalidate(t.shown);
      t.notice_shown = false;
    }
  }
  if (g_resized) {
    g_resized = 0;
    read_size();
    term_invalidate(t.shown);
    t.notice_shown = false;
    present();
  }
  if (!t.end_of_input) {
    pollfd p{IN, POLLIN, 0};
    for (;;) {
      const int ready = ::poll(&p, 1, 0);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      if (p.revents & POLLNVAL) {  // no input at all any more
        t.end_of_input = true;
        break;
      }
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) break;
      char buffer[4096];
      const ssize_t n = ::read(IN, buffer, sizeof buffer);
      if (n > 0) {
        keydec_feed(t.keys, buffer, size_t(n));
        t.last_input_ms = now_ms();
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      t.end_of_input = true;  // closed, or the terminal hung up
      break;
    }
  }
  if (keydec_incomplete(t.keys) &&
      (t.end_of_input || now_ms() - t.last_input_ms >= KEYDEC_ESC_WAIT_MS))
    keydec_timeout(t.keys);
}

void take_signal() {
  Terminal& t = term();
  if (g_quit_signal != 0 && !t.quit_taken) {
    t.quit_taken = true;
    g_leaving = 1;
    pc_quit(128 + g_quit_signal);
  }
}

// Sleeps until input, a signal or timeout_ms (-1: no limit) has passed.
void wait_for_event(int timeout_ms) {
  Terminal& t = term();
  if (keydec_incomplete(t.keys)) {
    const long long left = KEYDEC_ESC_WAIT_MS - (now_ms() - t.last_input_ms);
    const int esc = left < 0 ? 0 : int(left);
    if (timeout_ms < 0 || esc < timeout_ms) timeout_ms = esc;
  }
  pollfd p[2] = {{g_wake[0], POLLIN, 0}, {IN, POLLIN, 0}};
  if (::poll(p, t.end_of_input ? 1 : 2, timeout_ms) < 0 && errno != EINTR) {
    // Cannot wait for events (no memory for poll): wait a little instead
    // of spinning.
    const struct timespec pause = {0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
}

// Keys wait while the picture is not shown; a break never does.
bool key_to_hand_out() {
  const Terminal& t = term();
  if (t.keys.codes.empty()) return false;
  return !too_small() || t.end_of_input || keydec_has_break(t.keys);
}

int read_key() {
  Terminal& t = term();
  for (;;) {
    service();
    take_signal();
    if (key_to_hand_out()) {
      int code = 0;
      keydec_pop(t.keys, &code);
      return code;
    }
    if (t.end_of_input && !keydec_incomplete(t.keys)) {
      g_leaving = 1;  // the machine quits on it
      return -1;
    }
    present();
    wait_for_event(-1);
  }
}

bool key_ready() {
  service();
  return key_to_hand_out();
}

void delay(unsigned milliseconds) {
  const long long until = now_ms() + milliseconds;
  for (;;) {
    service();
    take_signal();
    const long long left = until - now_ms();
    if (left <= 0) return;
    wait_for_event(int(left));
  }
}

void restore() {
  if (!g_raw) return;
  g_raw = 0;
  write_all(g_leave, g_leave_length);
  // The terminal gone or its driver refusing to drain: set the modes at
  // once instead; nothing else can be done for it.
  if (!set_modes(g_saved, TCSADRAIN)) set_modes(g_saved, TCSANOW);
}

PcHost make_host() {
  PcHost h;
  h.read_key = read_key;
  h.key_ready = key_ready;
  h.delay = delay;
  h.present = present;
  h.restore = restore;
  h.shows_screen = true;
  return h;
}

const PcHost terminal_host = make_host();

bool install_signals() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = on_terminate;
  bool ok = true;
  for (int s : TERMINATE_SIGNALS) ok = ok && sigaction(s, &sa, nullptr) == 0;
  sa.sa_handler = on_resize;
  ok = ok && sigaction(SIGWINCH, &sa, nullptr) == 0;
  sa.sa_handler = on_continue;
  ok = ok && sigaction(SIGCONT, &sa, nullptr) == 0;
  struct sigaction crash;
  std::memset(&crash, 0, sizeof crash);
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_SIGINFO | SA_NODEFER;
  crash.sa_sigaction = on_crash;
  for (int s : CRASH_SIGNALS)
    ok = ok && sigaction(s, &crash, &g_previous[s]) == 0;
  return ok;
}

[[noreturn]] void refuse(const char* program_name, const char* what) {
  std::fprintf(stderr, "%s: %s: %s\n", program_name, what,
               std::strerror(errno));
  std::exit(1);
}

bool set_flag(int fd, int get, int set, int flag) {
  const int flags = ::fcntl(fd, get);
  return flags >= 0 && ::fcntl(fd, set, flags | flag) == 0;
}

}  // namespace

void pc_terminal_start(const char* program_name) {
  if (!::isatty(IN) || !::isatty(OUT)) {
    std::fprintf(stderr, "%s: standard input and output must be a terminal\n",
                 program_name);
    std::exit(1);
  }
  if (::tcgetattr(IN, &g_saved) != 0)
    refuse(program_name, "cannot read the terminal settings");
  const char* kind = std::getenv("TERM");
  Terminal& t = term();
  if (kind && std::strncmp(kind, "linux", 5) == 0) {
    g_leave = LEAVE_SCREEN_LINUX;
    g_leave_length = sizeof LEAVE_SCREEN_LINUX - 1;
    t.shown.set_cursor_style = false;  // the Linux console has no DECSCUSR
  }
  if (::pipe(g_wake) != 0) refuse(program_name, "cannot make a pipe");
  for (int fd : g_wake)
    if (!set_flag(fd, F_GETFL, F_SETFL, O_NONBLOCK) ||
        !set_flag(fd, F_GETFD, F_SETFD, FD_CLOEXEC))
      refuse(program_name, "cannot set up a pipe");
  read_size();
  const int rows = t.rows < 25 ? 25 : t.rows > 255 ? 255 : t.rows;
  pc_machine_reset(pc_config_vga(uint8_t(rows)));
  if (!install_signals()) refuse(program_name, "cannot handle signals");
  if (std::atexit(restore) != 0)  // a return from main restores too
    refuse(program_name, "cannot arrange the way out");
  if (!enter_raw()) refuse(program_name, "cannot set the terminal's modes");
  write_all(ENTER_SCREEN, sizeof ENTER_SCREEN - 1);
  pc_host_install(&terminal_host);
}
