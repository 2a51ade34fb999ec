#include "register/bond_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>

#include "platform/pc_runtime.h"
#include "register/record_file.h"

namespace {

struct Register {
  const RegisterDescription* files = nullptr;
  BondRecord current{};
  IndexFile index{};
  bool index_open = false;
  RecordFile data;
  RecordFile sort;
};

Register& reg() {
  static Register r;
  return r;
}

std::string current_folder() {
  char path[4096];
  return getcwd(path, sizeof path) != nullptr ? path : ".";
}

bool exists_as_name(const char* name) {
  struct stat st;
  return lstat(name, &st) == 0;
}

// The data file opened and locked; an index is never made or replaced here.
RegisterOpen open_data_file(const RegisterDescription& files, bool may_create,
                            bool* created, std::string* why) {
  Register& r = reg();
  *created = false;
  bool opened = record_file_open(&r.data, files.data_file, RECORD_FILE_OPEN);
  if (!opened && errno == ENOENT) {
    // A register starts afresh only where it has neither file: an index
    // without its data file (or with a link to nowhere in its place) is
    // somebody's register, not an empty one.
    if (exists_as_name(files.index_file) || exists_as_name(files.data_file)) {
      *why = std::string(files.data_file) + " is missing beside " +
             files.index_file + " in " + current_folder() +
             ": the register is not opened, and " + files.index_file +
             " is left as it is.\n";
      return REGISTER_INDEX_WITHOUT_DATA;
    }
    if (!may_create) {
      *why = "There is no register in " + current_folder() + " (no " +
             files.data_file + ").\n";
      return REGISTER_NONE;
    }
    opened = *created =
        record_file_open(&r.data, files.data_file, RECORD_FILE_NEW);
    // Another program made it just now: it is theirs, and locked.
    if (!opened && errno == EEXIST)
      opened = record_file_open(&r.data, files.data_file, RECORD_FILE_OPEN);
  }
  if (!opened) {
    *why = "Unable to open bondfile\n";
    return REGISTER_CANNOT_CREATE;
  }
  if (!record_file_lock(&r.data)) {
    *why = "The register " + std::string(files.data_file) + " in " +
           current_folder() +
           " is open in another program; close it there first.\n";
    return REGISTER_IN_USE;
  }
  return REGISTER_OPENED;
}

// A failed write-through of the index is a failed index write.
void index_sync() {
  IndexFile& index = reg().index;
  index_flush(&index);
  int r;
  do r = fdatasync(index.handle);
  while (r != 0 && errno == EINTR);
  if (r != 0) index_fatal(2, 0);
}

int read_record(RecordFile* file, int32_t position, BondRecord* record) {
  uint8_t bytes[BOND_RECORD_BYTES_MAX];
  const int size = reg().files->record_size;
  if (!record_file_read(file, position, bytes, size_t(size))) return 0;
  bond_record_decode(bytes, size, record);
  return 1;
}

// The record queued at the end of file (record_file_append_later).
bool append_record(RecordFile* file, const BondRecord& record) {
  uint8_t bytes[BOND_RECORD_BYTES_MAX];
  const int size = reg().files->record_size;
  bond_record_encode(record, size, bytes);
  return record_file_append_later(file, bytes, size_t(size));
}

// The whole record at position, if position is on a record boundary and
// the bytes read as a record the entry dialog could have made; key must
// then be what key_of makes of it.
int read_checked(RecordFile* file, int32_t position, BondRecord* record,
                 const char* key, void (*key_of)(const BondRecord&, char*)) {
  const RegisterDescription& files = *reg().files;
  if (position < 0 || position % files.record_size != 0) return 0;
  BondRecord read{};
  if (read_record(file, position, &read) != 1) return 0;
  if (!bond_record_well_formed(read, files.serial_max)) return 0;
  char own[INDEX_KEY_MAX + 1];
  key_of(read, own);
  if (std::strcmp(own, key) != 0) return 0;
  *record = read;
  return 1;
}

void serial_key(const BondRecord& record, char* key) {
  bond_serial_key(record, reg().files->record_size, key);
}

}  // namespace

