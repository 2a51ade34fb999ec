// Inside the index library: block transfers, the system calls that change
// files, the shared node cache and the working state (current file, current
// node), entry handling within a node, the descent and insertion steps that
// search, traversal and deletion share, and the changes kept whole by a
// journal. Not for callers of the library; tests use it to look inside.
//
// Every public operation runs through guarded and first calls work_begin
// with its file. Node references returned here stay valid only until the
// next node_load or slot_take; a node needed across loads is pinned and
// reached by its slot.
#pragma once

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "index/index.h"

namespace index_internal {

constexpr int UNDERFLOW_BYTES = 507;  // a non-root node with less is rebalanced
constexpr int ENTRY_EXTRA = 9;        // child, record position, NUL
constexpr int POOL_SLOTS = 8;
constexpr int32_t FREED_MARK = -2;  // first child of a block on the free list

// Where each entry of a node starts, in order, so that a scan can halve
// its way to a key instead of stepping over every entry before it. Filled
// by the check of a block read from disk, or by the first use after a change
// that dropped it; entry_insert and entry_remove keep it, any other change
// to a node's entries must drop it (entries_changed).
constexpr int ENTRIES_MAX = INDEX_AREA_BYTES / ENTRY_EXTRA;
struct EntryTable {
  bool valid;
  int16_t count;
  int16_t at[ENTRIES_MAX];
};

// ---- block transfers and the checks of what is read (index_file.cpp) ----

// A failed operation on the current file, or on the file open on handle:
// ends the program with index_fatal's line, naming that file; while a
// change is under way on it, throws ChangeFailure instead.
[[noreturn]] void index_fail(int code, long position);
[[noreturn]] void index_fail_on(int handle, int code, long position);
// Ends the program with the fatal line naming name (none when nullptr),
// whatever is under way.
[[noreturn]] void fatal_named(int code, long position, const char* name);

// Raw transfers at a position; failures end in index_fail 1 (read) or 2.
void block_read(int32_t position, void* buffer, int count);
void block_write(int handle, int32_t position, const void* buffer, int count);
// Node blocks, encoded field by field. node_read checks the block as outside
// input and fails as a read of that position when it does not hold; it
// fills the node's entry table, or drops it to be made on first use.
void node_read(int32_t position, IndexNode* node, EntryTable* table);
void node_write(int handle, int32_t position, const IndexNode& node);
bool node_put(int handle, int32_t position,
              const IndexNode& node);  // false: failed
void header_write(const IndexFile& file);
// A child link that may be followed: -1 or one of the file's blocks
// (1030 + 1024 n), whole inside the file.
bool child_link_ok(int32_t child, int64_t length);
// Structural check of a node read from disk (bytes used, entry layout,
// key lengths, child links, keys in order); fills table, when given, on the
// way.
bool node_layout_ok(const IndexNode& node, int64_t length,
                    EntryTable* table = nullptr);

// ---- what is known of each open file (file_view.cpp) ----

// Records the file open on handle under name (fstat fails: false) and maps
// it. A file just created is empty, and so from now on is every other view
// of it.
bool view_open(int handle, bool created, const char* name);
// The name the file open on handle was opened by; nullptr when none is.
const char* view_name(int handle);
bool view_close(int handle);  // false: the mapping would not go
// The file's length as this process made it, through any of its handles.
int64_t file_length(int handle);
void view_written(int handle, int64_t end);
// The file was cut back to length (a change undone).
void view_cut(int handle, int64_t length);
// count bytes at position straight from the mapping, or nullptr when they
// lie beyond the known length or outside any mapping, or are read for the
// first time (read them instead).
// Bytes handed out must be copied before anything else is done, and then
// view_bytes_held asked whether they were still the file's: false when the
// file had been cut short under them.
const uint8_t* view_bytes(int handle, int64_t position, size_t count);
bool view_bytes_held();
// Where count bytes at position may be stored into the mapping instead of
// written: 1 with *to, to be filled by io_store and then view_bytes_held
// asked as for view_bytes; -1 when they go through the descriptor; 0 when
// the room for them could not be made (a failed write).
int view_store_at(int handle, int64_t position, size_t count, uint8_t** to);
// Whether the block at position holds a node this process wrote whole,
// which nothing but this process can have changed since (the programs hold
// their files alone): such a block need not be checked again when read.
void view_trust(int handle, int64_t position, bool trusted);
bool view_trusted(int handle, int64_t position);
// The file name was changed other than through its views (a journal
// played back): nothing of it is trusted any more.
void view_changed(const char* name);
// Starts bringing count bytes at position in from the mapping, if they are
// in it, so that their copy waits less; does nothing else.
void view_prefetch(int handle, int64_t position, size_t count);

// ---- system calls that change files, and their seam (file_io.cpp) ----

// All of count bytes, or false.
bool io_read(int fd, int64_t position, uint8_t* buf, size_t count);
bool io_write(int fd, int64_t position, const uint8_t* buf, size_t count);
// The same write, as a copy into to, the file's bytes at position in a
// shared mapping of fd.
bool io_store(int fd, int64_t position, uint8_t* to, const uint8_t* buf,
              size_t count);
// Room on the disk for every byte below length, so that storing into the
// file's mapping never meets a full disk; unshare: blocks shared with
// another file are made the file's own first.
bool io_space(int fd, int64_t length, bool unshare);
bool io_sync(int fd);
bool io_cut(int fd, int64_t length);
bool io_remove(const char* path);       // a file that is not there is gone
bool io_sync_folder(const char* path);  // the folder's entry of path
// A changing call as a test sees it: what it does to which descriptor.
struct IoEvent {
  enum Kind { WRITE, SYNC, CUT, REMOVE, SPACE } kind;
  int fd;                // -1 for REMOVE
  int64_t position;      // WRITE: where; CUT: the new length; SPACE: length
  const uint8_t* bytes;  // WRITE
  size_t count;          // WRITE
  const char* path;      // REMOVE
};

// A test's way of making the nth changing system call fail (fail_count
// of them from there, with error), or of ending the process at the nth
// one: before it, or after torn_bytes of a write when that is 0 or more;
// and of seeing each call before it is made.
struct IoSeam {
  long fail_at = 0;  // 0: none
  long fail_count = 1;
  int error = EIO;
  long kill_at = 0;  // 0: never
  long torn_bytes = -1;
  void (*observe)(const IoEvent& event) = nullptr;
};

// Also starts the count again.
void io_seam_set(const IoSeam& seam);
long io_calls();  // changing calls since the seam was set

// ---- the working state (index_state.cpp) ----

struct NodeBuffer {
  short dirty;
  short handle;
  IndexNode node;
  EntryTable table;  // of node
};

// The entry table of a block lately let go from the cache, kept for when
// the block is read again: a block this process wrote need not be gone
// through entry by entry to be searched.
struct KeptTable {
  int handle = -1;
  int32_t position = -1;  // -1: none
  EntryTable table;
};
constexpr int KEPT_TABLES = 2048;  // by block position

struct IndexCounters {
  long splits, root_grows, merges, borrows, no_moves, root_absorbs,
      separator_splits;
};

enum class ChangePhase : uint8_t {
  NONE,    // no change under way
  OPEN,    // under way: writes are journaled first
  FAILED,  // undone after a failure; refused until committed or rolled back
  BROKEN,  // could not be undone: the journal stays for the next opening and
           // the file refuses everything until it is closed
};

// A change on one open file.
struct Change {
  ChangePhase phase = ChangePhase::NONE;
  IndexFile* file = nullptr;
  IndexFile before{};  // the handle at the start, given back on undoing
  int64_t start_length = 0;
  uint8_t note[INDEX_NOTE_MAX]{};
  int note_bytes = 0;
  uint32_t salt = 0;
  std::string journal_name;
  int journal = -1;            // kept open from the first change to closing
  bool folder_synced = false;  // the journal's entry in its folder is durable
  bool started = false;        // the journal holds this change's header
  bool unsynced = false;       // written since the last sync
  int64_t journal_end = 0;
  std::unordered_set<int64_t> saved;  // positions saved in the journal
};

// How writes may go into a file's mapping, by what its file system does
// when a block already in the file is overwritten.
enum class MapStores : uint8_t {
  NONE,      // never: the mapping is read-only
  IN_PLACE,  // in place, once the room is made
  UNSHARE,   // in place, once the room is made and no block is shared
  MEMORY,    // in memory (tmpfs): pages are brought in one by one
};

struct FileView {
  bool open = false;
  bool shared = false;  // another view of the same file is open
  int64_t length = 0;
  uint8_t* map = nullptr;  // shared; writable unless stores is NONE
  size_t mapped = 0;
  bool map_failed = false;  // read beyond mapped from the file
  MapStores stores = MapStores::NONE;
  bool backed = false;  // room made on the disk for every byte below length
  uint64_t device = 0, inode = 0;
  std::string name;               // as the file was opened by
  std::vector<bool> read_before;  // by block: read once already
  std::vector<bool> trusted;      // by block: see view_trust
  std::vector<bool> page_in;      // by page: brought into the mapping
  size_t pages_in = 0;
};

// Everything the library keeps between calls, in one record so that a
// reset cannot leave a part of it behind.
struct IndexState {
  NodeBuffer pool[POOL_SLOTS]{};
  int current_slot = 0;
  unsigned pinned = 0;  // slots held across loads, by bit; never taken
  bool pool_ready = false;
  IndexFile* work_file = nullptr;
  int work_handle = -1;  // of the file last worked on, which may be gone
  IndexNode* work_node = nullptr;
  bool work_on_root = true;
  std::vector<FileView> views;  // of every open file, by handle
  void (*fatal_exit)(const char* line) = nullptr;
  IndexCounters counts{};
  // The entry table of one root: the roots live in the callers' handles.
  const IndexNode* root_table_of = nullptr;
  EntryTable root_table{};
  EntryTable spare_table{};     // for a node that is neither cached nor a root
  std::vector<KeptTable> kept;  // KEPT_TABLES once used
  std::vector<Change> changes;  // by handle
  int open_changes = 0;         // of them, OPEN
  int unended_changes = 0;      // of them, not NONE
  bool guarding = false;        // inside a public operation run by guarded
  uint32_t salt_next = 0;
  IoSeam seam{};
  long io_calls = 0;
  bool kill_after = false;
};

IndexState& index_state();
// As at program start: no cache, no open file or change known, the default
// fatal exit. For tests and the fuzz target, after a fatal error was caught
// instead of ending the run.
void state_reset();
void views_release();  // unmaps every file, for state_reset
inline IndexCounters& counters() { return index_state().counts; }

// ---- the node cache and the current node (node_pool.cpp) ----

void work_begin(IndexFile* file);
IndexFile& current_file();
IndexNode& current_node();
bool current_is_root();
int current_slot();  // the current slot index of the cache

void pool_setup();
// The slot holding that block of the current file, or -1.
int slot_holding(int32_t position);
// Level 0 is the root in the handle; other levels go through the cache.
IndexNode& node_load(int level, int32_t position);
void node_mark_dirty();
int slot_take();  // does not change the current slot index; skips pins
IndexNode& slot_node(int slot);
void slot_mark_dirty(int slot);
void slot_drop(int slot);  // never written back or found again
// A node that a step keeps using while it loads others is pinned in its
// slot; pinned_node reaches it again.
void slot_pin(int slot);
void slot_unpin(int slot);
IndexNode& pinned_node(int slot, int32_t position);
// Tables kept of blocks let go: table_keep when the slot's node is what
// the file holds at position, table_kept (true) to have it back, table_drop
// when the block is written.
void table_keep(int handle, int32_t position, const EntryTable& table);
bool table_kept(int handle, int32_t position, EntryTable* table);
void table_drop(int32_t position);
void pool_forget(int handle);
void pool_flush(int handle);
int32_t block_alloc();
void block_free(int32_t position, IndexNode* node);

// For tests: a look at a slot.
const NodeBuffer& pool_slot(int slot);

// ---- entries within a node (node_entries.cpp) ----

// Fails as a read of the node's block when the node's layout is broken.
[[noreturn]] void node_broken(const IndexNode& node);
int entry_len(const IndexNode& node, int offset);
// The node's table, valid; made now if it was dropped.
const EntryTable& entries_of(const IndexNode& node);
// Drops the node's table after a change made other than by entry_insert or
// entry_remove.
void entries_changed(const IndexNode& node);
// Index in t of the first entry starting at offset or after it.
int table_lower(const EntryTable& t, int offset);
// The key of entry i in the node's table t.
inline const char* table_key(const IndexNode& node, const EntryTable& t,
                             int i) {
  return reinterpret_cast<const char*>(node.entries + t.at[i] + 8);
}
int32_t entry_child(const IndexNode& node, int offset);
void entry_set_child(IndexNode& node, int offset, int32_t child);
const char* entry_key(const IndexNode& node, int offset);
void entry_copy_out(const IndexNode& node, int offset, IndexEntry* entry);
inline int entry_stored_len(const IndexEntry& e) {
  int n = 0;
  while (e.key[n] != 0) ++n;
  return n + ENTRY_EXTRA;
}
void entry_insert(IndexNode& node, const IndexEntry& entry, int offset);
void entry_remove(IndexNode& node, int offset);
// Child followed from a path offset: the first child for -1.
int32_t child_at(const IndexNode& node, int offset);

// Offset of the NUL within the first room bytes of key, -1 when none. Keys
// are short: eight bytes at a time, without a library call.
inline int key_end(const uint8_t* key, int room) {
  int i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= room; i += 8) {
      uint64_t w;
      std::memcpy(&w, key + i, 8);
      uint64_t zero = (w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull;
      if (zero != 0) return i + (std::countr_zero(zero) >> 3);
    }
  }
  for (; i < room; ++i)
    if (key[i] == 0) return i;
  return -1;
}

