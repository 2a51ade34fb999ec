#include "register/record_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// Reads at random positions (a file read in an index's order) copy their
// bytes from a read-only mapping of the file's first WINDOW_MOST bytes
// instead of asking the kernel each time; the rest of the file is read. The
// pages of the mapping stay resident, so one file at a time has it: the one
// read at random last.
constexpr size_t WINDOW_MOST = size_t(8) << 20;

struct Window {
  const RecordFile* file = nullptr;  // compared, never followed
  int fd = -1;
  const uint8_t* map = nullptr;
  size_t mapped = 0;
};
Window window;

void window_drop() {
  if (window.map != nullptr)
    munmap(const_cast<uint8_t*>(window.map), window.mapped);
  window = Window{};
}

// A file cut short by another program under the mapping raises SIGBUS at
// the copy: the page gives way to zeros, and the read is a failed one. Any
// other SIGBUS goes on to the handler before ours.
volatile sig_atomic_t copy_armed = 0;
volatile sig_atomic_t copy_faulted = 0;
volatile uintptr_t copy_begin = 0, copy_end = 0;
bool bus_handled = false;
struct sigaction bus_before;
uintptr_t page = 4096;

void on_bus(int signo, siginfo_t* info, void* context) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
  if (copy_armed && at >= copy_begin && at < copy_end &&
      mmap(reinterpret_cast<void*>(at & ~(page - 1)), page, PROT_READ,
           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
    copy_faulted = 1;
    return;
  }
  if ((bus_before.sa_flags & SA_SIGINFO) != 0) {
    bus_before.sa_sigaction(signo, info, context);
  } else if (bus_before.sa_handler != SIG_DFL &&
             bus_before.sa_handler != SIG_IGN) {
    bus_before.sa_handler(signo);
  } else {
    // Back to the default: the access faults again and ends the run.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigaction(SIGBUS, &plain, nullptr);
  }
}

// The mapping for a read of count bytes at position of f, made or grown as
// the file has grown; nullptr when the bytes lie beyond it.
const uint8_t* window_for(const RecordFile* f, int64_t position, size_t count) {
  if (!bus_handled) {
    if (sysconf(_SC_PAGESIZE) > 0) page = uintptr_t(sysconf(_SC_PAGESIZE));
    struct sigaction ours {};
    ours.sa_sigaction = on_bus;
    ours.sa_flags = SA_SIGINFO;
    sigemptyset(&ours.sa_mask);
    bus_handled = sigaction(SIGBUS, &ours, &bus_before) == 0;
    if (!bus_handled) return nullptr;
  }
  const size_t end = size_t(position) + count;
  if (window.file == f && window.fd == f->fd && end <= window.mapped)
    return window.map;
  const size_t want = size_t(std::min<int64_t>(f->length, WINDOW_MOST));
  if (end > want) return nullptr;
  window_drop();
  void* m = mmap(nullptr, want, PROT_READ, MAP_SHARED, f->fd, 0);
  if (m == MAP_FAILED) return nullptr;
  window = {f, f->fd, static_cast<const uint8_t*>(m), want};
  return window.map;
}

// count bytes at position of f from its window: 1 copied, 0 the file was
// cut short under it (a failed read), -1 not in the window.
int window_read(const RecordFile* f, int64_t position, uint8_t* out,
                size_t count) {
  const uint8_t* map = window_for(f, position, count);
  if (map == nullptr) return -1;
  copy_begin = reinterpret_cast<uintptr_t>(map + position);
  copy_end = copy_begin + count;
  copy_faulted = 0;
  copy_armed = 1;
  std::memcpy(out, map + position, count);
  copy_armed = 0;
  if (!copy_faulted) return 1;
  window_drop();
  return 0;
}

// A read that misses the window fetches this much around it; reads that go
// on where the window ends fetch twice as much each time, up to the most.
constexpr size_t READ_LEAST = 4096;
constexpr size_t READ_MOST = 64 * 1024;
constexpr size_t PENDING_MOST = 64 * 1024;

