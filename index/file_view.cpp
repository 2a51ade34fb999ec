// What the library knows of each open index file, by handle: its length,
// kept up to date by every write so that checking a link or appending a
// block needs no system call, and a read-only shared mapping of it, from
// which blocks are copied instead of read. Writes still go through the
// descriptor at the moments the format gives; the kernel's one page cache
// shows them in the mapping at once.
//
// Only bytes below the known length are ever taken from the mapping. Beyond
// the end of the file a mapping raises SIGBUS, so a file cut short by another
// program while it is open here can end the run that way instead of with a
// failed read; one created again here empties every other view of it.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "index/index_internal.h"

namespace index_internal {
namespace {

constexpr size_t MAP_MIN = size_t(1) << 20;

FileView* view(int handle) {
  std::vector<FileView>& v = index_state().views;
  if (handle < 0 || static_cast<size_t>(handle) >= v.size()) return nullptr;
  return &v[static_cast<size_t>(handle)];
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

}  // namespace

bool view_open(int handle, bool created) {
  struct stat st;
  if (handle < 0 || fstat(handle, &st) != 0) return false;
  std::vector<FileView>& all = index_state().views;
  if (created) {
    for (FileView& other : all)
      if (other.open && other.device == st.st_dev && other.inode == st.st_ino)
        other.length = 0;
  }
  if (static_cast<size_t>(handle) >= all.size())
    all.resize(static_cast<size_t>(handle) + 1);
  FileView& v = all[static_cast<size_t>(handle)];
  if (!unmap(v)) return false;
  v = FileView{};
  v.open = true;
  v.length = created ? 0 : st.st_size;
  v.device = st.st_dev;
  v.inode = st.st_ino;
  map_to_cover(v, handle, v.length);
  return true;
}

bool view_close(int handle) {
  FileView* v = view(handle);
  if (v == nullptr) return true;
  bool ok = unmap(*v);
  *v = FileView{};
  return ok;
}

// After a fatal error was caught: what cannot be unmapped is left behind.
void views_release() {
  for (FileView& v : index_state().views) (void)unmap(v);
}

int64_t file_length(int handle) {
  FileView* v = view(handle);
  return v == nullptr ? 0 : v->length;
}

void view_written(int handle, int64_t end) {
  FileView* v = view(handle);
  if (v != nullptr && v->length < end) v->length = end;
}

const uint8_t* view_bytes(int handle, int64_t position, size_t count) {
  FileView* v = view(handle);
  if (v == nullptr || position < 0 ||
      position + static_cast<int64_t>(count) > v->length)
    return nullptr;
  size_t end = static_cast<size_t>(position) + count;
  if (end > v->mapped && !v->map_failed) map_to_cover(*v, handle, v->length);
  if (end > v->mapped) return nullptr;
  return v->map + position;
}

}  // namespace index_internal
