/*
 * Gathers report text in a 64 KB buffer and passes it to the system in large writes. One static
 * object holds the state: open resets it, writes fill it, and flush empties it. The first failed
 * write sets a flag that drops later bytes until close returns false.
 */
#include "reports/report_text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t BUFFER_BYTES = 64 * 1024;

struct TextFile {
  int fd = -1;
  bool failed = false;
  size_t used = 0;
  char buffer[BUFFER_BYTES];
};
TextFile text_file;
int failing_write = 0;  // tests: counts down to the write that fails

// With failing_write at 2, the first call writes normally and the second fails; the count then
// rests at 0 and later calls go through.
ssize_t system_write(int fd, const char* bytes, size_t count) {
  if (failing_write > 0 && --failing_write == 0) {
    errno = ENOSPC;
    return -1;
  }
  return write(fd, bytes, count);
}

bool write_all(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t n = system_write(fd, bytes, count);
    // A short write is no failure: the loop moves past the bytes taken and sends the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= size_t(n);
  }
  return true;
}

void flush() {
  TextFile& f = text_file;
  if (!f.failed && f.used > 0 && !write_all(f.fd, f.buffer, f.used))
    f.failed = true;
  f.used = 0;
}

}  // namespace

bool report_text_file_open(const char* name) {
  TextFile& f = text_file;
  if (f.fd >= 0) report_text_file_close();
  int fd;
  do fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  f.fd = fd;
  f.failed = false;
  f.used = 0;
  return true;
}

void report_text_file_write(const char* bytes, size_t count) {
  TextFile& f = text_file;
  if (f.fd < 0 || f.failed) return;
  // Buffered bytes go out first to keep the order. With 60000 used and 10000 more, 70000 exceeds
  // 65536, so the buffer is flushed and then holds 10000.
  if (f.used + count > BUFFER_BYTES) {
    flush();
    if (count >= BUFFER_BYTES) {
      if (!f.failed && !write_all(f.fd, bytes, count)) f.failed = true;
      return;
    }
  }
  std::memcpy(f.buffer + f.used, bytes, count);
  f.used += count;
}

void report_text_file_puts(const char* text) {
  report_text_file_write(text, std::strlen(text));
}

bool report_text_file_close() {
  TextFile& f = text_file;
  if (f.fd < 0) return true;
  flush();
  // Not retried on EINTR: the descriptor is gone either way.
  const bool closed = close(f.fd) == 0;
  const bool written = !f.failed;
  f.fd = -1;
  f.failed = false;
  return written && closed;
}

void report_text_file_fail_write(int nth) { failing_write = nth; }
