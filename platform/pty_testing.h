// Tests of the terminal host's parts: a pseudo-terminal to stand in for the
// user's terminal. The part under test gets the terminal side; the test
// reads what it wrote from the other side and sets its size there.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

struct Pty {
  int master = -1;
  int terminal = -1;  // what the host sees

  Pty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
    terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    if (terminal >= 0) ::close(terminal);
    if (master >= 0) ::close(master);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool ok() const { return master >= 0 && terminal >= 0; }

  void resize(int rows, int cols) const {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master, TIOCSWINSZ, &ws);
  }

  // What the host wrote, read until it has been quiet for quiet_ms or
  // until wanted has come (at most 5 seconds in all).
  std::string read(int quiet_ms = 50, const std::string& wanted = "") const {
    std::string got;
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      if (!wanted.empty() && got.find(wanted) != std::string::npos) break;
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, wanted.empty() ? quiet_ms : 100) <= 0) {
        if (wanted.empty()) break;
        continue;
      }
      char buffer[4096];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, size_t(n));
    }
    return got;
  }

  // Types bytes, as the user at the terminal would.
  void type(const std::string& bytes) const {
    (void)!::write(master, bytes.data(), bytes.size());
  }

  termios modes() const {
    termios t{};
    ::tcgetattr(terminal, &t);
    return t;
  }
};
