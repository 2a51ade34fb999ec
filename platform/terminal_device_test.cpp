// The terminal device: the program's screen entered and left again with the
// user's modes exactly as they were, by the way out and by a signal's, on
// xterm and on the Linux console; every byte of a large write arrives.
#include "platform/terminal_device.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

#include "platform/pty_testing.h"

namespace {

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

TEST(TerminalDevice, EntersTheProgramsScreenAndLeavesTheUsersAsItWas) {
  struct Case {
    const char* name;
    bool linux_console;
    void (*leave)();
    const char* leave_bytes;
  };
  const Case cases[] = {
      {"xterm, the way out", false, tty_leave_screen,
       "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?7h\x1b[?1049l"},
      {"xterm, from a signal", false, tty_restore_from_signal,
       "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?7h\x1b[?1049l"},
      {"Linux console, no cursor style", true, tty_leave_screen,
       "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pty pty;
    ASSERT_TRUE(pty.ok());
    const termios users = pty.modes();
    tty_use(pty.terminal, pty.terminal);
    if (c.linux_console) tty_without_cursor_style();
    ASSERT_TRUE(tty_save_modes());
    EXPECT_FALSE(tty_screen_entered());

    tty_enter_screen();
    EXPECT_TRUE(tty_screen_entered());
    EXPECT_EQ(pty.read(), "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m\x1b[H\x1b[2J");
    const termios raw = pty.modes();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_EQ(raw.c_cc[VMIN], 1);

    c.leave();
    EXPECT_FALSE(tty_screen_entered());
    EXPECT_EQ(pty.read(), c.leave_bytes);
    EXPECT_TRUE(same_modes(pty.modes(), users));
    tty_leave_screen();  // once only
    tty_restore_from_signal();
    EXPECT_EQ(pty.read(), "");
  }
}

TEST(TerminalDevice, ModesThatCannotBeReadAreSaid) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  tty_use(pipe_fds[0], pipe_fds[1]);
  EXPECT_FALSE(tty_save_modes());
  int rows = 7, cols = 9;
  EXPECT_FALSE(tty_size(&rows, &cols));
  EXPECT_EQ(rows, 7);
  EXPECT_EQ(cols, 9);
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}

TEST(TerminalDevice, SizeIsTheTerminals) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  tty_use(pty.terminal, pty.terminal);
  pty.resize(40, 100);
  int rows = 0, cols = 0;
  ASSERT_TRUE(tty_size(&rows, &cols));
  EXPECT_EQ(rows, 40);
  EXPECT_EQ(cols, 100);
}

// A terminal slower than the program: the writes come back short or would
// block, and still every byte arrives, in order.
TEST(TerminalDevice, LargeWriteArrivesWhole) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ::fcntl(pipe_fds[1], F_SETFL, ::fcntl(pipe_fds[1], F_GETFL) | O_NONBLOCK);
  tty_use(-1, pipe_fds[1]);
  std::string sent;
  for (int i = 0; sent.size() < 1 << 20; ++i) sent += std::to_string(i) + ' ';
  std::string got;
  std::thread reader([&] {
    char buffer[1000];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
      got.append(buffer, size_t(n));
  });
  tty_write(sent);
  ::close(pipe_fds[1]);
  reader.join();
  ::close(pipe_fds[0]);
  EXPECT_EQ(got.size(), sent.size());
  EXPECT_TRUE(got == sent);
}

}  // namespace
