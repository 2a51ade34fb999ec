// The terminal host as a program meets it, in a child process whose
// standard input and output are a pseudo-terminal: keys as typed with the
// terminal's own keys left out, the bell at line input, a signal at a key
// wait taking the quit path, the end of input quitting.
#include "platform/terminal_host.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/pc_runtime.h"
#include "platform/pty_testing.h"

namespace {

int g_report = -1;  // the child's pipe to the test

void report(const std::string& text) {
  (void)!::write(g_report, text.data(), text.size());
}

void report_quit(int status) { report("quit " + std::to_string(status) + ";"); }

struct Child {
  pid_t pid = -1;
  int from_child = -1;
};

// Runs body in a child on the terminal side of pty, with the host started.
Child start(const Pty& pty, void (*body)()) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::close(pty.master);  // the test's side only
    g_report = fds[1];
    ::dup2(pty.terminal, 0);
    ::dup2(pty.terminal, 1);
    pc_terminal_start("terminal_host_test");
    pc_on_quit(report_quit);
    body();
    pc_exit(0);
  }
  ::close(fds[1]);
  return {pid, fds[0]};
}

// What the child reported, until it ends; and its exit status.
std::string finish(const Child& c, int* status) {
  std::string got;
  char buffer[256];
  for (ssize_t n; (n = ::read(c.from_child, buffer, sizeof buffer)) > 0;)
    got.append(buffer, size_t(n));
  ::close(c.from_child);
  int raw = 0;
  ::waitpid(c.pid, &raw, 0);
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return got;
}

TEST(TerminalHost, KeysAsTypedWithoutTheTerminalsOwn) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.resize(25, 80);
  const Child c = start(pty, [] {
    for (int i = 0; i < 4; ++i) report(std::to_string(pc_getch()) + " ");
  });
  pty.read(50, "\x1b[2J");   // the program's screen is up
  pty.type("a\x0c\x1b[Ab");  // Ctrl-L repaints, an arrow is two codes
  int status = 0;
  EXPECT_EQ(finish(c, &status), "97 0 72 98 ");
  EXPECT_EQ(status, 0);
}

TEST(TerminalHost, LineInputRingsTheTerminalsBell) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.resize(25, 80);
  const Child c = start(pty, [] {
    char line[16];
    pc_read_line(line, 15);
    report(line);
  });
  pty.read(50, "\x1b[2J");
  pty.type(
      "1\xe2\x82\xac"
      "2\r");  // a euro sign between the digits
  const std::string shown = pty.read(50, "\a");
  int status = 0;
  EXPECT_EQ(finish(c, &status), "12");
  EXPECT_NE(shown.find('\a'), std::string::npos);
}

TEST(TerminalHost, SignalAtAKeyWaitAndTheEndOfInputQuit) {
  for (const bool signal : {true, false}) {
    SCOPED_TRACE(signal ? "SIGTERM" : "end of input");
    Pty pty;
    ASSERT_TRUE(pty.ok());
    pty.resize(25, 80);
    const Child c = start(pty, [] { pc_getch(); });
    pty.read(50, "\x1b[2J");
    if (signal) {
      ::kill(c.pid, SIGTERM);
    } else {
      ::close(pty.master);  // the terminal goes away
      pty.master = -1;
    }
    int status = 0;
    EXPECT_EQ(finish(c, &status), signal ? "quit 143;" : "quit 0;");
    EXPECT_EQ(status, signal ? 143 : 0);
  }
}

}  // namespace