namespace {

// Every change is one change of the bond index (index_begin to
// index_commit). One that appends records keeps the data file's length
// before it as its note, 8 bytes little-endian: a change cut short by a
// crash is played back at the next opening, and the data file cut back to
// that length with it. Records are appended and synced before the commit,
// so no committed entry points at a record that is not on the disk.
constexpr int NOTE_BYTES = 8;

bool change_begin(int64_t data_end) {
  uint8_t note[NOTE_BYTES];
  for (int i = 0; i < NOTE_BYTES; ++i)
    note[i] = uint8_t(uint64_t(data_end) >> (8 * i));
  return index_begin(&reg().index, note, NOTE_BYTES) == 1;
}

int64_t note_length(const uint8_t* note) {
  uint64_t length = 0;
  for (int i = NOTE_BYTES; i-- > 0;) length = length << 8 | note[i];
  return int64_t(length);
}

// The change undone: the index as before it, the data file cut back.
int change_refused(int64_t data_end) {
  Register& r = reg();
  index_rollback(&r.index);
  record_file_cut(&r.data, data_end);
  return 0;
}

// The end of the data file, where the next record goes; -1 when it cannot
// be found, -2 when positions past it no longer fit an entry.
int64_t data_end() {
  const int64_t end = record_file_end(&reg().data);
  if (end < 0) return -1;
  if (end > std::numeric_limits<int32_t>::max()) return -2;
  return end;
}

bool insert_entry(const char* key, int64_t position) {
  IndexEntry entry{};
  std::memcpy(entry.key, key, BOND_SERIAL_BYTES_MAX);
  entry.record_pos = int32_t(position);
  return index_insert(&entry, &reg().index) == 1;
}

// Inserts the entry of record at position and queues the record; false when
// either fails (the change is then to be refused).
bool stage_record(const BondRecord& record, int64_t position) {
  char key[BOND_SERIAL_BYTES_MAX];
  bond_serial_key(record, reg().files->record_size, key);
  return insert_entry(key, position) && append_record(&reg().data, record);
}

// The entries of many records at once go in in key order: each insert then
// lands in or beside the leaf the one before it changed, which the cache
// still holds, so a block is written about once for all its new entries
// rather than once an entry. Equal keys keep their order among themselves.
bool stage_records(const BondRecord* records, size_t count, int64_t end) {
  const int size = reg().files->record_size;
  for (size_t i = 0; i < count; ++i)
    if (!append_record(&reg().data, records[i])) return false;
  for (const BondSerialKey& k : bond_serial_order(records, count, size))
    if (!insert_entry(k.key, end + int64_t(k.number) * size)) return false;
  return true;
}

// The records on the disk, then the index change made durable.
int change_commit(int64_t data_end) {
  Register& r = reg();
  if (!record_file_sync(&r.data)) return change_refused(data_end);
  if (index_commit(&r.index) != 1) {
    record_file_cut(&r.data, data_end);
    return 0;
  }
  return 1;
}

// Before the index is opened: a change that never committed is undone,
// the data file cut back to its length before it; a record that was cut
// short as it was written is cut off (nothing points at it). Then
// index_open retires the journal.
void recover_change(const RegisterDescription& files) {
  Register& r = reg();
  uint8_t note[INDEX_NOTE_MAX];
  int note_bytes = 0;
  if (index_recover(files.index_file, note, &note_bytes) == 1 &&
      note_bytes == NOTE_BYTES && note_length(note) < r.data.length)
    record_file_cut(&r.data, note_length(note));
  const int64_t whole = r.data.length - r.data.length % files.record_size;
  if (whole != r.data.length) record_file_cut(&r.data, whole);
  record_file_sync(&r.data);
}

}  // namespace

RegisterOpen register_open(const RegisterDescription& files, std::string* why,
                           bool may_create) {
  Register& r = reg();
  // Only a test that runs the program again in the same process finds a
  // register still open.
  if (r.files != nullptr) close_bond_file();
  r = Register{};
  // A file-size limit is then a failed write that add_bond undoes, not the
  // end of the program. (SIG_ERR cannot come for a valid signal.)
  std::signal(SIGXFSZ, SIG_IGN);
  bool created = false;
  const RegisterOpen opened = open_data_file(files, may_create, &created, why);
  if (opened != REGISTER_OPENED) {
    record_file_close(&r.data);
    return opened;
  }
  r.files = &files;
  // Nothing is read or written before the lock is held: a new register is
  // made only when it is ours.
  if (created) {
    index_create(files.index_file, &r.index, 1);
  } else {
    recover_change(files);
    index_open(files.index_file, &r.index, 1);
  }
  r.index_open = true;
  return REGISTER_OPENED;
}