// The first eight bytes of a key of len characters as a number that
// orders as the bytes do, zeros standing for what follows its end; the
// eight bytes must be readable. For little-endian hosts (KEY_HEADS).
constexpr bool KEY_HEADS = std::endian::native == std::endian::little;
inline uint64_t key_head(const uint8_t* key, int len) {
  uint64_t w;
  std::memcpy(&w, key, 8);
  if (len < 8) w &= (uint64_t(1) << (8 * len)) - 1;
  return __builtin_bswap64(w);
}

// Key order: unsigned bytes up to the first difference or NUL. Reads no
// further into a than b's terminating NUL.
int key_compare(const char* a, const char* b);

// On the current node, storing the result as the current level's offset.
int entry_before(int limit);
int last_entry();
int step_back(int offset);
int step_forward(int offset);

struct NodeScan {
  int cmp;
  int prev;
  int at;
};
NodeScan node_scan(const char* key);

// ---- descent and insertion (index_search.cpp, index_insert.cpp) ----

// One level of the descent, on the current node: the offset the descent
// leaves there for key (stored as the level's), and the node's scan. With
// duplicates an equal key is passed on its left, at the last entry before it.
int descent_offset(const char* key, NodeScan* scan);
short tree_search(const IndexEntry* entry, IndexFile* file, int exact);
// Inserts e at the current position (current level and node); searches
// again for search_key after any split. Returns whether a node split.
bool insert_at_position(IndexEntry e, const IndexEntry* search_key);
IndexEntry node_split(int level, const IndexEntry& e, int* new_slot);
void root_grow(const IndexEntry& e, int copy_slot);

