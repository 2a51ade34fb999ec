// The wrappers behind file_calls_testing.h; they are the only definitions
// of the __wrap_ symbols of this test program.
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "register/file_calls_testing.h"

extern "C" {
// Under the linker's wrap option, calls to pwrite land in __wrap_pwrite, and __real_pwrite reaches
// the library's own function.
ssize_t __real_pwrite(int fd, const void* buf, size_t count, off_t offset);
int __real_ftruncate(int fd, off_t length);
int __real_fdatasync(int fd);
int __real_unlink(const char* path);
}

FileCalls& file_calls() {
  // One object serves all four wrappers, so the count runs across every kind of call.
  static FileCalls calls;
  return calls;
}

namespace {

std::string name_of(int fd) {
  char link[64], path[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  // readlink adds no zero byte, so one byte is held back for it.
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n < 0) return "?";
  path[n] = 0;
  const std::string full(path);
  return full.substr(full.rfind('/') + 1);
}

// Counts a call; true when the process is to die at it.
bool dies_here() {
  FileCalls& c = file_calls();
  // Counting comes first, so the first call is number 1 and a kill_at of 0 matches none.
  return ++c.count == c.kill_at;
}

}  // namespace

extern "C" ssize_t __wrap_pwrite(int fd, const void* buf, size_t count,
                                 off_t offset) {
  if (!dies_here()) return __real_pwrite(fd, buf, count, offset);
  // A 1030-byte write leaves its first 515 bytes; a single byte cannot be halved and is not
  // written.
  if (file_calls().torn && count > 1) __real_pwrite(fd, buf, count / 2, offset);
  raise(SIGKILL);
  return -1;
}

extern "C" int __wrap_ftruncate(int fd, off_t length) {
  if (dies_here()) raise(SIGKILL);
  return __real_ftruncate(fd, length);
}

extern "C" int __wrap_fdatasync(int fd) {
  FileCalls& c = file_calls();
  if (dies_here()) raise(SIGKILL);
  const std::string name = name_of(fd);
  c.synced.push_back(name);
  if (name == c.fail_next_sync) {
    // Clearing the name makes the failure happen once: a later sync of the same file goes through.
    c.fail_next_sync.clear();
    errno = EIO;
    return -1;
  }
  return c.real_syncs ? __real_fdatasync(fd) : 0;
}

extern "C" int __wrap_unlink(const char* path) {
  if (dies_here()) raise(SIGKILL);
  return __real_unlink(path);
}
