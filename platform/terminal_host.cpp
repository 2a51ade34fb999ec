// The terminal host: raw mode and the alternate screen for the life of the
// program, the emulated display drawn whenever it changes, keys decoded
// from the terminal's escape sequences, and the terminal put back on every
// way out.
//
// Drawing: the main thread draws before every key wait and delay. While
// the program is busy (not at a wait) a presenter thread draws what changed
// every FRAME once the program has been busy for SETTLE, so work that never
// calls the platform (files, the index) still shows its notices. Both draw
// from a copy of screen memory (pc_display_copy) and write to the terminal
// only under the screen lock, so the terminal sees one frame after another.
//
// Signals: SIGTERM, SIGHUP and SIGINT only note themselves (and wake the
// main flow through a self-pipe); the next key wait or delay takes the quit
// path with 128 + the signal number. A second one before that ends the
// process at once, so a program that never waits can still be stopped; but
// not a hangup, which comes twice for one event (from the kernel and from
// the shell), and nothing once the quit path is under way for a signal or
// the end of input: that orderly shutdown writes the index back and must
// not be cut short.
// SIGWINCH repaints; SIGTSTP (and Ctrl-Z) puts the terminal back and stops;
// SIGCONT enters the program's screen again and repaints. Whichever thread
// draws at the time carries these out. The presenter blocks every signal
// that has a handler here, so the handlers run on the main thread. Crash
// signals put the terminal back with async-signal-safe calls only and go on
// to the previous action.
#include "platform/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/host.h"
#include "platform/key_codes.h"
#include "platform/key_decoder.h"
#include "platform/pc_machine.h"
#include "platform/pc_runtime.h"
#include "platform/pc_video.h"
#include "platform/term_render.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int IN = 0;
constexpr int OUT = 1;
constexpr char ENTER_SCREEN[] =
    "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
constexpr char LEAVE_SCREEN[] = "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?7h\x1b[?1049l";
constexpr char LEAVE_SCREEN_LINUX[] = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";

// Keys of the terminal, not of the program.
constexpr int KEY_REPAINT = 12;  // Ctrl-L
constexpr int KEY_SUSPEND = 26;  // Ctrl-Z

// A program back at a wait within SETTLE (a menu redrawn after a key) is
// drawn by the main thread in one piece; longer work is drawn every FRAME.
constexpr auto SETTLE = std::chrono::milliseconds(20);
constexpr auto FRAME = std::chrono::milliseconds(25);

const int TERMINATE_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT};
const int OTHER_SIGNALS[] = {SIGWINCH, SIGCONT, SIGTSTP};
const int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

// Shared with the signal handlers.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> g_up{0};  // the program's screen and modes are in force
std::atomic<int> g_quit_signal{0};
std::atomic<int> g_leaving{0};  // the quit path is under way
std::atomic<int> g_resized{0};
std::atomic<int> g_continued{0};
std::atomic<int> g_suspend{0};
int g_wake[2] = {-1, -1};
struct termios g_saved;
const char* g_leave = LEAVE_SCREEN;
size_t g_leave_length = sizeof LEAVE_SCREEN - 1;
struct sigaction g_previous[NSIG];

// The terminal's output side and the presenter; all of it under lock.
struct Screen {
  std::mutex lock;
  std::condition_variable wake;  // the presenter's
  TermState shown;
  std::vector<uint8_t> copy;  // of screen memory, drawn from
  int rows = 25, cols = 80;
  bool running = false;  // from start until the terminal is given back
  bool notice_shown = false;
  bool output_gone = false;
  std::thread presenter;
  bool at_wait = false;  // the program waits for a key or a delay
  bool stop = false;
  Clock::time_point busy_since, last_frame;
};

Screen& screen() {
  static Screen s;
  return s;
}

// The input side: the main thread's only.
struct Input {
  KeyDecoder keys;
  bool end_of_input = false;
  bool quit_taken = false;
  long long last_input_ms = 0;
};

Input& input() {
  static Input in;
  return in;
}

long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             Clock::now().time_since_epoch())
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

