// What the library keeps of each open index file, by handle: its length,
// kept up to date by every write so that checking a link or appending a
// block needs no system call (a write through one handle tells every other
// handle on that file), and a shared mapping of it, from which blocks read
// again are copied instead of read, and into which blocks the file already
// holds are stored instead of written. Writes go at the moments the format
// gives either way; the kernel's one page cache shows a write in the
// mapping and a store in the file at once, and fdatasync writes back what
// was stored as it does what was written.
//
// A block's first read goes to the file: a walk reads each block once, and
// pages it touched in the mapping would stay with the program as its own
// memory, a whole large file of them. The blocks that searches and
// insertions come back to are copied from the mapping.
//
// A store into a page whose block has no room on the disk would raise
// SIGBUS where a write fails, so stores are made only on file systems that
// overwrite an allocated block in place (tmpfs, ext4, xfs; not btrfs and
// other copy-on-write or network file systems), and only once room has been
// made for all of the file (fallocate, which fails as a write would); bytes
// appended later are written, which makes their room. On tmpfs, where a
// read fault maps many pages around it, pages are brought in for writing
// one at a time, so that the mapping holds just the pages used.
//
// Only bytes below the known length are ever taken from or stored into the
// mapping; a file created again here empties every other view of it. A
// file cut short by another program while it is open here is found out by
// the copy itself: touching the mapping past the end of its file raises
// SIGBUS, which a handler of ours turns into a failed read or write
// (view_bytes_held) instead of the end of the run. Every other SIGBUS goes
// on as if the handler were not there.
#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "index/index_internal.h"