void open_bond_file(const RegisterDescription& files) {
  std::string why;
  if (register_open(files, &why) == REGISTER_OPENED) return;
  pc_stdout_write(why.c_str());
  // The terminal is put back as the program ends, and what went to the
  // console with it: the line is shown again after that.
  pc_exit_message(why.c_str());
  pc_exit(1);
}

void close_bond_file() {
  Register& r = reg();
  if (r.files == nullptr) return;
  // Every change was written through when it was made; a close that fails
  // now loses nothing.
  record_file_close(&r.data);
  record_file_close(&r.sort);
  if (r.index_open) index_close(&r.index);
  r.index_open = false;
  r.files = nullptr;
}

BondRecord& current_bond() { return reg().current; }
IndexFile& bond_index() { return reg().index; }

int add_bond() { return add_bonds(&reg().current, 1); }

int add_bonds(const BondRecord* records, size_t count) {
  Register& r = reg();
  const int64_t end = data_end();
  if (end == -1) return ADD_BOND_SEEK_FAILED;
  const int64_t room = std::numeric_limits<int32_t>::max() - end;
  if (end < 0 || int64_t(count) > room / r.files->record_size) return 0;
  if (!change_begin(end)) return 0;
  if (!stage_records(records, count, end)) return change_refused(end);
  return change_commit(end);
}

int remove_bond(const IndexEntry& entry) {
  Register& r = reg();
  // The data file plays no part: no note, nothing to cut back.
  if (index_begin(&r.index, nullptr, 0) != 1) return 0;
  IndexEntry gone = entry;
  if (index_delete(&gone, &r.index) != 1) {
    index_rollback(&r.index);
    return 0;
  }
  return index_commit(&r.index) == 1 ? 1 : 0;
}

int replace_bond(const IndexEntry& old) {
  Register& r = reg();
  const int64_t end = data_end();
  if (end == -1) return ADD_BOND_SEEK_FAILED;
  if (end < 0 || !change_begin(end)) return 0;
  IndexEntry gone = old;
  if (index_delete(&gone, &r.index) != 1 || !stage_record(r.current, end))
    return change_refused(end);
  return change_commit(end);
}

int read_bond(int32_t position) {
  return read_record(&reg().data, position, &reg().current);
}

int read_bond_entry(const IndexEntry& entry) {
  return read_checked(&reg().data, entry.record_pos, &reg().current, entry.key,
                      serial_key);
}

int sync_bond_files() {
  if (!reg().index_open) return 0;
  const bool data = record_file_sync(&reg().data);
  index_sync();
  return data ? 1 : 0;
}

int sort_file_create() {
  Register& r = reg();
  // What an earlier report left is emptied now: a failed close of it
  // matters no more.
  record_file_close(&r.sort);
  return record_file_open(&r.sort, r.files->sort_data_file, RECORD_FILE_CREATE)
             ? 1
             : 0;
}

int sort_file_reopen() {
  Register& r = reg();
  const bool written = record_file_close(&r.sort);
  if (!written) return 0;
  return record_file_open(&r.sort, r.files->sort_data_file, RECORD_FILE_OPEN)
             ? 1
             : 0;
}

bool sort_file_is_open() { return record_file_is_open(reg().sort); }

int copy_bond_to_sort_file(const IndexEntry& entry) {
  Register& r = reg();
  if (!read_bond_entry(entry)) return 0;
  return append_record(&r.sort, r.current) ? 1 : -1;
}

int sort_file_read(int32_t position, BondRecord* record) {
  Register& r = reg();
  return read_record(&r.sort, position,
                     record != nullptr ? record : &r.current);
}

int sort_file_read_entry(const IndexEntry& entry, BondRecord* record) {
  Register& r = reg();
  return read_checked(&r.sort, entry.record_pos,
                      record != nullptr ? record : &r.current, entry.key,
                      bond_issue_date_key);
}