// Signal-safe: only write(2) and tcsetattr(3). A frame that the presenter
// is writing at that moment may still end up after it; the process ends
// right after.
void restore_from_signal() {
  if (!g_up.exchange(0)) return;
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
  int none = 0;  // the first one counts
  g_quit_signal.compare_exchange_strong(none, signo);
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

void on_suspend(int) {
  g_suspend = 1;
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
  return set_modes(raw, TCSANOW);
}

// ---- Under the screen lock ------------------------------------------------

void write_locked(const std::string& bytes) {
  Screen& s = screen();
  if (!s.output_gone && !write_fully(bytes.data(), bytes.size()))
    s.output_gone = true;  // the terminal went away
}

void read_size_locked() {
  Screen& s = screen();
  winsize ws{};
  if (::ioctl(OUT, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    s.rows = ws.ws_row;
    s.cols = ws.ws_col;
  }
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
  if (!g_up) return;
  if (too_small_locked()) {
    if (!s.notice_shown) {
      const PcConfig& c = pc_machine_config();
      write_locked(term_notice(s.shown, s.rows, s.cols, c.rows, c.cols));
      s.notice_shown = true;
    }
    return;
  }
  s.notice_shown = false;
  write_locked(term_render(s.shown, pc_display_copy(s.copy)));
}

// The program's modes and screen, drawn afresh at the next frame. Modes
// that cannot be set (a shell holding the terminal) are tried again at the
// next continue; the picture is drawn all the same.
void enter_screen_locked() {
  (void)enter_raw();
  write_locked(std::string(ENTER_SCREEN, sizeof ENTER_SCREEN - 1));
  g_up = 1;
  read_size_locked();  // it may have changed while we were away
  repaint_locked();
}

// The terminal as it was before the program. The driver refusing to drain:
// the modes are set at once instead; nothing else can be done for it.
void leave_screen_locked() {
  if (!g_up.exchange(0)) return;
  write_locked(std::string(g_leave, g_leave_length));
  if (!set_modes(g_saved, TCSADRAIN)) set_modes(g_saved, TCSANOW);
}

// Stops the process as the shell expects of a suspend; returns once it is
// continued (at once if its process group has no shell to continue it).
// The default action does the stopping, and this thread takes the signal
// itself even when it blocks the others.
void stop_process() {
  struct sigaction stop;
  std::memset(&stop, 0, sizeof stop);
  sigemptyset(&stop.sa_mask);
  stop.sa_handler = SIG_DFL;
  struct sigaction ours;
  if (sigaction(SIGTSTP, &stop, &ours) != 0) return;
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  sigset_t before;
  if (pthread_sigmask(SIG_UNBLOCK, &only, &before) == 0) {
    // Not stopped when it fails: the screen is simply entered again.
    (void)raise(SIGTSTP);
    // Should these fail, a later suspend would stop without giving the
    // terminal back, and its continue would still bring the screen back:
    // nothing better is left to do.
    (void)pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  (void)sigaction(SIGTSTP, &ours, nullptr);
}

// What the signals and the terminal keys asked for since last time.
void take_events_locked() {
  Screen& s = screen();
  if (g_suspend.exchange(0) && g_up) {
    leave_screen_locked();
    stop_process();
    g_continued = 0;  // entered again right here
    if (s.running) enter_screen_locked();
  }
  if (g_continued.exchange(0) && s.running) enter_screen_locked();
  if (g_resized.exchange(0)) {
    read_size_locked();
    repaint_locked();
  }
}

// ---- The presenter ---------------------------------------------------------

void presenter_main() {
  Screen& s = screen();
  std::unique_lock<std::mutex> held(s.lock);
  while (!s.stop) {
    if (s.at_wait) {
      s.wake.wait(held);
      continue;
    }
    const Clock::time_point due =
        std::max(s.busy_since + SETTLE, s.last_frame + FRAME);
    if (s.wake.wait_until(held, due, [&] { return s.stop || s.at_wait; }))
      continue;
    take_events_locked();
    draw_locked();
    s.last_frame = Clock::now();
  }
}

bool start_presenter() {
  sigset_t mine;
  sigemptyset(&mine);
  for (int sig : TERMINATE_SIGNALS) sigaddset(&mine, sig);
  for (int sig : OTHER_SIGNALS) sigaddset(&mine, sig);
  sigset_t before;
  if (pthread_sigmask(SIG_BLOCK, &mine, &before) != 0) return false;
  bool started = true;
  try {
    screen().presenter = std::thread(presenter_main);
  } catch (const std::system_error&) {
    started = false;
  }
  return pthread_sigmask(SIG_SETMASK, &before, nullptr) == 0 && started;
}

void stop_presenter() {
  Screen& s = screen();
  if (!s.presenter.joinable()) return;
  {
    std::lock_guard<std::mutex> held(s.lock);
    s.stop = true;
  }
  s.wake.notify_all();
  s.presenter.join();
}

// The program waits (the main thread draws) or works (the presenter does).
void set_waiting(bool waiting) {
  Screen& s = screen();
  {
    std::lock_guard<std::mutex> held(s.lock);
    if (s.at_wait == waiting) return;
    s.at_wait = waiting;
    if (!waiting) s.busy_since = Clock::now();
  }
  if (!waiting) s.wake.notify_all();
}

// ---- The main thread ------------------------------------------------------

void present() {
  std::lock_guard<std::mutex> held(screen().lock);
  take_events_locked();
  draw_locked();
}

bool too_small() {
  std::lock_guard<std::mutex> held(screen().lock);
  return too_small_locked();
}

// Takes in what has happened: signals noted, input arrived, a lone ESC
// that has waited long enough, the terminal's own keys.
void service() {
  Input& in = input();
  bool decoded = false;  // codes came into the queue
  char drain[64];
  for (;;) {  // empty until EAGAIN
    const ssize_t n = ::read(g_wake[0], drain, sizeof drain);
    if (n > 0 || (n < 0 && errno == EINTR)) continue;
    break;
  }
  if (!in.end_of_input) {
    pollfd p{IN, POLLIN, 0};
    for (;;) {
      const int ready = ::poll(&p, 1, 0);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      if (p.revents & POLLNVAL) {  // no input at all any more
        in.end_of_input = true;
        break;
      }
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) break;
      char buffer[4096];
      const ssize_t n = ::read(IN, buffer, sizeof buffer);
      if (n > 0) {
        keydec_feed(in.keys, buffer, size_t(n));
        in.last_input_ms = now_ms();
        decoded = true;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      in.end_of_input = true;  // closed, or the terminal hung up
      break;
    }
  }
  if (keydec_incomplete(in.keys) &&
      (in.end_of_input || now_ms() - in.last_input_ms >= KEYDEC_ESC_WAIT_MS)) {
    keydec_timeout(in.keys);
    decoded = true;
  }
  // The codes already queued were looked at when they came.
  bool repaint = false;
  if (decoded) {
    if (keydec_take(in.keys, KEY_SUSPEND) > 0) g_suspend = 1;
    repaint = keydec_take(in.keys, KEY_REPAINT) > 0;
  }
  std::lock_guard<std::mutex> held(screen().lock);
  if (repaint) repaint_locked();
  take_events_locked();
}

void take_signal() {
  Input& in = input();
  if (g_quit_signal != 0 && !in.quit_taken) {
    in.quit_taken = true;
    g_leaving = 1;
    set_waiting(false);  // the quit path is work like any other
    pc_quit(128 + g_quit_signal);
  }
}

// Sleeps until input, a signal or timeout_ms (-1: no limit) has passed.
void wait_for_event(int timeout_ms) {
  const Input& in = input();
  if (keydec_incomplete(in.keys)) {
    const long long left = KEYDEC_ESC_WAIT_MS - (now_ms() - in.last_input_ms);
    const int esc = left < 0 ? 0 : int(left);
    if (timeout_ms < 0 || esc < timeout_ms) timeout_ms = esc;
  }
  pollfd p[2] = {{g_wake[0], POLLIN, 0}, {IN, POLLIN, 0}};
  if (::poll(p, in.end_of_input ? 1 : 2, timeout_ms) < 0 && errno != EINTR) {
    // Cannot wait for events (no memory for poll): wait a little instead
    // of spinning.
    const struct timespec pause = {0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
}

// The next key for the program, taken when take. Keys are held while the
// notice hides the picture, so that none acts unseen; a break is not held,
// nor the rest of a key already begun, nor anything once input has ended
// (nobody is left to make the terminal larger).
bool next_key(bool take, int* code) {
  Input& in = input();
  if (in.keys.codes.empty()) return false;
  if (in.keys.scan_next || in.end_of_input || !too_small())
    return !take || keydec_pop(in.keys, code);
  if (!keydec_has_break(in.keys)) return false;
  if (take) {
    keydec_take(in.keys, KEY_CTRL_C);
    *code = KEY_CTRL_C;
  }
  return true;
}

int read_key() {
  const Input& in = input();
  set_waiting(true);
  for (;;) {
    service();
    take_signal();
    int code = 0;
    if (next_key(true, &code)) {
      set_waiting(false);
      return code;
    }
    if (in.end_of_input && !keydec_incomplete(in.keys)) {
      g_leaving = 1;  // the machine quits on it
      set_waiting(false);
      return -1;
    }
    present();
    wait_for_event(-1);
  }
}

bool key_ready() {
  service();
  return next_key(false, nullptr);
}

void delay(unsigned milliseconds) {
  set_waiting(true);
  const long long until = now_ms() + milliseconds;
  for (;;) {
    service();
    take_signal();
    const long long left = until - now_ms();
    if (left <= 0) break;
    present();
    wait_for_event(int(left));
  }
  set_waiting(false);
}

void restore() {
  stop_presenter();
  Screen& s = screen();
  std::lock_guard<std::mutex> held(s.lock);
  s.running = false;
  leave_screen_locked();
}

void show_last_screen() {
  Screen& s = screen();
  std::lock_guard<std::mutex> held(s.lock);
  const PcDisplay d = pc_display();
  // Lines wider than the terminal would wrap into a jumble.
  if (s.cols >= d.cols) write_locked(term_picture(d));
}

PcHost make_host() {
  PcHost h;
  h.read_key = read_key;
  h.key_ready = key_ready;
  h.delay = delay;
  h.present = present;
  h.restore = restore;
  h.show_last_screen = show_last_screen;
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
  sa.sa_handler = on_suspend;
  ok = ok && sigaction(SIGTSTP, &sa, nullptr) == 0;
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
  if (!::isatty(IN) || !::isatty(OUT)) {
    std::fprintf(stderr, "%s: standard input and output must be a terminal\n",
                 program_name);
    std::exit(1);
  }
  if (::tcgetattr(IN, &g_saved) != 0)
    refuse(program_name, "cannot read the terminal settings");
  const char* kind = std::getenv("TERM");
  Screen& s = screen();
  if (kind && std::strncmp(kind, "linux", 5) == 0) {
    g_leave = LEAVE_SCREEN_LINUX;
    g_leave_length = sizeof LEAVE_SCREEN_LINUX - 1;
    s.shown.set_cursor_style = false;  // the Linux console has no DECSCUSR
  }
  if (::pipe(g_wake) != 0) refuse(program_name, "cannot make a pipe");
  for (int fd : g_wake)
    if (!set_flag(fd, F_GETFL, F_SETFL, O_NONBLOCK) ||
        !set_flag(fd, F_GETFD, F_SETFD, FD_CLOEXEC))
      refuse(program_name, "cannot set up a pipe");
  {
    std::lock_guard<std::mutex> held(s.lock);
    read_size_locked();
  }
  pc_machine_reset(pc_config_vga(machine_rows(s.rows)));
  if (!install_signals()) refuse(program_name, "cannot handle signals");
  if (std::atexit(restore) != 0)  // a return from main restores too
    refuse(program_name, "cannot arrange the way out");
  if (!enter_raw()) refuse(program_name, "cannot set the terminal's modes");
  {
    std::lock_guard<std::mutex> held(s.lock);
    s.running = true;
    s.busy_since = Clock::now();
    enter_screen_locked();
  }
  pc_host_install(&terminal_host);
  if (!start_presenter()) {
    restore();
    refuse(program_name, "cannot start drawing");
  }
}
