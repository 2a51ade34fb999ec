/*
 * Turns the raw bytes of one descriptor into key codes and hands them out from a queue. All state
 * sits in one static Input without a lock: read_once feeds its decoder, and the taking functions
 * draw from the decoder's queue. input_wait only sleeps, so the caller must then read and expire a
 * waiting ESC before asking for keys.
 */
#include "platform/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>

#include "platform/key_codes.h"
#include "platform/key_decoder.h"
#include "platform/terminal_signals.h"

namespace {

struct Input {
  int fd = 0;
  KeyDecoder keys;
  bool end_of_input = false;
  long long last_input_ms = 0;
};

Input& input() {
  static Input in;
  return in;
}

long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

enum class Got { BYTES, NOTHING, ENDED };

// One read of what is there.
Got read_once() {
  Input& in = input();
  pollfd p{in.fd, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return Got::NOTHING;
    if (p.revents & POLLNVAL) return Got::ENDED;  // no input at all any more
    // A hang-up still goes on to read, so bytes sent before it are not lost; the end shows when
    // read gives none.
    if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) return Got::NOTHING;
    char buffer[4096];
    const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n > 0) {
      keydec_feed(in.keys, buffer, size_t(n));
      in.last_input_ms = now_ms();
      return Got::BYTES;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Got::NOTHING;
    return Got::ENDED;  // closed, or the terminal hung up
  }
}

}  // namespace

bool input_read_available() {
  Input& in = input();
  bool decoded = false;
  while (!in.end_of_input) {
    const Got got = read_once();
    if (got == Got::NOTHING) break;
    if (got == Got::ENDED) in.end_of_input = true;
    // Stays true when the end follows bytes within the same call.
    decoded = decoded || got == Got::BYTES;
  }
  return decoded;
}

bool input_expire_escape() {
  Input& in = input();
  if (!keydec_incomplete(in.keys)) return false;
  // After the end no byte can complete the sequence, so the wait is skipped.
  if (!in.end_of_input && now_ms() - in.last_input_ms < KEYDEC_ESC_WAIT_MS)
    return false;
  keydec_timeout(in.keys);
  return true;
}

size_t input_take(int code) { return keydec_take(input().keys, code); }

bool input_next_key(bool take, bool (*picture_hidden)(), int* code) {
  Input& in = input();
  if (in.keys.codes.empty()) return false;
  if (in.keys.scan_next || in.end_of_input || !picture_hidden())
    return take ? keydec_pop(in.keys, code) : keydec_has_key(in.keys);
  if (!keydec_has_break(in.keys)) return false;
  if (take) {
    // Removes every queued break, so several presses while hidden count as one; the other keys
    // keep their places.
    keydec_take(in.keys, KEY_CTRL_C);
    *code = KEY_CTRL_C;
  }
  return true;
}

bool input_ended() {
  const Input& in = input();
  // Codes may still be queued when this is true, so empty the queue first.
  return in.end_of_input && !keydec_incomplete(in.keys);
}

void input_wait(int timeout_ms) {
  const Input& in = input();
  if (keydec_incomplete(in.keys)) {
    const long long left = KEYDEC_ESC_WAIT_MS - (now_ms() - in.last_input_ms);
    const int esc = left < 0 ? 0 : int(left);
    // With 15 ms left for the ESC, a timeout of -1 or 100 becomes 15, while 5 stays 5.
    if (timeout_ms < 0 || esc < timeout_ms) timeout_ms = esc;
  }
  pollfd p[2] = {{signals_wake_fd(), POLLIN, 0}, {in.fd, POLLIN, 0}};
  // An ended descriptor would keep reporting ready and make this spin, so only the wake-up pipe,
  // placed first, is then polled.
  if (::poll(p, in.end_of_input ? 1 : 2, timeout_ms) < 0 && errno != EINTR) {
    // Cannot wait for events (no memory for poll): wait a little instead
    // of spinning.
    const struct timespec pause = {0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
}

void input_use(int fd) {
  Input& in = input();
  in = Input{};
  in.fd = fd;
}
