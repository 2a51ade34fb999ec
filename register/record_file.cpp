#include "register/record_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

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