// All of count bytes at position, or false. Stops early only at the end of
// the file, which the caller sees in got.
bool read_at(int fd, int64_t position, uint8_t* out, size_t count,
             size_t* got) {
  *got = 0;
  while (*got < count) {
    ssize_t n = pread(fd, out + *got, count - *got, off_t(position + *got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    *got += size_t(n);
  }
  return true;
}

bool write_at(int fd, int64_t position, const uint8_t* bytes, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t n = pwrite(fd, bytes + done, count - done, off_t(position + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

bool truncate_to(int fd, int64_t length) {
  int r;
  do r = ftruncate(fd, off_t(length));
  while (r != 0 && errno == EINTR);
  return r == 0;
}

bool write_end(RecordFile* f, const uint8_t* bytes, size_t count) {
  if (count == 0) return true;
  if (!write_at(f->fd, f->length, bytes, count)) {
    // Should the cut fail as well, the stray bytes lie past every position
    // the caller knows of, and the next append (at the end the system
    // reports) starts after them.
    truncate_to(f->fd, f->length);
    return false;
  }
  f->length += int64_t(count);
  f->unsynced = true;
  return true;
}

}  // namespace

bool record_file_open(RecordFile* f, const char* name, int how) {
  if (window.file == f) window_drop();
  *f = RecordFile{};
  const int flags = how == RECORD_FILE_CREATE ? O_RDWR | O_CREAT | O_TRUNC
                    : how == RECORD_FILE_NEW  ? O_RDWR | O_CREAT | O_EXCL
                                              : O_RDWR;
  int fd;
  do fd = open(name, flags | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return false;
  }
  f->fd = fd;
  f->length = st.st_size;
  f->read_size = READ_LEAST;
  return true;
}

bool record_file_close(RecordFile* f) {
  if (f->fd < 0) return true;
  bool ok = record_file_flush(f);
  if (window.file == f) window_drop();
  // Not retried on EINTR: the descriptor is gone either way.
  if (close(f->fd) != 0) ok = false;
  *f = RecordFile{};
  return ok;
}

bool record_file_is_open(const RecordFile& f) { return f.fd >= 0; }

bool record_file_lock(RecordFile* f) {
  if (f->fd < 0) return false;
  int r;
  do r = flock(f->fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  return r == 0;
}

bool record_file_flush(RecordFile* f) {
  if (f->pending.empty()) return true;
  const bool ok = write_end(f, f->pending.data(), f->pending.size());
  f->pending.clear();
  return ok;
}

bool record_file_cut(RecordFile* f, int64_t length) {
  f->pending.clear();
  if (window.file == f) window_drop();
  if (f->fd < 0 || length < 0 || !truncate_to(f->fd, length)) return false;
  f->length = std::min(f->length, length);
  f->unsynced = true;
  const int64_t kept = std::max<int64_t>(0, f->length - f->window_pos);
  f->window_len = std::min(f->window_len, size_t(kept));
  return true;
}

bool record_file_read(RecordFile* f, int64_t position, uint8_t* out,
                      size_t count) {
  if (f->fd < 0 || position < 0) return false;
  const int64_t end = position + int64_t(count);
  if (end > f->length && !record_file_flush(f)) return false;
  if (end > f->length) return false;
  const int64_t window_end = f->window_pos + int64_t(f->window_len);
  if (position >= f->window_pos && end <= window_end) {
    std::memcpy(out, f->window.data() + (position - f->window_pos), count);
    return true;
  }
  // Going on from the window, or from the read before, reads ahead, further
  // each time. A jump reads just what is asked: records read in an index's
  // order land anywhere in the file, and the bytes around them are seldom
  // wanted next. The window stays for a run that may go on from it.
  const bool from_window = position >= f->window_pos && position <= window_end;
  const bool from_last = position == f->last_end;
  f->last_end = end;
  if (!from_window && !from_last) {
    const int in_window = window_read(f, position, out, count);
    if (in_window >= 0) return in_window == 1;
    size_t got = 0;
    return read_at(f->fd, position, out, count, &got) && got == count;
  }
  f->read_size =
      from_window ? std::min(f->read_size * 2, READ_MOST) : READ_LEAST;
  const int64_t start = position & ~int64_t(READ_LEAST - 1);
  size_t want = std::max(f->read_size, size_t(end - start));
  want = size_t(std::min<int64_t>(int64_t(want), f->length - start));
  f->window.resize(std::max(f->window.size(), want));
  size_t got = 0;
  f->window_len = 0;
  if (!read_at(f->fd, start, f->window.data(), want, &got)) return false;
  f->window_pos = start;
  f->window_len = got;
  if (end > start + int64_t(got)) return false;
  std::memcpy(out, f->window.data() + (position - start), count);
  return true;
}

int64_t record_file_end(RecordFile* f) {
  if (f->fd < 0 || !record_file_flush(f)) return -1;
  off_t end = lseek(f->fd, 0, SEEK_END);
  if (end < 0) return -1;
  f->length = end;
  return end;
}

bool record_file_append(RecordFile* f, const uint8_t* bytes, size_t count) {
  if (f->fd < 0 || !record_file_flush(f)) return false;
  return write_end(f, bytes, count);
}

bool record_file_append_later(RecordFile* f, const uint8_t* bytes,
                              size_t count) {
  if (f->fd < 0) return false;
  if (f->pending.size() + count > PENDING_MOST && !record_file_flush(f))
    return false;
  f->pending.insert(f->pending.end(), bytes, bytes + count);
  return true;
}

bool record_file_sync(RecordFile* f) {
  if (f->fd < 0 || !record_file_flush(f)) return false;
  if (!f->unsynced) return true;
  int r;
  do r = fdatasync(f->fd);
  while (r != 0 && errno == EINTR);
  if (r != 0) return false;
  f->unsynced = false;
  return true;
}
