#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/terminal_device.h"

namespace {

const int TERMINATE_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT};
const int OTHER_SIGNALS[] = {SIGWINCH, SIGCONT, SIGTSTP};
const int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

// Shared with the handlers.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> g_quit_signal{0};
std::atomic<int> g_leaving{0};  // the quit path is under way
std::atomic<int> g_resized{0};
std::atomic<int> g_continued{0};
std::atomic<int> g_suspend{0};
int g_wake[2] = {-1, -1};
struct sigaction g_previous[NSIG];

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
    tty_restore_from_signal();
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
  tty_restore_from_signal();
  // Without the previous action the signal would come straight back here.
  if (sigaction(signo, &g_previous[signo], nullptr) != 0) _exit(128 + signo);
  // A fault repeats when the handler returns; a sent signal must be sent
  // again.
  if (info == nullptr || info->si_code <= 0) raise(signo);
}

bool set_flag(int fd, int get, int set, int flag) {
  const int flags = ::fcntl(fd, get);
  return flags >= 0 && ::fcntl(fd, set, flags | flag) == 0;
}

bool set_action(int signo, void (*handler)(int), struct sigaction* was) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = handler;
  return sigaction(signo, &sa, was) == 0;
}

}  // namespace

const char* signals_open_wake() {
  if (::pipe(g_wake) != 0) return "cannot make a pipe";
  for (int fd : g_wake)
    if (!set_flag(fd, F_GETFL, F_SETFL, O_NONBLOCK) ||
        !set_flag(fd, F_GETFD, F_SETFD, FD_CLOEXEC))
      return "cannot set up a pipe";
  return nullptr;
}

bool signals_install() {
  bool ok = true;
  for (int s : TERMINATE_SIGNALS)
    ok = ok && set_action(s, on_terminate, nullptr);
  ok = ok && set_action(SIGWINCH, on_resize, nullptr);
  ok = ok && set_action(SIGCONT, on_continue, nullptr);
  ok = ok && set_action(SIGTSTP, on_suspend, nullptr);
  struct sigaction crash;
  std::memset(&crash, 0, sizeof crash);
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_SIGINFO | SA_NODEFER;
  crash.sa_sigaction = on_crash;
  for (int s : CRASH_SIGNALS)
    ok = ok && sigaction(s, &crash, &g_previous[s]) == 0;
  return ok;
}

int signals_wake_fd() { return g_wake[0]; }

void signals_drain_wake() {
  char drain[64];
  for (;;) {  // empty until EAGAIN
    const ssize_t n = ::read(g_wake[0], drain, sizeof drain);
    if (n > 0 || (n < 0 && errno == EINTR)) continue;
    break;
  }
}

int signals_quit_noted() { return g_quit_signal; }
void signals_quit_under_way() { g_leaving = 1; }

bool signals_take_resize() { return g_resized.exchange(0) != 0; }
bool signals_take_continue() { return g_continued.exchange(0) != 0; }
bool signals_take_suspend() { return g_suspend.exchange(0) != 0; }
void signals_ask_suspend() { g_suspend = 1; }

bool signals_block_handled(sigset_t* before) {
  sigset_t mine;
  sigemptyset(&mine);
  for (int sig : TERMINATE_SIGNALS) sigaddset(&mine, sig);
  for (int sig : OTHER_SIGNALS) sigaddset(&mine, sig);
  return pthread_sigmask(SIG_BLOCK, &mine, before) == 0;
}

// The rest of the group first, while this process ignores the signal it
// sends them; then this process, by the default action, in this thread
// even when it blocks the signal (the presenter does). Stopped in this
// order, the shell finds the job stopped with the terminal already given
// back.
void signals_stop_job() {
  struct sigaction ours;
  if (sigaction(SIGTSTP, nullptr, &ours) != 0) return;
  if (set_action(SIGTSTP, SIG_IGN, nullptr)) (void)kill(0, SIGTSTP);
  if (set_action(SIGTSTP, SIG_DFL, nullptr)) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, SIGTSTP);
    sigset_t before;
    if (pthread_sigmask(SIG_UNBLOCK, &only, &before) == 0) {
      // Not stopped when it fails: the screen is simply entered again.
      (void)raise(SIGTSTP);
      // Should this fail, a later suspend would stop without giving the
      // terminal back, and its continue would still bring the screen back:
      // nothing better is left to do.
      (void)pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
  }
  (void)sigaction(SIGTSTP, &ours, nullptr);
  g_continued = 0;  // the caller enters the screen again right here
}
