// Opening, creating, flushing and closing index files; block transfers and
// the fatal error report.
//
// File format. Numbers little-endian two's complement: long 4 bytes, short
// 2 bytes. A position is a byte offset from the start of the file, -1 none.
//
//   Header block, 1030 bytes at position 0:
//     0    4     root: own position (0 when created; never read)
//     4    2     root: bytes used in the entry area
//     6    4     root: first child (-1 while the root is a leaf)
//     10   1014  root: entry area
//     1024 4     free-list head (-1 when empty)
//     1028 2     level count (1 while the root is the only node)
//
//   Node block, 1024 bytes at 1030, 2054, ... (appended at the file length):
//     0    4     own position
//     4    2     bytes used in the entry area (0 to 1014)
//     6    4     first child: subtree of keys before the first entry; -1 leaf
//     10   1014  entry area
//
//   Entry, packed in ascending key order from entry offset 0, no gaps:
//     0    4     child: subtree of keys between this key and the next; -1 leaf
//     4    4     record position
//     8    n+1   key bytes, NUL
//
//   A freed block holds the next free block's position in its own-position
//   field and -2 in its first-child field; the rest keeps its old bytes.
//   Bytes of an entry area beyond the bytes used mean nothing.
//
// Index files are outside input: a block read from disk is checked before
// any of it is used, and a block that does not hold up is a failed read. A
// block this process wrote as a node is read back without the check (the
// programs hold their files alone).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "index/index.h"
#include "index/index_internal.h"
#include "index/little_endian.h"