// ---- changes and their journal (index_journal.cpp) ----

// Thrown by a failure of a file whose change is under way, and caught by
// guarded at the operation's outermost call.
struct ChangeFailure {
  int handle;
};

ChangePhase change_phase(int handle);
// Before count bytes at position are written to the file on handle: what a
// change under way needs first (its journal started, the bytes there saved
// and synced). false when that failed; the write must not happen.
bool journal_before_write(int handle, int64_t position, size_t count);
// Before a flush of a file whose change is under way: the blocks it will
// write saved in the journal, with one sync. A failure throws.
void change_before_flush(const IndexFile& file);
// A failure of the file on handle, whose change is under way, found while
// another file is worked on: that change is undone at once.
void change_undo_elsewhere(int handle);
// The failure that guarded caught: the change is undone.
void change_failed(int handle);
// Undoes a change under way when its file is closed; forgets the handle's
// journal.
void change_close(IndexFile* file);
// Before a file is opened: a journal a change left is played back and
// retired. Before it is created: any journal is removed.
void journal_recover_at_open(const char* name);
void journal_remove_at_create(const char* name);
// When the file on handle is closed: its journal closed, and removed
// unless a change could not be undone.
void journal_close(int handle);
void journals_release();  // for state_reset

// Runs a public operation on file. While a change on it is under way a
// failure undoes the change and the result is 0; once it has failed, op is
// not run and the result is 0. Inner calls of public operations run plain.
template <typename Op>
short guarded(IndexFile* file, Op op) {
  IndexState& s = index_state();
  if (s.guarding || s.unended_changes == 0) return op();
  ChangePhase phase = change_phase(file->handle);
  if (phase == ChangePhase::NONE) return op();
  if (phase != ChangePhase::OPEN) return 0;
  s.guarding = true;
  try {
    short r = op();
    s.guarding = false;
    return r;
  } catch (const ChangeFailure& f) {
    s.guarding = false;
    change_failed(f.handle);
    return 0;
  } catch (...) {
    s.guarding = false;
    throw;
  }
}

// ---- deletion (index_delete.cpp) ----

bool separator_replace(IndexEntry x);
short node_rebalance(int used, int32_t position);

}  // namespace index_internal
