// Keyed index files: an ordered set of keys (NUL-terminated byte strings of
// at most 99 characters, compared as unsigned bytes), each with a 32-bit
// record position, kept as a B-tree in a file of its own.
//
// Results: 1 done or found, 0 not found or refused, INDEX_END no further
// entry in a walk. Broken limits and failed file access do not return: they
// end in index_fatal, except inside a change kept whole (index_begin, below),
// where they undo the change and give 0. Every open file keeps its own
// current position; all open files share one cache of 8 node blocks.
// Nothing is reentrant.
//
// Changes live in the handle and the cache until index_flush or index_close
// (or index_commit); a file that is not closed loses them.
//
// Blocks are copied from a mapping of the file, and outside a change stored
// into it, where the file system makes that as safe as a write. The first
// open installs a SIGBUS handler so that a file cut short by another
// program while open here is a failed read or write; any other SIGBUS goes
// to the handler before it.
#pragma once

#include <cstdint>

constexpr short INDEX_END = -2;

constexpr int INDEX_NODE_BYTES = 1024;  // a node block on disk
constexpr int INDEX_HEADER_BYTES =
    1030;  // root node, free-list head, level count
constexpr int INDEX_AREA_BYTES = 1014;  // entry area of a node
constexpr int INDEX_KEY_MAX = 99;       // longest key in characters
constexpr int INDEX_MAX_LEVELS = 8;     // deepest tree; also the cache size

// One node. Its entry area holds entries packed from offset 0:
// child (4), record position (4), key bytes and a NUL.
struct IndexNode {
  int32_t own_pos;  // the block's position in the file; -1: empty cache slot
  int16_t used;     // bytes used in the entry area
  int32_t first_child;  // subtree of keys before the first entry; -1 in a leaf
  uint8_t entries[INDEX_AREA_BYTES];
};

// The unit passed to every key operation. Callers set key and record_pos;
// child is the tree's own and is copied out with every entry returned.
struct IndexEntry {
  int32_t child;
  int32_t record_pos;
  char key[INDEX_KEY_MAX + 1];
};

struct IndexPathSlot {
  int32_t node_pos;  // node on the way down at this level
  int16_t offset;  // entry followed, or the current entry; -1: before the first
};

// The handle of an open index file, owned by the caller.
struct IndexFile {
  short handle;      // the operating system's file handle
  short root_dirty;  // header block must be written at the next flush
  short level;       // level of the current position, 0 being the root
  short duplicates;  // 1: equal keys allowed; fixed at open or create
  IndexPathSlot path[INDEX_MAX_LEVELS];
  IndexNode root;  // root, free_head and levels mirror the header block
  int32_t free_head;
  short levels;
};

// Opening and closing. Both openers place the position before the first key.
short index_open(const char* name, IndexFile* file, short duplicates);
short index_create(const char* name, IndexFile* file, short duplicates);
void index_flush(IndexFile* file);
short index_close(IndexFile* file);

// Lookup and insertion. index_insert refuses (0) a key already present in a
// unique file, a key of 100 or more characters, and a key that would need a
// ninth level; it sets entry->child to -1 when it inserts.
short index_find(IndexEntry* entry, IndexFile* file);
short index_insert(IndexEntry* entry, IndexFile* file);

// Walking. index_seek: 1 key found, 0 positioned on the next greater key
// (copied into entry), INDEX_END no greater key.
short index_first(IndexFile* file);
short index_last(IndexFile* file);
short index_next(IndexEntry* entry, IndexFile* file);
short index_prev(IndexEntry* entry, IndexFile* file);
short index_seek(IndexEntry* entry, IndexFile* file);

// Deletion: the entry with entry's key and, in a file with duplicates, its
// record position. On 1, entry holds the entry as it was stored.
short index_find_exact(IndexEntry* entry, IndexFile* file);
short index_delete(IndexEntry* entry, IndexFile* file);

// Changes kept whole. Between index_begin and index_commit, whatever the
// operations on file change is made durable by the commit, or not at all:
// before a block of the file is first overwritten, its bytes as they were
// at the start are saved in a journal beside it (name + "-journal") and
// synced; a commit writes everything, syncs the file and retires the
// journal. A journal left by a change that never committed (the program
// was killed, the machine stopped) is played back when the file is opened
// next, so that the file is again as it was before that change.
//
// A failure inside a change (a full disk, the file-size limit, an I/O
// error, a damaged block) does not end the program: the change is undone
// at once (the file byte for byte as at index_begin, the cache emptied of
// its blocks, the handle and its position as they were), the operation
// gives 0, and so does every later one on the file until index_commit
// (which gives 0 too) or index_rollback ends the change. A file used
// without index_begin behaves as before and has no journal.
//
// index_flush inside a change writes what is pending (saved first) but
// makes nothing durable; only the commit does.
//
// The note is a few bytes of the caller's kept with the change, handed
// back by index_recover if the change is played back after a crash (for
// instance the length of a data file that the change appended to). The
// handle must stay where it is while a change is under way.
constexpr int INDEX_NOTE_MAX = 32;

// 1: begun; 0: a change is already under way on file (or has failed and
// not yet ended), another handle on the same file has made one (the
// journal is that handle's until it is closed), or note_bytes is out of 0
// to INDEX_NOTE_MAX. Writes back what the file holds unwritten first, as
// index_flush does.
short index_begin(IndexFile* file, const uint8_t* note, int note_bytes);
// 1: the change is durable. 0: refused, and undone (it failed before or
// fails now). Either way the change is over.
short index_commit(IndexFile* file);
// Undoes the change: the file as it was at index_begin. 1; 0 when no
// change was under way or the file could not be put back (the journal then
// stays for the next opening, and the file refuses everything until it is
// closed).
short index_rollback(IndexFile* file);
// Before index_open: when a change on the file name never committed, puts
// the file back as it was before that change and gives 1 with the change's
// note (*note_bytes its length; note has room for INDEX_NOTE_MAX); 0 when
// there is none. The journal stays until index_open retires it, so that
// the caller can put its own files back first; repeating either step is
// safe. index_open plays the journal back itself when this was not called.
short index_recover(const char* name, uint8_t* note, int* note_bytes);
// 1 when a change on the file name never committed and its journal waits
// to be played back at the next opening; reads only.
short index_journal_pending(const char* name);

// Ends the program: "\n  <message> <file> - Record Number <position>\n" on
// standard output and exit status 1, the file being the one last worked on
// (the library's own failures name the file they are about). Codes: 0
// cannot open/close, 1 read, 2 write. Nothing is flushed first.
[[noreturn]] void index_fatal(int code, long position);

// Replaces how index_fatal ends the program: fn receives the formatted line
// (leading newline, two spaces and trailing newline included) and must not
// return. nullptr restores the default (printf to stdout, exit(1)).
void index_set_fatal_exit(void (*fn)(const char* line));
