// Changes kept whole: a rollback journal beside the index file, the undoing
// of a change in process, and the play-back of a journal left by a change
// that never committed.
//
// Journal layout ("<index name>-journal"). Numbers little-endian; every
// checksum is the CRC-32 of IEEE 802.3 (reflected, polynomial 0xEDB88320,
// initial and final value 0xFFFFFFFF).
//
//   Header, 54 bytes at 0:
//     0    8    "IDXJRNL" and a byte 01
//     8    4    salt: new for every change; starts every record's checksum
//     12   4    the index file's length at the start of the change
//     16   2    note length n (0 to 32)
//     18   32   note: n bytes of the caller's, then zeros
//     50   4    checksum of bytes 0 to 49
//
//   Saved blocks, one after another from 54:
//     0    4    position in the index file
//     4    2    count of bytes c (1 to 1030)
//     6    c    the bytes there as they were at the start of the change
//     6+c  4    checksum of the salt (4 bytes), then bytes 0 to 5+c
//
// A header that is not whole, or whose checksum fails, was never relied
// on: no block of the index had been overwritten yet, and the journal is
// ignored. The saved blocks are taken up to the first one that is not
// whole or whose checksum fails: that one and what follows are a torn tail,
// written while the process or the machine stopped, before the blocks they
// save were overwritten. Every block lies below the index's length at the
// start (blocks appended later need no saving: play-back cuts the file to
// that length).
//
// Order of writes in a change: before the first write to the index, the
// journal's header, synced (and, the first time the journal file is made,
// its folder); before a block below the start length is first overwritten,
// its saved copy, synced. A commit saves every block it is about to write
// with one sync, writes them, syncs the index, then retires the journal
// (its header zeros, synced) so that no later opening plays it back.
// Play-back writes the saved blocks back, last saved first (so that the
// oldest copy of any byte wins), cuts the index to its old length and syncs
// it; only then is the journal retired. Each step can be repeated.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "index/index.h"
#include "index/index_internal.h"
#include "index/little_endian.h"

