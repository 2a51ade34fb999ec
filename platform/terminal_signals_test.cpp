// The terminal host's signals, each case in a process of its own (a death
// test's child, or a child of the test's own) so that the handlers and the
// stops stay there: quit signals noted, a second one ending the process
// unless it is a hangup or the quit path is under way, crash signals that
// put the terminal back, and a suspend that stops the whole job.
#include "platform/terminal_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/pty_testing.h"
#include "platform/terminal_device.h"

namespace {

bool woken() {
  pollfd p{signals_wake_fd(), POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}

void start_signals() {
  if (signals_open_wake() != nullptr || !signals_install()) _exit(2);
}

struct QuitCase {
  const char* name;
  int first, second;
  bool under_way;
  int status;  // the second one ends the process with it; 0: it goes on
};

TEST(TerminalSignals, ASecondQuitSignalEndsAtOnceUnlessAHangupOrLeaving) {
  const QuitCase cases[] = {
      {"terminate twice", SIGTERM, SIGTERM, false, 128 + SIGTERM},
      {"interrupt twice", SIGINT, SIGINT, false, 128 + SIGINT},
      {"hangup, then terminate", SIGHUP, SIGTERM, false, 128 + SIGTERM},
      // The kernel's hangup and the shell's, for one closed window.
      {"hangup twice", SIGHUP, SIGHUP, false, 0},
      {"terminate, then hangup", SIGTERM, SIGHUP, false, 0},
      {"terminate twice while leaving", SIGTERM, SIGTERM, true, 0},
  };
  for (const QuitCase& c : cases) {
    SCOPED_TRACE(c.name);
    static const QuitCase* now;
    now = &c;
    EXPECT_EXIT(
        {
          start_signals();
          if (now->under_way) signals_quit_under_way();
          raise(now->first);
          const int noted = now->under_way ? 0 : now->first;
          if (signals_quit_noted() != noted) _exit(3);
          if (!now->under_way && !woken()) _exit(4);
          raise(now->second);
          _exit(signals_quit_noted() == noted ? 0 : 5);
        },
        testing::ExitedWithCode(c.status), "");
  }
}

TEST(TerminalSignals, ResizeContinueAndSuspendAreTakenOnceEach) {
  EXPECT_EXIT(
      {
        start_signals();
        if (signals_take_resize() || signals_take_continue() ||
            signals_take_suspend())
          _exit(3);
        raise(SIGWINCH);
        raise(SIGCONT);
        raise(SIGTSTP);  // noted, not stopped
        if (!woken()) _exit(4);
        signals_drain_wake();
        if (woken()) _exit(5);
        if (!signals_take_resize() || signals_take_resize()) _exit(6);
        if (!signals_take_continue() || signals_take_continue()) _exit(7);
        if (!signals_take_suspend() || signals_take_suspend()) _exit(8);
        signals_ask_suspend();  // Ctrl-Z
        if (!signals_take_suspend()) _exit(9);
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST(TerminalSignals, ACrashPutsTheTerminalBackAndStillKills) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  const termios users = pty.modes();
  static int terminal;
  terminal = pty.terminal;
  EXPECT_EXIT(
      {
        tty_use(terminal, terminal);
        if (!tty_save_modes()) _exit(2);
        start_signals();
        tty_enter_screen();
        raise(SIGSEGV);
        _exit(3);
      },
      // Killed by the signal; a sanitizer's own handler, which comes next,
      // ends with its own status instead.
      [](int status) {
        return WIFSIGNALED(status)
                   ? WTERMSIG(status) == SIGSEGV
                   : WIFEXITED(status) && WEXITSTATUS(status) != 0 &&
                         WEXITSTATUS(status) != 3;
      },
      "");
  const std::string shown = pty.read();
  EXPECT_NE(shown.find("\x1b[?1049l"), std::string::npos) << shown;
  EXPECT_EQ(pty.modes().c_lflag, users.c_lflag);
}

char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)),
                   std::istreambuf_iterator<char>());
  const size_t end = text.rfind(')');
  return end == std::string::npos || end + 2 >= text.size() ? '?'
                                                            : text[end + 2];
}

bool becomes(pid_t pid, char state) {
  for (int i = 0; i < 500; ++i) {
    if (process_state(pid) == state) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// As under `make run`: the program and another process (make) in one
// process group, whose parent (the shell) is outside it. A suspend stops
// both, so that the shell sees its job stop; the continue goes to the
// group, and the program goes on from the suspend.
TEST(TerminalSignals, SuspendStopsTheWholeJob) {
  int pids[2];
  ASSERT_EQ(::pipe(pids), 0);
  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    ::setpgid(0, 0);
    const pid_t other = ::fork();
    if (other == 0) {
      for (;;) ::pause();
    }
    (void)!::write(pids[1], &other, sizeof other);
    start_signals();
    signals_stop_job();
    _exit(signals_take_continue() ? 4 : 7);  // the continue is taken with it
  }
  pid_t other = 0;
  ASSERT_EQ(::read(pids[0], &other, sizeof other), ssize_t(sizeof other));
  int status = 0;
  ASSERT_EQ(::waitpid(program, &status, WUNTRACED), program);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
  EXPECT_TRUE(becomes(other, 'T')) << "the rest of the job goes on";
  ::kill(-program, SIGCONT);
  ASSERT_EQ(::waitpid(program, &status, 0), program);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_TRUE(becomes(other, 'S'));
  ::kill(other, SIGKILL);
  ::close(pids[0]);
  ::close(pids[1]);
}

// A process group that no shell can continue (an orphan, as a program
// started straight in a window of its own): the suspend returns at once.
TEST(TerminalSignals, SuspendWithoutAShellGoesOn) {
  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    ::setsid();
    start_signals();
    signals_stop_job();
    _exit(7);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(program, &status, WUNTRACED), program);
  if (WIFSTOPPED(status)) ::kill(program, SIGKILL);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

}  // namespace
