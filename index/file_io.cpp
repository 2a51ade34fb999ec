// The system calls by which the library reads and changes index files and
// their journals. Every call that changes a file (a write, a sync, a cut, a
// removal) is counted, so that a test can make the nth of them fail or end
// the process at it, as a full disk or a power cut would. A store into a
// mapping of the file counts as the write it stands for, and making room
// on the disk as a changing call of its own.
#include <fcntl.h>
#include <linux/falloc.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "index/index_internal.h"

namespace index_internal {
namespace {

// Whether the next changing call goes ahead; false with errno set when the
// seam makes it fail. A write that is to be torn gets its byte count cut
// to the torn part, and the process ends after it.
bool step(IoEvent event, size_t* count = nullptr) {
  IndexState& s = index_state();
  long n = ++s.io_calls;
  const IoSeam& seam = s.seam;
  if (seam.observe != nullptr) seam.observe(event);
  if (seam.kill_at != 0 && n == seam.kill_at) {
    if (count == nullptr || seam.torn_bytes < 0) raise(SIGKILL);
    if (static_cast<size_t>(seam.torn_bytes) < *count)
      *count = static_cast<size_t>(seam.torn_bytes);
    s.kill_after = true;
  }
  if (seam.fail_at != 0 && n >= seam.fail_at &&
      n < seam.fail_at + seam.fail_count) {
    errno = seam.error;
    return false;
  }
  return true;
}

void after_step() {
  if (index_state().kill_after) raise(SIGKILL);
}

bool transfer(bool write, int fd, int64_t position, uint8_t* buf,
              size_t count) {
  if (position < 0 || fd < 0) return false;
  while (count > 0) {
    ssize_t n = write ? pwrite(fd, buf, count, position)
                      : pread(fd, buf, count, position);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buf += n;
    position += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// The folder that holds path, for syncing its entries.
std::string folder_of(const char* path) {
  std::string p = path;
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : p.substr(0, slash);
}

}  // namespace

bool io_read(int fd, int64_t position, uint8_t* buf, size_t count) {
  return transfer(false, fd, position, buf, count);
}

bool io_write(int fd, int64_t position, const uint8_t* buf, size_t count) {
  size_t n = count;
  if (!step({IoEvent::WRITE, fd, position, buf, count, nullptr}, &n))
    return false;
  bool ok = transfer(true, fd, position, const_cast<uint8_t*>(buf), n);
  after_step();
  return ok && n == count;
}

bool io_store(int fd, int64_t position, uint8_t* to, const uint8_t* buf,
              size_t count) {
  size_t n = count;
  if (!step({IoEvent::WRITE, fd, position, buf, count, nullptr}, &n))
    return false;
  std::memcpy(to, buf, n);
  after_step();
  return n == count;
}

// A file system that cannot make room ahead (EOPNOTSUPP) fails here too:
// its mapping then takes no stores.
bool io_space(int fd, int64_t length, bool unshare) {
  if (!step({IoEvent::SPACE, fd, length, nullptr, 0, nullptr})) return false;
  if (length <= 0) return true;
  int r;
  if (unshare) {
    do r = fallocate(fd, FALLOC_FL_UNSHARE_RANGE, 0, length);
    while (r != 0 && errno == EINTR);
    if (r != 0 && errno != EOPNOTSUPP) return false;
  }
  do r = fallocate(fd, 0, 0, length);
  while (r != 0 && errno == EINTR);
  return r == 0;
}

bool io_sync(int fd) {
  if (!step({IoEvent::SYNC, fd, 0, nullptr, 0, nullptr})) return false;
  int r;
  do r = fdatasync(fd);
  while (r != 0 && errno == EINTR);
  return r == 0;
}

bool io_cut(int fd, int64_t length) {
  if (!step({IoEvent::CUT, fd, length, nullptr, 0, nullptr})) return false;
  int r;
  do r = ftruncate(fd, length);
  while (r != 0 && errno == EINTR);
  return r == 0;
}

bool io_remove(const char* path) {
  if (!step({IoEvent::REMOVE, -1, 0, nullptr, 0, path})) return false;
  return unlink(path) == 0 || errno == ENOENT;
}

bool io_sync_folder(const char* path) {
  int fd = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = io_sync(fd);
  close(fd);
  return ok;
}

void io_seam_set(const IoSeam& seam) {
  IndexState& s = index_state();
  s.seam = seam;
  s.io_calls = 0;
  s.kill_after = false;
}

long io_calls() { return index_state().io_calls; }

}  // namespace index_internal