namespace index_internal {
namespace {

constexpr uint8_t MAGIC[8] = {'I', 'D', 'X', 'J', 'R', 'N', 'L', 1};
constexpr size_t HEAD_BYTES = 54;
constexpr size_t HEAD_SUMMED = 50;
constexpr size_t RECORD_EXTRA = 10;  // position, count, checksum
constexpr int SAVED_MAX = INDEX_HEADER_BYTES;

constexpr std::array<uint32_t, 256> CRC_TABLE = [] {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}();

// Continues a checksum (start with 0) over n more bytes.
uint32_t crc32(uint32_t crc, const uint8_t* p, size_t n) {
  crc = ~crc;
  for (size_t i = 0; i < n; ++i)
    crc = CRC_TABLE[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t record_sum(uint32_t salt, const uint8_t* record, size_t count) {
  uint8_t s[4];
  le_put32(s, static_cast<int32_t>(salt));
  return crc32(crc32(0, s, 4), record, 6 + count);
}

struct Head {
  uint32_t salt;
  int64_t length;
  uint8_t note[INDEX_NOTE_MAX];
  int note_bytes;
};

void head_encode(const Change& c, uint8_t* b) {
  std::memset(b, 0, HEAD_BYTES);
  std::memcpy(b, MAGIC, sizeof MAGIC);
  le_put32(b + 8, static_cast<int32_t>(c.salt));
  le_put32(b + 12, static_cast<int32_t>(c.start_length));
  le_put16(b + 16, static_cast<int16_t>(c.note_bytes));
  std::memcpy(b + 18, c.note, static_cast<size_t>(c.note_bytes));
  le_put32(b + HEAD_SUMMED, static_cast<int32_t>(crc32(0, b, HEAD_SUMMED)));
}

bool head_decode(const std::vector<uint8_t>& j, Head* h) {
  if (j.size() < HEAD_BYTES) return false;
  const uint8_t* b = j.data();
  if (std::memcmp(b, MAGIC, sizeof MAGIC) != 0 ||
      static_cast<uint32_t>(le_get32(b + HEAD_SUMMED)) !=
          crc32(0, b, HEAD_SUMMED))
    return false;
  h->salt = static_cast<uint32_t>(le_get32(b + 8));
  h->length = static_cast<uint32_t>(le_get32(b + 12));
  h->note_bytes = le_get16(b + 16);
  if (h->note_bytes < 0 || h->note_bytes > INDEX_NOTE_MAX) return false;
  std::memcpy(h->note, b + 18, INDEX_NOTE_MAX);
  return true;
}

struct Saved {
  int64_t position;
  size_t count;
  size_t at;  // of the bytes in the journal
};

// The saved blocks up to the torn tail.
std::vector<Saved> saved_of(const std::vector<uint8_t>& j, const Head& h) {
  std::vector<Saved> out;
  size_t at = HEAD_BYTES;
  while (at + RECORD_EXTRA <= j.size()) {
    const uint8_t* r = j.data() + at;
    int64_t position = le_get32(r);
    size_t count = static_cast<uint16_t>(le_get16(r + 4));
    if (count == 0 || count > SAVED_MAX ||
        at + RECORD_EXTRA + count > j.size() ||
        static_cast<uint32_t>(le_get32(r + 6 + count)) !=
            record_sum(h.salt, r, count) ||
        position < 0 || position + static_cast<int64_t>(count) > h.length)
      break;
    out.push_back({position, count, at + 6});
    at += RECORD_EXTRA + count;
  }
  return out;
}

// Puts the index on fd back as the journal j says. false: a write, the
// cut or the sync failed.
bool play_back(int fd, const std::vector<uint8_t>& j, const Head& h) {
  std::vector<Saved> saved = saved_of(j, h);
  for (auto s = saved.rbegin(); s != saved.rend(); ++s)
    if (!io_write(fd, s->position, j.data() + s->at, s->count)) return false;
  return io_cut(fd, h.length) && io_sync(fd);
}

std::string journal_of(const char* name) {
  // Room made first: GCC 12 with link-time optimisation misreads the sum of
  // a short constant name and a literal as an overflow.
  static constexpr char suffix[] = "-journal";
  std::string path;
  path.reserve(std::strlen(name) + sizeof suffix);
  path.append(name).append(suffix);
  return path;
}

// The whole file at path; false when there is none or it cannot be read.
bool read_all(const char* path, std::vector<uint8_t>* out) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && st.st_size >= 0;
  if (ok) {
    out->resize(static_cast<size_t>(st.st_size));
    ok = io_read(fd, 0, out->data(), out->size());
  }
  close(fd);
  return ok;
}

Change* change_of(int handle) {
  std::vector<Change>& all = index_state().changes;
  if (handle < 0 || static_cast<size_t>(handle) >= all.size()) return nullptr;
  return &all[static_cast<size_t>(handle)];
}

Change& change_for(int handle) {
  std::vector<Change>& all = index_state().changes;
  if (static_cast<size_t>(handle) >= all.size())
    all.resize(static_cast<size_t>(handle) + 1);
  return all[static_cast<size_t>(handle)];
}

void phase_set(Change& c, ChangePhase phase) {
  IndexState& s = index_state();
  s.open_changes +=
      (phase == ChangePhase::OPEN) - (c.phase == ChangePhase::OPEN);
  s.unended_changes +=
      (phase != ChangePhase::NONE) - (c.phase != ChangePhase::NONE);
  c.phase = phase;
}

// A salt that no change of this run has had, and unlikely any before it.
uint32_t salt_new() {
  IndexState& s = index_state();
  if (s.salt_next == 0) {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    s.salt_next = static_cast<uint32_t>(t.tv_nsec) ^
                  static_cast<uint32_t>(t.tv_sec) * 2654435761u ^
                  static_cast<uint32_t>(getpid()) << 16;
  }
  return s.salt_next++;
}

// The change's header at the start of the journal, the journal file made
// first when this file has none open yet.
bool journal_start(Change& c) {
  if (c.journal < 0) {
    c.journal = open(c.journal_name.c_str(),
                     O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (c.journal < 0) return false;
    c.folder_synced = false;
  }
  uint8_t head[HEAD_BYTES];
  head_encode(c, head);
  if (!io_write(c.journal, 0, head, HEAD_BYTES)) return false;
  c.journal_end = HEAD_BYTES;
  c.started = true;
  c.unsynced = true;
  return true;
}

// Appends the bytes at [position, position + count) of the index on handle
// as they are now, the part below the start length; nothing when they were
// saved before or lie past it.
bool journal_save(Change& c, int handle, int64_t position, size_t count) {
  if (position >= c.start_length || c.saved.count(position) != 0) return true;
  size_t kept = static_cast<size_t>(std::min<int64_t>(
      static_cast<int64_t>(count), c.start_length - position));
  uint8_t record[SAVED_MAX + RECORD_EXTRA];
  le_put32(record, static_cast<int32_t>(position));
  le_put16(record + 4, static_cast<int16_t>(kept));
  if (!io_read(handle, position, record + 6, kept)) return false;
  le_put32(record + 6 + kept,
           static_cast<int32_t>(record_sum(c.salt, record, kept)));
  size_t n = kept + RECORD_EXTRA;
  if (!io_write(c.journal, c.journal_end, record, n)) return false;
  c.journal_end += static_cast<int64_t>(n);
  c.saved.insert(position);
  c.unsynced = true;
  return true;
}

bool journal_sync(Change& c) {
  if (!c.unsynced) return true;
  if (!io_sync(c.journal)) return false;
  if (!c.folder_synced) {
    if (!io_sync_folder(c.journal_name.c_str())) return false;
    c.folder_synced = true;
  }
  c.unsynced = false;
  return true;
}

// No later opening plays this change back: its header is zeros. The
// saved blocks stay until the file is closed (or the next change writes
// over them); should its header be written again before they are, they
// fail their checksums under the new salt.
bool journal_retire(Change& c) {
  if (!c.started) return true;
  const uint8_t zeros[HEAD_BYTES] = {};
  if (!io_write(c.journal, 0, zeros, HEAD_BYTES) || !io_sync(c.journal))
    return false;
  c.started = false;
  c.journal_end = 0;
  c.saved.clear();
  return true;
}

// Everything a flush is about to write, saved with one sync.
bool journal_save_pending(Change& c, const IndexFile& file) {
  std::vector<std::pair<int64_t, size_t>> pending;
  if (file.root_dirty) pending.push_back({0, INDEX_HEADER_BYTES});
  for (int i = 0; i < POOL_SLOTS; ++i) {
    const NodeBuffer& b = pool_slot(i);
    if (b.handle == file.handle && b.dirty && b.node.own_pos != -1)
      pending.push_back({b.node.own_pos, INDEX_NODE_BYTES});
  }
  if (pending.empty()) return true;
  if (!c.started && !journal_start(c)) return false;
  for (const auto& [position, count] : pending)
    if (!journal_save(c, file.handle, position, count)) return false;
  return journal_sync(c);
}

// The file on handle as at the start of its change: the saved blocks back,
// the file cut to its old length and synced, the journal retired, its
// blocks out of the cache, the handle as it was. within: the failure came
// up through an operation on this file, whose pinned nodes go too.
void change_undo(int handle, bool within) {
  Change& c = *change_of(handle);
  IndexState& s = index_state();
  if (within) s.pinned = 0;
  pool_forget(handle);
  *c.file = c.before;
  entries_changed(c.file->root);
  bool back = true;
  if (c.started) {
    // The header is known here; its bytes in the file may be gone already
    // (a commit whose retiring failed).
    std::vector<uint8_t> j(static_cast<size_t>(c.journal_end));
    Head h{c.salt, c.start_length, {}, c.note_bytes};
    back = io_read(c.journal, 0, j.data(), j.size()) &&
           play_back(handle, j, h) && journal_retire(c);
  }
  view_cut(handle, c.start_length);
  phase_set(c, back ? ChangePhase::FAILED : ChangePhase::BROKEN);
}

// Whether a handle of this process on the file (device, inode), other
// than but, has a change under way or its journal open: the journal is that
// handle's, not to be played back, removed or shared.
bool journal_held(uint64_t device, uint64_t inode, int but = -1) {
  const IndexState& s = index_state();
  for (size_t h = 0; h < s.changes.size() && h < s.views.size(); ++h) {
    const FileView& v = s.views[h];
    const Change& c = s.changes[h];
    if (int(h) != but && (c.phase != ChangePhase::NONE || c.journal >= 0) &&
        v.open && v.device == device && v.inode == inode)
      return true;
  }
  return false;
}

bool change_on(const char* name) {
  struct stat st;
  return stat(name, &st) == 0 && journal_held(st.st_dev, st.st_ino);
}

// Plays back a hot journal of the index name; retire: then removes it.
// 1 played back (the note copied when asked for), 0 none. A failure to put
// the index back ends the program.
short journal_recover(const char* name, uint8_t* note, int* note_bytes,
                      bool retire) {
  std::string path = journal_of(name);
  std::vector<uint8_t> j;
  if (change_on(name) || !read_all(path.c_str(), &j)) return 0;
  Head h;
  if (!head_decode(j, &h)) {
    // Never relied on: nothing to undo.
    if (retire) io_remove(path.c_str());
    return 0;
  }
  int fd = open(name, O_RDWR | O_CLOEXEC);
  if (fd < 0) return 0;  // opening the index reports it
  bool back = play_back(fd, j, h);
  close(fd);
  view_changed(name);
  if (!back) fatal_named(2, 0, name);
  if (note != nullptr) std::memcpy(note, h.note, INDEX_NOTE_MAX);
  if (note_bytes != nullptr) *note_bytes = h.note_bytes;
  if (retire && (!io_remove(path.c_str()) || !io_sync_folder(path.c_str())))
    fatal_named(2, 0, path.c_str());
  return 1;
}

}  // namespace

ChangePhase change_phase(int handle) {
  const Change* c = change_of(handle);
  return c == nullptr ? ChangePhase::NONE : c->phase;
}

bool journal_before_write(int handle, int64_t position, size_t count) {
  Change* c = change_of(handle);
  if (c == nullptr || c->phase != ChangePhase::OPEN) return true;
  return (c->started || journal_start(*c)) &&
         journal_save(*c, handle, position, count) && journal_sync(*c);
}

void change_before_flush(const IndexFile& file) {
  Change* c = change_of(file.handle);
  if (c != nullptr && c->phase == ChangePhase::OPEN &&
      !journal_save_pending(*c, file))
    index_fail_on(file.handle, 2, 0);
}

void change_undo_elsewhere(int handle) { change_undo(handle, false); }

void change_failed(int handle) { change_undo(handle, true); }

void change_close(IndexFile* file) {
  Change* c = change_of(file->handle);
  if (c == nullptr) return;
  if (c->phase == ChangePhase::OPEN) change_undo(file->handle, true);
  if (c->phase == ChangePhase::FAILED) phase_set(*c, ChangePhase::NONE);
}

void journal_close(int handle) {
  Change* c = change_of(handle);
  if (c == nullptr) return;
  if (c->journal >= 0) {
    close(c->journal);
    // A journal still needed stays for the next opening; a retired one is
    // empty, so that it does no harm if its removal is lost.
    if (c->phase != ChangePhase::BROKEN) io_remove(c->journal_name.c_str());
  }
  phase_set(*c, ChangePhase::NONE);
  *c = Change{};
}

void journal_recover_at_open(const char* name) {
  journal_recover(name, nullptr, nullptr, true);
}

void journal_remove_at_create(const char* name) {
  std::string path = journal_of(name);
  if (change_on(name) || access(path.c_str(), F_OK) != 0) return;
  if (!io_remove(path.c_str()) || !io_sync_folder(path.c_str()))
    fatal_named(0, 0, name);
}

void journals_release() {
  for (Change& c : index_state().changes)
    if (c.journal >= 0) close(c.journal);
}

}  // namespace index_internal

using namespace index_internal;

short index_begin(IndexFile* file, const uint8_t* note, int note_bytes) {
  if (note_bytes < 0 || note_bytes > INDEX_NOTE_MAX ||
      (note_bytes > 0 && note == nullptr))
    return 0;
  if (change_phase(file->handle) != ChangePhase::NONE) return 0;
  const FileView& v = index_state().views[static_cast<size_t>(file->handle)];
  if (journal_held(v.device, v.inode, file->handle)) return 0;
  index_flush(file);
  Change& c = change_for(file->handle);
  const char* name = view_name(file->handle);
  if (name == nullptr) return 0;
  c.file = file;
  c.before = *file;
  c.start_length = file_length(file->handle);
  std::memset(c.note, 0, sizeof c.note);
  if (note_bytes > 0)
    std::memcpy(c.note, note, static_cast<size_t>(note_bytes));
  c.note_bytes = note_bytes;
  c.salt = salt_new();
  c.journal_name = journal_of(name);
  c.started = false;
  c.unsynced = false;
  c.saved.clear();
  phase_set(c, ChangePhase::OPEN);
  return 1;
}

short index_commit(IndexFile* file) {
  Change* c = change_of(file->handle);
  if (c == nullptr || c->phase == ChangePhase::NONE ||
      c->phase == ChangePhase::BROKEN)
    return 0;
  short r = guarded(file, [&]() -> short {
    index_flush(file);
    // Every write of a change starts its journal first: one that did not
    // start it left the index as it was.
    if (c->started && !io_sync(file->handle)) index_fail_on(file->handle, 2, 0);
    if (!journal_retire(*c)) index_fail_on(file->handle, 2, 0);
    phase_set(*c, ChangePhase::NONE);
    return 1;
  });
  if (c->phase == ChangePhase::FAILED) phase_set(*c, ChangePhase::NONE);
  return r;
}

short index_rollback(IndexFile* file) {
  Change* c = change_of(file->handle);
  if (c == nullptr) return 0;
  if (c->phase == ChangePhase::OPEN) change_undo(file->handle, true);
  if (c->phase != ChangePhase::FAILED) return 0;
  phase_set(*c, ChangePhase::NONE);
  return 1;
}

short index_recover(const char* name, uint8_t* note, int* note_bytes) {
  return journal_recover(name, note, note_bytes, false);
}

short index_journal_pending(const char* name) {
  std::vector<uint8_t> j;
  Head h;
  return read_all(journal_of(name).c_str(), &j) && head_decode(j, &h) ? 1 : 0;
}
