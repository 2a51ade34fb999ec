// What the library keeps of each open index file, by handle: its length,
// kept up to date by every write so that checking a link or appending a
// block needs no system call (a write through one handle tells every other
// handle on that file), and a read-only shared mapping of it, from which
// blocks read again are copied instead of read. Writes still go through the
// descriptor at the moments the format gives; the kernel's one page cache
// shows them in the mapping at once.
//
// A block's first read goes to the file: a walk reads each block once, and
// pages it touched in the mapping would stay with the program as its own
// memory, a whole large file of them. The blocks that searches and
// insertions come back to are copied from the mapping.
//
// Only bytes below the known length are ever taken from the mapping; a file
// created again here empties every other view of it. A file cut short by
// another program while it is open here is found out by the copy itself:
// touching the mapping past the end of its file raises SIGBUS, which a
// handler of ours turns into a failed read (view_bytes_held) instead of the
// end of the run. Every other SIGBUS goes on as if the handler were not
// there.
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "index/index_internal.h"

namespace index_internal {
namespace {

constexpr size_t MAP_MIN = size_t(1) << 20;

// The bytes being copied out of a mapping, while view_bytes has handed them
// out; only a fault inside them is ours. Outside IndexState: the handler
// and what it guards outlive a reset of the library's state.
struct Guard {
  volatile sig_atomic_t armed = 0;
  volatile sig_atomic_t faulted = 0;
  volatile uintptr_t begin = 0, end = 0;
};
Guard guard;
bool handler_in = false;
struct sigaction before_ours;
uintptr_t page_size = 4096;
int guard_handle = -1;

void on_bus(int signo, siginfo_t* info, void* context) {
  uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
  if (guard.armed && at >= guard.begin && at < guard.end) {
    // The page went with the end of the file. Zeros stand in for it so that
    // the copy can finish; the read is then a failed one.
    void* page = reinterpret_cast<void*>(at & ~(page_size - 1));
    if (mmap(page, page_size, PROT_READ,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      guard.faulted = 1;
      return;
    }
  }
  if (before_ours.sa_handler == SIG_DFL || before_ours.sa_handler == SIG_IGN) {
    // A fault cannot be ignored: back to the default, the access faults
    // again and ends the run.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigaction(SIGBUS, &plain, nullptr);
  } else if ((before_ours.sa_flags & SA_SIGINFO) != 0) {
    before_ours.sa_sigaction(signo, info, context);
  } else {
    before_ours.sa_handler(signo);
  }
}

void handler_install() {
  if (handler_in) return;
  long page = sysconf(_SC_PAGESIZE);
  if (page > 0) page_size = static_cast<uintptr_t>(page);
  struct sigaction ours {};
  ours.sa_sigaction = on_bus;
  ours.sa_flags = SA_SIGINFO;
  sigemptyset(&ours.sa_mask);
  handler_in = sigaction(SIGBUS, &ours, &before_ours) == 0;
}

FileView* view(int handle) {
  std::vector<FileView>& v = index_state().views;
  if (handle < 0 || static_cast<size_t>(handle) >= v.size()) return nullptr;
  return &v[static_cast<size_t>(handle)];
}

// The view of handle, when count bytes at position lie below its known
// length; nullptr otherwise.
FileView* view_within(int handle, int64_t position, size_t count) {
  FileView* v = view(handle);
  if (v == nullptr || position < 0 ||
      position + static_cast<int64_t>(count) > v->length)
    return nullptr;
  return v;
}

// Marks the block at position as read; true when it had been read before.
bool read_again(FileView& v, int64_t position) {
  const size_t block = static_cast<size_t>(position) / INDEX_NODE_BYTES;
  std::vector<bool>& seen = v.read_before;
  if (block >= seen.size()) seen.resize(std::max(block + 1, seen.size() * 2));
  if (seen[block]) return true;
  seen[block] = true;
  return false;
}

bool unmap(FileView& v) {
  bool ok =
      v.map == nullptr || munmap(const_cast<uint8_t*>(v.map), v.mapped) == 0;
  v.map = nullptr;
  v.mapped = 0;
  return ok;
}

// Room for the file to grow: twice its length. A mapping that cannot be
// made or grown leaves the rest of the file to plain reads.
void map_to_cover(FileView& v, int handle, int64_t end) {
  size_t want = MAP_MIN;
  while (want < static_cast<size_t>(end) * 2) want *= 2;
  void* m =
      v.map == nullptr
          ? mmap(nullptr, want, PROT_READ, MAP_SHARED, handle, 0)
          : mremap(const_cast<uint8_t*>(v.map), v.mapped, want, MREMAP_MAYMOVE);
  if (m == MAP_FAILED) {
    // The old mapping stays; what it does not cover is read from the file.
    v.map_failed = true;
    return;
  }
  v.map = static_cast<const uint8_t*>(m);
  v.mapped = want;
}

bool of_file(const FileView& v, uint64_t device, uint64_t inode) {
  return v.open && v.device == device && v.inode == inode;
}

// Marks every open view of the file as shared when there are two or more.
void shared_update(uint64_t device, uint64_t inode) {
  std::vector<FileView>& all = index_state().views;
  int views = 0;
  for (const FileView& v : all) views += of_file(v, device, inode);
  for (FileView& v : all)
    if (of_file(v, device, inode)) v.shared = views > 1;
}

}  // namespace

bool view_open(int handle, bool created, const char* name) {
  struct stat st;
  if (handle < 0 || fstat(handle, &st) != 0) return false;
  handler_install();
  std::vector<FileView>& all = index_state().views;
  if (static_cast<size_t>(handle) >= all.size())
    all.resize(static_cast<size_t>(handle) + 1);
  FileView& v = all[static_cast<size_t>(handle)];
  if (!unmap(v)) return false;
  v = FileView{};
  v.open = true;
  v.length = created ? 0 : st.st_size;
  v.device = st.st_dev;
  v.inode = st.st_ino;
  v.name = name;
  for (FileView& other : all)
    if (&other != &v && of_file(other, v.device, v.inode)) {
      if (created)
        other.length = 0;
      else
        v.length = other.length;
    }
  shared_update(v.device, v.inode);
  map_to_cover(v, handle, v.length);
  return true;
}

bool view_close(int handle) {
  FileView* v = view(handle);
  if (v == nullptr) return true;
  bool ok = unmap(*v);
  uint64_t device = v->device, inode = v->inode;
  *v = FileView{};
  shared_update(device, inode);
  return ok;
}

// After a fatal error was caught: what cannot be unmapped is left behind.
void views_release() {
  for (FileView& v : index_state().views) (void)unmap(v);
}

const char* view_name(int handle) {
  FileView* v = view(handle);
  return v == nullptr || !v->open ? nullptr : v->name.c_str();
}

int64_t file_length(int handle) {
  FileView* v = view(handle);
  return v == nullptr ? 0 : v->length;
}

void view_written(int handle, int64_t end) {
  FileView* v = view(handle);
  if (v == nullptr || v->length >= end) return;
  v->length = end;
  if (!v->shared) return;
  for (FileView& other : index_state().views)
    if (of_file(other, v->device, v->inode)) other.length = end;
}

void view_cut(int handle, int64_t length) {
  FileView* v = view(handle);
  if (v == nullptr) return;
  for (FileView& other : index_state().views)
    if (of_file(other, v->device, v->inode)) other.length = length;
}

const uint8_t* view_bytes(int handle, int64_t position, size_t count) {
  FileView* v = view_within(handle, position, count);
  if (v == nullptr || !read_again(*v, position)) return nullptr;
  size_t end = static_cast<size_t>(position) + count;
  if (end > v->mapped && !v->map_failed) map_to_cover(*v, handle, v->length);
  // Without the handler a file cut short would end the run: read instead.
  if (end > v->mapped || !handler_in) return nullptr;
  guard.begin = reinterpret_cast<uintptr_t>(v->map + position);
  guard.end = guard.begin + count;
  guard.faulted = 0;
  guard.armed = 1;
  guard_handle = handle;
  return v->map + position;
}

void view_prefetch(int handle, int64_t position, size_t count) {
  FileView* v = view_within(handle, position, count);
  if (v == nullptr || v->map == nullptr ||
      static_cast<size_t>(position) + count > v->mapped)
    return;
  const size_t block = static_cast<size_t>(position) / INDEX_NODE_BYTES;
  if (block >= v->read_before.size() || !v->read_before[block]) return;
  // A hint only: a line that cannot be had is dropped, never a fault.
  for (size_t at = 0; at < count; at += 64)
    __builtin_prefetch(v->map + position + at);
}

bool view_bytes_held() {
  guard.armed = 0;
  if (!guard.faulted) return true;
  guard.faulted = 0;
  // A page of the mapping holds zeros now: the file is read from here on.
  if (FileView* v = view(guard_handle)) {
    (void)unmap(*v);
    v->map_failed = true;
  }
  return false;
}

}  // namespace index_internal