namespace index_internal {
namespace {

constexpr size_t MAP_MIN = size_t(1) << 20;
// Pages brought into one mapping before all of them are let go again, so
// that the program's memory stays bounded whatever the file's size.
constexpr size_t PAGES_IN_MOST = 2048;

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
    // the copy can finish; the read or the store is then a failed one.
    void* page = reinterpret_cast<void*>(at & ~(page_size - 1));
    if (mmap(page, page_size, PROT_READ | PROT_WRITE,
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
  bool ok = v.map == nullptr || munmap(v.map, v.mapped) == 0;
  v.map = nullptr;
  v.mapped = 0;
  v.page_in.clear();
  v.pages_in = 0;
  return ok;
}

// Stores go into the mapping where overwriting a block that has its room
// on the disk needs no more.
MapStores stores_of(int handle) {
  int flags = fcntl(handle, F_GETFL);
  struct statfs fs;
  if (flags < 0 || (flags & O_ACCMODE) != O_RDWR || fstatfs(handle, &fs) != 0)
    return MapStores::NONE;
  switch (fs.f_type) {
    case TMPFS_MAGIC: return MapStores::MEMORY;
    case EXT4_SUPER_MAGIC: return MapStores::IN_PLACE;  // ext2 and ext3 too
    case XFS_SUPER_MAGIC: return MapStores::UNSHARE;    // reflinked copies
    default: return MapStores::NONE;
  }
}

// On tmpfs: the pages of count bytes at position brought in for writing,
// each alone (a read fault would map its neighbours too). Nothing is written
// back from memory, so a page brought in so costs nothing later. false: a
// page cannot be had; the bytes then go through the descriptor.
bool pages_ready(FileView& v, int64_t position, size_t count) {
  if (v.stores != MapStores::MEMORY) return true;
  const size_t first = static_cast<size_t>(position) / page_size;
  const size_t last = (static_cast<size_t>(position) + count - 1) / page_size;
  if (last >= v.page_in.size())
    v.page_in.resize(std::max(last + 1, v.page_in.size() * 2));
  size_t from = first;
  while (from <= last && v.page_in[from]) ++from;
  if (from > last) return true;
  if (v.pages_in + (last - from + 1) > PAGES_IN_MOST) {
    // Let go of them all; what is in use comes back page by page.
    if (madvise(v.map, v.mapped, MADV_DONTNEED) != 0) return false;
    std::fill(v.page_in.begin(), v.page_in.end(), false);
    v.pages_in = 0;
    from = first;
  }
  if (madvise(v.map + from * page_size, (last - from + 1) * page_size,
              MADV_POPULATE_WRITE) != 0) {
    // A kernel before 5.14: pages fault in as they are touched.
    if (errno == EINVAL) v.stores = MapStores::IN_PLACE;
    return errno == EINVAL;
  }
  for (size_t p = from; p <= last; ++p) {
    v.pages_in += !v.page_in[p];
    v.page_in[p] = true;
  }
  return true;
}

void guard_arm(int handle, const uint8_t* at, size_t count) {
  guard.begin = reinterpret_cast<uintptr_t>(at);
  guard.end = guard.begin + count;
  guard.faulted = 0;
  guard.armed = 1;
  guard_handle = handle;
}

// The views of the file that v is a view of: v alone unless shared.
template <typename Each>
void each_view_of(FileView& v, Each each) {
  if (!v.shared) {
    each(v);
    return;
  }
  for (FileView& other : index_state().views)
    if (other.open && other.device == v.device && other.inode == v.inode)
      each(other);
}

// Room for the file to grow: twice its length. A mapping that cannot be
// made or grown leaves the rest of the file to plain reads.
void map_to_cover(FileView& v, int handle, int64_t end) {
  size_t want = MAP_MIN;
  while (want < static_cast<size_t>(end) * 2) want *= 2;
  const int prot =
      v.stores == MapStores::NONE ? PROT_READ : PROT_READ | PROT_WRITE;
  void* m = v.map == nullptr ? mmap(nullptr, want, prot, MAP_SHARED, handle, 0)
                             : mremap(v.map, v.mapped, want, MREMAP_MAYMOVE);
  if (m == MAP_FAILED) {
    // The old mapping stays; what it does not cover is read from the file.
    v.map_failed = true;
    return;
  }
  v.map = static_cast<uint8_t*>(m);
  v.mapped = want;
}

// Whether the mapping reaches end, grown first to cover the file when it
// does not and still can be.
bool map_reaches(FileView& v, int handle, size_t end) {
  if (end > v.mapped && !v.map_failed) map_to_cover(v, handle, v.length);
  return end <= v.mapped;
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
  v.stores = stores_of(handle);
  v.backed = v.length == 0;
  for (FileView& other : all)
    if (&other != &v && of_file(other, v.device, v.inode)) {
      if (created) {
        other.length = 0;
        other.trusted.clear();
      } else {
        v.length = other.length;
        v.backed = false;
      }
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

// The blocks played back are no longer the ones written here.
void view_cut(int handle, int64_t length) {
  FileView* v = view(handle);
  if (v == nullptr) return;
  for (FileView& other : index_state().views)
    if (of_file(other, v->device, v->inode)) {
      other.length = length;
      other.trusted.clear();
    }
}

void view_changed(const char* name) {
  struct stat st;
  if (stat(name, &st) != 0) return;
  for (FileView& v : index_state().views)
    if (of_file(v, st.st_dev, st.st_ino)) v.trusted.clear();
}

namespace {

// The number of the block that starts at position, or false: a position
// between two blocks (a damaged link) shares no block's trust.
bool block_at(int64_t position, size_t* block) {
  if (position < INDEX_HEADER_BYTES ||
      (position - INDEX_HEADER_BYTES) % INDEX_NODE_BYTES != 0)
    return false;
  *block = static_cast<size_t>(position / INDEX_NODE_BYTES);
  return true;
}

}  // namespace

void view_trust(int handle, int64_t position, bool trusted) {
  FileView* v = view(handle);
  size_t block;
  if (v == nullptr || !block_at(position, &block)) return;
  each_view_of(*v, [&](FileView& each) {
    std::vector<bool>& t = each.trusted;
    if (block >= t.size()) {
      if (!trusted) return;
      t.resize(std::max(block + 1, t.size() * 2));
    }
    t[block] = trusted;
  });
}

bool view_trusted(int handle, int64_t position) {
  FileView* v = view(handle);
  size_t block;
  if (v == nullptr || !block_at(position, &block)) return false;
  return block < v->trusted.size() && v->trusted[block];
}

const uint8_t* view_bytes(int handle, int64_t position, size_t count) {
  FileView* v = view_within(handle, position, count);
  if (v == nullptr || !read_again(*v, position)) return nullptr;
  // Without the handler a file cut short would end the run: read instead.
  if (!map_reaches(*v, handle, static_cast<size_t>(position) + count) ||
      !handler_in || !pages_ready(*v, position, count))
    return nullptr;
  guard_arm(handle, v->map + position, count);
  return v->map + position;
}

int view_store_at(int handle, int64_t position, size_t count, uint8_t** to) {
  FileView* v = view_within(handle, position, count);
  if (v == nullptr || v->stores == MapStores::NONE || !handler_in ||
      !map_reaches(*v, handle, static_cast<size_t>(position) + count))
    return -1;
  if (!v->backed) {
    if (!io_space(handle, v->length, v->stores == MapStores::UNSHARE)) {
      if (errno != EOPNOTSUPP) return 0;
      v->stores = MapStores::NONE;  // writes make their own room
      return -1;
    }
    v->backed = true;
  }
  if (!pages_ready(*v, position, count)) return -1;
  guard_arm(handle, v->map + position, count);
  *to = v->map + position;
  return 1;
}

void view_prefetch(int handle, int64_t position, size_t count) {
  FileView* v = view_within(handle, position, count);
  if (v == nullptr || static_cast<size_t>(position) + count > v->mapped) return;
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
  // A page of the mapping holds zeros now: the file is read from here on,
  // and none of it is known any more.
  if (FileView* v = view(guard_handle)) {
    (void)unmap(*v);
    v->map_failed = true;
    v->stores = MapStores::NONE;
    each_view_of(*v, [](FileView& each) { each.trusted.clear(); });
  }
  return false;
}

}  // namespace index_internal
