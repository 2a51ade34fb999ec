// A file of records read at any position and appended at its end, through a
// buffer of its own: reads that go on from one another read ahead and come
// from memory, a read elsewhere reads just its bytes (copied from a mapping
// of the file's first megabytes, which one file at a time keeps), and
// appends that may wait collect in memory until the file is read, flushed,
// synced or closed. This module is the only writer of its files.
//
// Every system call is checked: EINTR is retried, short transfers go on. A
// false result means the operation did not happen; a failed append leaves
// the file as long as it was.
//
// The first read from the mapping installs a SIGBUS handler, so that a file
// cut short by another program under it is a failed read; any other SIGBUS
// goes to the handler before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct RecordFile {
  int fd = -1;
  int64_t length = 0;           // bytes on disk
  std::vector<uint8_t> window;  // bytes read ahead, from window_pos on
  int64_t window_pos = 0;
  size_t window_len = 0;
  size_t read_size = 0;          // bytes the next read ahead asks for
  int64_t last_end = -1;         // where the last read ended
  std::vector<uint8_t> pending;  // appended, not yet written, after length
  bool unsynced = false;         // written since the last sync
};

enum : int {
  RECORD_FILE_OPEN = 0,    // an existing file, for reading and writing
  RECORD_FILE_CREATE = 1,  // created, or emptied, for reading and writing
  RECORD_FILE_NEW = 2,     // created where no file (and no link) is
};

bool record_file_open(RecordFile* file, const char* name, int how);
// Writes what is pending and closes. The file is closed either way; false
// when pending bytes could not be written or the close failed.
bool record_file_close(RecordFile* file);
bool record_file_is_open(const RecordFile& file);
// Takes the file for this process alone, for as long as it stays open;
// false when another open of it (in any process) holds it.
bool record_file_lock(RecordFile* file);

// count bytes at position: true only when all of them are there.
bool record_file_read(RecordFile* file, int64_t position, uint8_t* out,
                      size_t count);
// The file's end as the system sees it (pending bytes written first), or -1.
int64_t record_file_end(RecordFile* file);
// Writes bytes at the end at once.
bool record_file_append(RecordFile* file, const uint8_t* bytes, size_t count);
// Keeps bytes in memory until they are due; a failure shows at the next
// call that writes them.
bool record_file_append_later(RecordFile* file, const uint8_t* bytes,
                              size_t count);
bool record_file_flush(RecordFile* file);
// Cuts the file back to length bytes (pending bytes dropped).
bool record_file_cut(RecordFile* file, int64_t length);
// Pending bytes written and everything written through to the disk.
bool record_file_sync(RecordFile* file);
