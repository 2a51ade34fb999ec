#include "platform/terminal_device.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

namespace {

constexpr char ENTER_SCREEN[] =
    "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
constexpr char LEAVE_SCREEN[] = "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?7h\x1b[?1049l";
constexpr char LEAVE_SCREEN_LINUX[] = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";

// Read by the signal handlers.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> g_up{0};  // the program's screen and modes are in force
int g_in = 0;
int g_out = 1;
struct termios g_saved;
const char* g_leave = LEAVE_SCREEN;
size_t g_leave_length = sizeof LEAVE_SCREEN - 1;
bool g_gone = false;  // a write failed: the terminal went away

// TCSADRAIN waits for output to drain and a signal can cut that short.
// Signal-safe.
bool set_modes(const struct termios& modes, int when) {
  while (::tcsetattr(g_in, when, &modes) != 0)
    if (errno != EINTR) return false;
  return true;
}

// All of it, through short writes and signals; false when the terminal
// is gone. Signal-safe: write(2) and poll(2) only.
bool write_fully(const char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(g_out, data, length);
    if (n > 0) {
      data += n;
      length -= size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{g_out, POLLOUT, 0};
      if (::poll(&p, 1, 100) < 0 && errno != EINTR) return false;
    } else {
      return false;
    }
  }
  return true;
}

void write_locked(const char* data, size_t length) {
  if (!g_gone && !write_fully(data, length)) g_gone = true;
}

}  // namespace

bool tty_save_modes() { return ::tcgetattr(g_in, &g_saved) == 0; }

void tty_without_cursor_style() {
  g_leave = LEAVE_SCREEN_LINUX;
  g_leave_length = sizeof LEAVE_SCREEN_LINUX - 1;
}

bool tty_raw() {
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

void tty_enter_screen() {
  (void)tty_raw();
  write_locked(ENTER_SCREEN, sizeof ENTER_SCREEN - 1);
  g_up = 1;
}

// The driver refusing to drain: the modes are set at once instead; nothing
// else can be done for it.
void tty_leave_screen() {
  if (!g_up.exchange(0)) return;
  write_locked(g_leave, g_leave_length);
  if (!set_modes(g_saved, TCSADRAIN)) set_modes(g_saved, TCSANOW);
}

bool tty_screen_entered() { return g_up != 0; }

// Signal-safe: only write(2) and tcsetattr(3). The process ends right
// after.
void tty_restore_from_signal() {
  if (!g_up.exchange(0)) return;
  write_fully(g_leave, g_leave_length);
  set_modes(g_saved, TCSANOW);
}

void tty_write(const std::string& bytes) {
  write_locked(bytes.data(), bytes.size());
}

bool tty_size(int* rows, int* cols) {
  winsize ws{};
  if (::ioctl(g_out, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0)
    return false;
  *rows = ws.ws_row;
  *cols = ws.ws_col;
  return true;
}

void tty_use(int in, int out) {
  g_in = in;
  g_out = out;
  g_up = 0;
  g_gone = false;
  g_leave = LEAVE_SCREEN;
  g_leave_length = sizeof LEAVE_SCREEN - 1;
}