namespace index_internal {
namespace {

// Hands count bytes of the file at position to take, which copies what it
// needs and decides nothing yet: from the mapping, or read into scratch.
// false when the bytes could not be had whole.
template <typename Take>
bool bytes_take(int handle, int64_t position, size_t count, uint8_t* scratch,
                Take take) {
  if (const uint8_t* mapped = view_bytes(handle, position, count)) {
    take(mapped);
    return view_bytes_held();
  }
  if (!io_read(handle, position, scratch, count)) return false;
  take(scratch);
  return true;
}

// A read that meets the end of the file fails; so does a write that a
// change under way could not journal first. Outside a change, bytes the
// file holds already are stored into its mapping where that can be done
// safely; inside one, each first overwrite waits for a synced journal
// record anyway, and a write costs next to nothing beside it.
bool bytes_put(int handle, int64_t position, const uint8_t* buf, size_t count) {
  const bool in_change = index_state().open_changes != 0 &&
                         change_phase(handle) == ChangePhase::OPEN;
  if (in_change && !journal_before_write(handle, position, count)) return false;
  uint8_t* to = nullptr;
  int how = in_change ? -1 : view_store_at(handle, position, count, &to);
  bool done;
  if (how > 0) {
    done = io_store(handle, position, to, buf, count);
    done = view_bytes_held() && done;
  } else {
    done = how < 0 && io_write(handle, position, buf, count);
  }
  if (!done) return false;
  view_written(handle, position + static_cast<int64_t>(count));
  return true;
}

void decode_node(const uint8_t* b, IndexNode* node) {
  node->own_pos = le_get32(b);
  node->used = le_get16(b + 4);
  node->first_child = le_get32(b + 6);
  std::memcpy(node->entries, b + 10, INDEX_AREA_BYTES);
}

void encode_node(const IndexNode& node, uint8_t* b) {
  le_put32(b, node.own_pos);
  le_put16(b + 4, node.used);
  le_put32(b + 6, node.first_child);
  std::memcpy(b + 10, node.entries, INDEX_AREA_BYTES);
}

// Reads the header block into the handle; any fault is a failed read at 0.
void header_read(IndexFile* file) {
  uint8_t scratch[INDEX_HEADER_BYTES];
  bool whole = bytes_take(file->handle, 0, sizeof scratch, scratch,
                          [&](const uint8_t* b) {
                            decode_node(b, &file->root);
                            file->free_head = le_get32(b + INDEX_NODE_BYTES);
                            file->levels = le_get16(b + INDEX_NODE_BYTES + 4);
                          });
  entries_changed(file->root);
  if (!whole) index_fail(1, 0);
  if (file->levels < 1 || file->levels > INDEX_MAX_LEVELS ||
      !node_layout_ok(file->root, file_length(file->handle)))
    index_fail(1, 0);
}

// A descriptor that the handle's short cannot hold is refused, not cut.
int open_handle(const char* name, int flags, bool created) {
  int fd;
  do {
    fd = open(name, flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) fatal_named(0, 0, name);
  if (fd > SHRT_MAX || !view_open(fd, created, name)) {
    close(fd);
    fatal_named(0, 0, name);
  }
  return fd;
}

void file_ready(IndexFile* file, short duplicates) {
  file->root_dirty = 0;
  file->duplicates = duplicates;
  pool_setup();
  index_first(file);
}

}  // namespace

// The fatal line, naming the file when its name is known.
void fatal_named(int code, long position, const char* name) {
  static const char* const messages[] = {"ERROR - CANNOT OPEN/CLOSE FILE",
                                         "ERROR WHILE READING FILE",
                                         "ERROR WHILE WRITING FILE"};
  std::string message = code >= 0 && code <= 2 ? messages[code] : "ERROR";
  if (name != nullptr) message = message + " " + name;
  std::string line =
      "\n  " + message + " - Record Number " + std::to_string(position) + "\n";
  if (index_state().fatal_exit != nullptr)
    index_state().fatal_exit(line.c_str());
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);
  std::exit(1);
}

void index_fail(int code, long position) {
  index_fail_on(current_file().handle, code, position);
}

void index_fail_on(int handle, int code, long position) {
  if (change_phase(handle) == ChangePhase::OPEN) throw ChangeFailure{handle};
  fatal_named(code, position, view_name(handle));
}

bool child_link_ok(int32_t child, int64_t length) {
  return child == -1 || (child >= INDEX_HEADER_BYTES &&
                         (child - INDEX_HEADER_BYTES) % INDEX_NODE_BYTES == 0 &&
                         int64_t(child) + INDEX_NODE_BYTES <= length);
}

bool node_layout_ok(const IndexNode& node, int64_t length, EntryTable* table) {
  if (table != nullptr) table->valid = false;
  if (node.used < 0 || node.used > INDEX_AREA_BYTES) return false;
  if (!child_link_ok(node.first_child, length)) return false;
  const uint8_t* area = node.entries;
  int used = node.used;
  int count = 0;
  int len = 0;               // of the entry before
  int before = -1;           // where the entry before starts
  uint64_t before_head = 0;  // its key's first eight bytes (key_head)
  for (int off = 0; off < used; ++count, before = off, off += len) {
    if (used - off < ENTRY_EXTRA) return false;
    int room = used - off - 8;
    if (room > INDEX_KEY_MAX + 1) room = INDEX_KEY_MAX + 1;
    int end = key_end(area + off + 8, room);
    if (end < 0) return false;
    // Keys in one node mostly have the same length. Taken from the entry
    // before, the step to the next entry does not wait for this key's end
    // to be found, and the entries' checks overlap; the barrier keeps the
    // compiler from folding the two ways into that wait again.
    if (end + ENTRY_EXTRA != len) {
      len = end + ENTRY_EXTRA;
      asm("" : "+r"(len));
    }
    if (!child_link_ok(le_get32(area + off), length)) return false;
    // Out of order, the keys would answer a search by halving otherwise
    // than one that steps through them from the front. Mostly the first
    // eight bytes, as one number, decide at once: a greater one follows,
    // and so does an equal one of a key shorter than that (the same key).
    // The rest are compared whole. Near the end of the area there is no
    // head (0), here and after.
    bool headed = KEY_HEADS && off + 16 <= INDEX_AREA_BYTES;
    uint64_t head = headed ? key_head(area + off + 8, end) : 0;
    bool follows =
        head > before_head || (head == before_head && headed && end < 8);
    if (!follows && before >= 0 &&
        key_compare(reinterpret_cast<const char*>(area + before + 8),
                    reinterpret_cast<const char*>(area + off + 8)) > 0)
      return false;
    before_head = head;
    // Every entry takes 9 bytes at least, so count stays within the table.
    if (table != nullptr) table->at[count] = static_cast<int16_t>(off);
  }
  if (table != nullptr) {
    table->count = static_cast<int16_t>(count);
    table->valid = true;
  }
  return true;
}

void block_read(int32_t position, void* buffer, int count) {
  size_t n = static_cast<size_t>(count);
  uint8_t* out = static_cast<uint8_t*>(buffer);
  if (!bytes_take(current_file().handle, position, n, out,
                  [&](const uint8_t* b) {
                    if (b != out) std::memcpy(out, b, n);
                  }))
    index_fail(1, position);
}

void block_write(int handle, int32_t position, const void* buffer, int count) {
  if (!bytes_put(handle, position, static_cast<const uint8_t*>(buffer),
                 static_cast<size_t>(count)))
    index_fail_on(handle, 2, position);
}

void node_read(int32_t position, IndexNode* node, EntryTable* table) {
  int handle = current_file().handle;
  uint8_t scratch[INDEX_NODE_BYTES];
  bool whole = bytes_take(handle, position, sizeof scratch, scratch,
                          [&](const uint8_t* b) { decode_node(b, node); });
  // A live block names itself; anything else would be written back elsewhere.
  if (!whole || node->own_pos != position) {
    node->own_pos = -1;
    index_fail(1, position);
  }
  // What this process wrote as a node it made of checked blocks is as sound
  // as when it was written; its entry table is made when it is first used.
  if (view_trusted(handle, position)) {
    if (!table_kept(handle, position, table)) table->valid = false;
    return;
  }
  if (!node_layout_ok(*node, file_length(handle), table)) {
    node->own_pos = -1;
    index_fail(1, position);
  }
}

bool node_put(int handle, int32_t position, const IndexNode& node) {
  uint8_t b[INDEX_NODE_BYTES];
  encode_node(node, b);
  table_drop(position);
  bool done = bytes_put(handle, position, b, sizeof b);
  // A freed block is no node, and one written in part is no block at all.
  view_trust(
      handle, position,
      done && node.own_pos == position && node.first_child != FREED_MARK);
  return done;
}

void node_write(int handle, int32_t position, const IndexNode& node) {
  if (!node_put(handle, position, node)) index_fail_on(handle, 2, position);
}

void header_write(const IndexFile& file) {
  uint8_t b[INDEX_HEADER_BYTES];
  encode_node(file.root, b);
  le_put32(b + INDEX_NODE_BYTES, file.free_head);
  le_put16(b + INDEX_NODE_BYTES + 4, file.levels);
  if (!bytes_put(file.handle, 0, b, sizeof b)) index_fail_on(file.handle, 2, 0);
}

}  // namespace index_internal

using namespace index_internal;

void index_set_fatal_exit(void (*fn)(const char* line)) {
  index_state().fatal_exit = fn;
}

void index_fatal(int code, long position) {
  fatal_named(code, position, view_name(index_state().work_handle));
}

short index_open(const char* name, IndexFile* file, short duplicates) {
  journal_recover_at_open(name);
  int fd = open_handle(name, O_RDWR | O_CLOEXEC, false);
  file->handle = static_cast<short>(fd);
  work_begin(file);
  header_read(file);
  file_ready(file, duplicates);
  return 1;
}

short index_create(const char* name, IndexFile* file, short duplicates) {
  journal_remove_at_create(name);
  int fd = open_handle(name, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, true);
  file->handle = static_cast<short>(fd);
  file->level = 0;
  file->path[0] = {0, -1};
  file->root.own_pos = 0;
  file->root.used = 0;
  file->root.first_child = -1;
  std::memset(file->root.entries, 0, INDEX_AREA_BYTES);
  entries_changed(file->root);
  file->free_head = -1;
  file->levels = 1;
  work_begin(file);
  header_write(*file);
  file_ready(file, duplicates);
  return 1;
}

void index_flush(IndexFile* file) {
  guarded(file, [&]() -> short {
    work_begin(file);
    change_before_flush(*file);
    if (file->root_dirty) {
      header_write(*file);
      file->root_dirty = 0;
    }
    pool_flush(file->handle);
    return 1;
  });
}

// A change still under way is undone first: it never committed.
short index_close(IndexFile* file) {
  change_close(file);
  index_flush(file);
  pool_forget(file->handle);
  int handle = file->handle;
  std::string name = view_name(handle) ? view_name(handle) : "";
  bool unmapped = view_close(handle);
  // Linux releases the descriptor even when close is interrupted: no retry.
  journal_close(handle);
  if ((close(handle) != 0 && errno != EINTR) || !unmapped)
    fatal_named(2, 0, name.c_str());
  return 1;
}
