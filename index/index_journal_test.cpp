// Changes kept whole: each kind of change committed, failed at every
// changing system call it makes, and cut off by the end of the process at
// every one of them; journals torn at every byte or with a bit flipped.
// Afterwards the index is byte for byte as before the change or as after
// it, and sound.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "index/index.h"
#include "index/index_check.h"
#include "index/index_internal.h"
#include "index/index_testing.h"
#include "index/little_endian.h"

using namespace index_test;
using index_internal::IoSeam;

namespace {

std::string journal_of(const std::string& path) { return path + "-journal"; }

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// A journal that an opening would play back: its header's first bytes are
// there (a retired one has zeros).
bool hot(const std::string& path) {
  Bytes j = read_bytes(journal_of(path));
  return j.size() >= 8 && std::string(j.begin(), j.begin() + 7) == "IDXJRNL";
}

// The keys the files start from: 600 of 12 characters in two levels.
std::string base_key(int i) { return key_of("K", i, 12); }

short add(IndexFile* f, const std::string& key, int32_t rec) {
  IndexEntry e = entry(key, rec);
  return index_insert(&e, f);
}

short drop(IndexFile* f, const std::string& key, int32_t rec) {
  IndexEntry e = entry(key, rec);
  return index_delete(&e, f);
}

// One change: its operations, each of which gives 1 when nothing fails.
struct Scenario {
  const char* name;
  bool freed;  // the file starts with blocks on its free list
  std::function<bool(IndexFile*)> ops;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

bool all_of(IndexFile* f, int from, int to,
            const std::function<short(IndexFile*, int)>& op) {
  bool ok = true;
  for (int i = from; i < to; ++i) ok = op(f, i) == 1 && ok;
  return ok;
}

const Scenario SCENARIOS[] = {
    {"one_insert", false,
     [](IndexFile* f) { return add(f, base_key(100) + "a", 1) == 1; }},
    {"inserts_that_split_a_leaf", false,
     [](IndexFile* f) {
       return all_of(f, 0, 40, [](IndexFile* g, int i) {
         return add(g, base_key(100) + key_of("a", i, 3), i);
       });
     }},
    {"deletes_that_merge_and_free", false,
     [](IndexFile* f) {
       return all_of(f, 100, 140, [](IndexFile* g, int i) {
         return drop(g, base_key(i), i);
       });
     }},
    {"update", false,
     [](IndexFile* f) {
       return drop(f, base_key(200), 200) == 1 &&
              add(f, base_key(200), 9999) == 1;
     }},
    {"inserts_over_more_leaves_than_the_cache_holds", false,
     [](IndexFile* f) {
       return all_of(f, 0, 20, [](IndexFile* g, int i) {
         return add(g, base_key(i * 29) + "b", i);
       });
     }},
    {"splits_that_reuse_freed_blocks", true,
     [](IndexFile* f) {
       return all_of(f, 0, 60, [](IndexFile* g, int i) {
         return add(g, base_key(300) + key_of("c", i, 3), i);
       });
     }},
    {"inserts_that_add_a_level", false,
     [](IndexFile* f) {
       return all_of(f, 0, 700, [](IndexFile* g, int i) {
         return add(g, key_of("M", i, 40), i);
       });
     }},
};

const uint8_t NOTE[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};

class IndexJournal : public testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    index_internal::state_reset();
    path_ = synced_scratch();
    std::remove(journal_of(path_).c_str());
    IndexFile f;
    index_create(path_.c_str(), &f, 1);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(add(&f, base_key(i), i), 1);
    if (GetParam().freed) {
      for (int i = 400; i < 460; ++i) ASSERT_EQ(drop(&f, base_key(i), i), 1);
    }
    index_close(&f);
    before_ = read_bytes(path_);
    ASSERT_GT(get16(before_, 1028), 1);
    if (GetParam().freed) {
      ASSERT_NE(get32(before_, 1024), -1);
    }
    // The same operations without a change, as the file has them today.
    ASSERT_EQ(index_open(path_.c_str(), &f, 1), 1);
    ASSERT_TRUE(GetParam().ops(&f));
    index_close(&f);
    after_ = read_bytes(path_);
    ASSERT_NE(after_, before_);
    write_bytes(path_, before_);
  }
  void TearDown() override {
    index_internal::io_seam_set({});
    std::remove(path_.c_str());
    std::remove(journal_of(path_).c_str());
  }

  // Opens the file, runs the change and commits it: whether every step gave
  // 1. The file stays open in f.
  bool change(IndexFile* f) {
    if (index_open(path_.c_str(), f, 1) != 1) return false;
    bool begun = index_begin(f, NOTE, sizeof NOTE) == 1;
    bool ops = GetParam().ops(f);
    return index_commit(f) == 1 && begun && ops;
  }

  // The changing system calls of a change that fails nowhere.
  long calls() {
    IndexFile f;
    index_internal::io_seam_set({});
    EXPECT_TRUE(change(&f));
    long n = index_internal::io_calls();
    index_close(&f);
    write_bytes(path_, before_);
    return n;
  }

  void expect_sound_with(const Bytes& want) {
    EXPECT_TRUE(read_bytes(path_) == want);
    std::string why;
    EXPECT_TRUE(index_check(path_.c_str(), &why)) << why;
  }

  std::string path_;
  Bytes before_, after_;
};

TEST_P(IndexJournal, ACommitLeavesTheBytesThatTheOperationsAloneWould) {
  IndexFile f;
  ASSERT_TRUE(change(&f));
  EXPECT_TRUE(read_bytes(path_) == after_);
  EXPECT_FALSE(hot(path_)) << "the journal is retired";
  index_close(&f);
  EXPECT_FALSE(exists(journal_of(path_)));
  expect_sound_with(after_);
}

// Each changing call of the change fails in turn, as a full disk, the
// file-size limit or an I/O error would make it: the change is refused and
// undone, and the program goes on to make it again.
TEST_P(IndexJournal, AFailureAtAnyCallUndoesTheChangeAndTheNextOneWorks) {
  const long total = calls();
  ASSERT_GT(total, 3);
  for (int error : {ENOSPC, EFBIG, EIO}) {
    for (long n = 1; n <= total; ++n) {
      SCOPED_TRACE("errno " + std::to_string(error) + ", call " +
                   std::to_string(n) + " of " + std::to_string(total));
      IndexFile f;
      ASSERT_EQ(index_open(path_.c_str(), &f, 1), 1);
      index_internal::io_seam_set({.fail_at = n, .error = error});
      ASSERT_EQ(index_begin(&f, NOTE, sizeof NOTE), 1);
      GetParam().ops(&f);
      EXPECT_EQ(index_commit(&f), 0);
      index_internal::io_seam_set({});
      for (int s = 0; s < 8; ++s)
        EXPECT_NE(index_internal::pool_slot(s).handle, f.handle) << s;
      EXPECT_TRUE(read_bytes(path_) == before_);
      EXPECT_FALSE(hot(path_));
      // The handle and its position are as they were at the start.
      IndexEntry e = entry("");
      ASSERT_EQ(index_next(&e, &f), 1);
      EXPECT_EQ(e.key, base_key(0));
      ASSERT_EQ(index_begin(&f, NOTE, sizeof NOTE), 1);
      ASSERT_TRUE(GetParam().ops(&f));
      ASSERT_EQ(index_commit(&f), 1);
      index_close(&f);
      expect_sound_with(after_);
      write_bytes(path_, before_);
      if (HasFailure()) return;
    }
  }
}

// Runs the change in a child process that is killed at the nth changing
// call (after torn bytes of it, when that is a write and torn is 0 or
// more); then opens the file as the next run of the program would.
void kill_at(const std::string& path, const Scenario& s, long n, long torn,
             int* recovered, std::vector<uint8_t>* note) {
  pid_t pid = fork();
  if (pid == 0) {
    index_internal::state_reset();
    IndexFile f;
    index_open(path.c_str(), &f, 1);
    index_internal::io_seam_set({.kill_at = n, .torn_bytes = torn});
    index_begin(&f, NOTE, sizeof NOTE);
    s.ops(&f);
    index_commit(&f);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "status " << status;
  uint8_t bytes[INDEX_NOTE_MAX];
  int count = -1;
  *recovered = index_recover(path.c_str(), bytes, &count);
  note->assign(bytes, bytes + (*recovered ? count : 0));
  IndexFile f;
  index_open(path.c_str(), &f, 1);
  index_close(&f);
}

TEST_P(IndexJournal, KilledAtAnyCallTheFileComesBackAsBeforeOrAsAfter) {
  const long total = calls();
  int befores = 0, afters = 0;
  for (long torn : {-1L, 0L, 500L}) {
    for (long n = 1; n <= total; ++n) {
      SCOPED_TRACE("call " + std::to_string(n) + " of " +
                   std::to_string(total) + ", torn " + std::to_string(torn));
      int recovered;
      std::vector<uint8_t> note;
      kill_at(path_, GetParam(), n, torn, &recovered, &note);
      Bytes now = read_bytes(path_);
      bool before = now == before_, after = now == after_;
      EXPECT_TRUE(before || after);
      befores += before;
      afters += after;
      if (recovered) {
        EXPECT_TRUE(before);
        EXPECT_EQ(note, std::vector<uint8_t>(NOTE, NOTE + sizeof NOTE));
      }
      EXPECT_FALSE(exists(journal_of(path_)));
      std::string why;
      EXPECT_TRUE(index_check(path_.c_str(), &why)) << why;
      write_bytes(path_, before_);
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(befores, 0);
  EXPECT_GT(afters, 0);
}

// A commit that has returned is never undone: killed right after it, the
// program finds the change in the file.
TEST_P(IndexJournal, KilledAfterTheCommitTheChangeStays) {
  pid_t pid = fork();
  if (pid == 0) {
    index_internal::state_reset();
    IndexFile f;
    if (!change(&f)) _exit(3);
    raise(SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  uint8_t note[INDEX_NOTE_MAX];
  int count;
  EXPECT_EQ(index_recover(path_.c_str(), note, &count), 0);
  IndexFile f;
  index_open(path_.c_str(), &f, 1);
  index_close(&f);
  expect_sound_with(after_);
}

// What a power cut can leave of the files: the writes to a file since it
// was last synced may be lost, and so may a file made or removed since its
// folder was last synced. The changing calls are replayed onto a model of
// the disk up to each point where the machine might stop; there, one file
// keeps all that was done to it while the other loses all it did not sync
// (the two ways the journal and the index can part).
class Disk {
 public:
  struct File {
    Bytes latest, durable;
    bool exists = false, exists_durable = false;
  };
  struct Event {
    index_internal::IoEvent::Kind kind;
    std::string path;
    int64_t position;
    Bytes bytes;
  };

  void add(const std::string& path, const Bytes& b) {
    files_[path] = {b, b, true, true};
  }

  void apply(const Event& e) {
    using K = index_internal::IoEvent;
    File& f = files_[e.path];
    switch (e.kind) {
      case K::WRITE:
        if (!f.exists) f = {{}, f.durable, true, f.exists_durable};
        if (f.latest.size() < e.position + e.bytes.size())
          f.latest.resize(e.position + e.bytes.size());
        std::copy(e.bytes.begin(), e.bytes.end(),
                  f.latest.begin() + long(e.position));
        break;
      case K::CUT: f.latest.resize(size_t(e.position)); break;
      case K::REMOVE:
        f.exists = false;
        f.latest.clear();
        break;
      case K::SPACE: break;  // room on the disk changes no byte
      case K::SYNC:
        if (!files_.count(e.path) || !folder(e.path)) {
          f.durable = f.latest;
          break;
        }
        for (auto& [path, g] : files_)
          if (path.rfind(e.path + "/", 0) == 0) g.exists_durable = g.exists;
        break;
    }
  }

  // Lays the files out as the disk has them after the stop, kept whole
  // being the one that lost nothing.
  void lay_out(const std::string& kept) const {
    for (const auto& [path, f] : files_) {
      if (folder(path)) continue;
      bool whole = path == kept;
      bool there = whole ? f.exists : f.exists_durable;
      std::remove(path.c_str());
      if (there) write_bytes(path, whole ? f.latest : f.durable);
    }
  }

 private:
  static bool folder(const std::string& path) {
    return access(path.c_str(), F_OK) == 0 &&
           std::filesystem::is_directory(path);
  }
  std::map<std::string, File> files_;
};

std::vector<Disk::Event> seen;

void see(const index_internal::IoEvent& e) {
  using K = index_internal::IoEvent;
  std::string path;
  if (e.kind == K::REMOVE) {
    path = e.path;
  } else {
    char link[4096];
    std::string fd = "/proc/self/fd/" + std::to_string(e.fd);
    ssize_t n = readlink(fd.c_str(), link, sizeof link - 1);
    path = n > 0 ? std::string(link, size_t(n)) : "?";
  }
  seen.push_back(
      {e.kind, path, e.position,
       e.kind == K::WRITE ? Bytes(e.bytes, e.bytes + e.count) : Bytes()});
}

// Every stop the power could make of the calls seen, from the files in
// start (canonical paths: the index, its folder, maybe a journal), each way
// the two files can part: check runs on the files laid out as each stop
// leaves them, n being the calls done.
void each_stop(const std::string& index, const Disk& start,
               const std::vector<Disk::Event>& events,
               const std::function<void(size_t n)>& check) {
  for (const std::string& kept : {index, index + "-journal"}) {
    Disk disk = start;
    for (size_t n = 0; n <= events.size(); ++n) {
      SCOPED_TRACE("stopped after " + std::to_string(n) + " of " +
                   std::to_string(events.size()) + " calls, " + kept +
                   " whole");
      if (n > 0) disk.apply(events[n - 1]);
      disk.lay_out(kept);
      check(n);
      if (testing::Test::HasFailure()) return;
    }
  }
}

// The disk as it is before the calls: the index and its folder.
Disk disk_with(const std::string& index, const Bytes& bytes) {
  Disk disk;
  disk.add(index, bytes);
  disk.add(std::filesystem::path(index).parent_path().string(), {});
  return disk;
}

// The change, seen call by call, then every stop the power could make of
// it: the file comes back as before or as after, and as after once the
// commit has returned.
TEST_P(IndexJournal, APowerCutAnywhereLeavesTheFileAsBeforeOrAsAfter) {
  IndexFile f;
  ASSERT_EQ(index_open(path_.c_str(), &f, 1), 1);
  seen.clear();
  index_internal::io_seam_set({.observe = see});
  ASSERT_EQ(index_begin(&f, NOTE, sizeof NOTE), 1);
  ASSERT_TRUE(GetParam().ops(&f));
  ASSERT_EQ(index_commit(&f), 1);
  index_internal::io_seam_set({});
  std::vector<Disk::Event> events = seen;
  index_close(&f);
  std::string index = std::filesystem::canonical(path_).string();
  each_stop(index, disk_with(index, before_), events, [&](size_t n) {
    uint8_t note[INDEX_NOTE_MAX];
    int count;
    index_recover(path_.c_str(), note, &count);
    ASSERT_EQ(index_open(path_.c_str(), &f, 1), 1);
    index_close(&f);
    Bytes now = read_bytes(path_);
    if (n == events.size())
      EXPECT_TRUE(now == after_);
    else
      EXPECT_TRUE(now == before_ || now == after_);
  });
  write_bytes(path_, before_);
}

// CRC-32 as zlib and IEEE 802.3 have it, bit by bit.
uint32_t crc32_of(const Bytes& b) {
  uint32_t c = 0xFFFFFFFFu;
  for (uint8_t byte : b) {
    c ^= byte;
    for (int k = 0; k < 8; ++k) c = c & 1 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
  }
  return ~c;
}

// A journal as a kill leaves it: before the commit retired it, every block
// written. Cut at every length, or with one bit flipped anywhere, it stands
// for a journal whose writing stopped there. Paired with the index as it
// can be then (only blocks whose saved copy is whole and sound were
// overwritten), the opening puts the file back as it was before the change.
class IndexTornJournal : public IndexJournal {
 protected:
  struct Record {
    size_t begin, end;  // in the journal
    size_t position, count;
  };

  void SetUp() override {
    IndexJournal::SetUp();
    const long total = calls();
    pid_t pid = fork();
    if (pid == 0) {
      index_internal::state_reset();
      IndexFile f;
      index_open(path_.c_str(), &f, 1);
      // The last two calls retire the journal: its header zeros, synced.
      index_internal::io_seam_set({.kill_at = total - 1});
      index_begin(&f, NOTE, sizeof NOTE);
      GetParam().ops(&f);
      index_commit(&f);
      _exit(0);
    }
    int status;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    journal_ = read_bytes(journal_of(path_));
    torn_ = read_bytes(path_);
    ASSERT_TRUE(torn_ == after_);
    // The layout: a 54-byte header (the magic, a salt, the old length, the
    // note's length and 32 bytes for it, a CRC-32 of all that), then
    // position (4), count (2), the bytes and a checksum (4) for each saved
    // block.
    ASSERT_TRUE(hot(path_));
    EXPECT_EQ(journal_[7], 1);
    EXPECT_EQ(size_t(get32(journal_, 12)), before_.size());
    EXPECT_EQ(get16(journal_, 16), int16_t(sizeof NOTE));
    EXPECT_TRUE(std::equal(NOTE, NOTE + sizeof NOTE, journal_.begin() + 18));
    EXPECT_EQ(uint32_t(get32(journal_, 50)),
              crc32_of(Bytes(journal_.begin(), journal_.begin() + 50)));
    for (size_t at = 54; at < journal_.size();) {
      size_t count = static_cast<uint16_t>(get16(journal_, at + 4));
      records_.push_back({at, at + 10 + count,
                          static_cast<size_t>(get32(journal_, at)), count});
      at += 10 + count;
    }
    ASSERT_GE(records_.size(), 2u);
    ASSERT_EQ(records_.back().end, journal_.size());
  }

  // The index when the first k saved blocks may have been written back over
  // (here they were) and blocks appended past its old length.
  Bytes index_with(size_t k) const {
    Bytes b = before_;
    for (size_t i = 0; i < k; ++i)
      std::copy(torn_.begin() + long(records_[i].position),
                torn_.begin() + long(records_[i].position + records_[i].count),
                b.begin() + long(records_[i].position));
    b.insert(b.end(), torn_.begin() + long(before_.size()), torn_.end());
    return b;
  }

  // Opens the pair as the next run would: whether the journal was played
  // back; the file must be as before, and the journal gone.
  bool opened(const Bytes& index, const Bytes& journal) {
    write_bytes(path_, index);
    write_bytes(journal_of(path_), journal);
    return reopened();
  }

  // The same with the files as they are on disk.
  bool reopened() {
    uint8_t note[INDEX_NOTE_MAX];
    int count = 0;
    bool played = index_recover(path_.c_str(), note, &count) == 1;
    if (played) {
      EXPECT_EQ(std::vector<uint8_t>(note, note + count),
                std::vector<uint8_t>(NOTE, NOTE + sizeof NOTE));
    }
    IndexFile f;
    index_open(path_.c_str(), &f, 1);
    index_close(&f);
    EXPECT_FALSE(exists(journal_of(path_)));
    EXPECT_TRUE(read_bytes(path_) == before_);
    return played;
  }

  Bytes journal_, torn_;
  std::vector<Record> records_;
};

TEST_P(IndexTornJournal, CutAtAnyByteIsPlayedBackUpToItsLastWholeBlock) {
  for (size_t cut = 0; cut <= journal_.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    size_t whole = 0;
    while (whole < records_.size() && records_[whole].end <= cut) ++whole;
    Bytes journal(journal_.begin(), journal_.begin() + long(cut));
    // Before its header is whole, nothing has been written to the index.
    Bytes index = cut < 54 ? before_ : index_with(whole);
    EXPECT_EQ(opened(index, journal), cut >= 54);
    if (HasFailure()) return;
  }
}

TEST_P(IndexTornJournal, AFlippedBitEndsWhatIsPlayedBack) {
  for (size_t at = 0; at < journal_.size(); ++at) {
    SCOPED_TRACE("bit " + std::to_string(at % 8) + " of byte " +
                 std::to_string(at));
    Bytes journal = journal_;
    journal[at] ^= uint8_t(1u << (at % 8));
    size_t sound = 0;
    while (sound < records_.size() && records_[sound].end <= at) ++sound;
    Bytes index = at < 54 ? before_ : index_with(sound);
    EXPECT_EQ(opened(index, journal), at >= 54);
    if (HasFailure()) return;
  }
}

TEST_P(IndexTornJournal, APowerCutDuringPlayBackLeavesItToTheNextOpening) {
  write_bytes(path_, torn_);
  write_bytes(journal_of(path_), journal_);
  seen.clear();
  index_internal::io_seam_set({.observe = see});
  uint8_t note[INDEX_NOTE_MAX];
  int count;
  ASSERT_EQ(index_recover(path_.c_str(), note, &count), 1);
  IndexFile f;
  ASSERT_EQ(index_open(path_.c_str(), &f, 1), 1);
  index_internal::io_seam_set({});
  index_close(&f);
  std::vector<Disk::Event> events = seen;
  std::string index = std::filesystem::canonical(path_).string();
  Disk start = disk_with(index, torn_);
  start.add(index + "-journal", journal_);
  each_stop(index, start, events, [&](size_t) { reopened(); });
}

INSTANTIATE_TEST_SUITE_P(Scenarios, IndexTornJournal,
                         testing::Values(SCENARIOS[2], SCENARIOS[5]),
                         [](const testing::TestParamInfo<Scenario>& p) {
                           return std::string(p.param.name);
                         });

// Killed while a journal is played back, at any call, the next opening
// finishes the play-back: each of its steps can be done again.
TEST_P(IndexTornJournal, KilledDuringPlayBackTheNextOpeningFinishesIt) {
  index_internal::io_seam_set({});
  ASSERT_EQ(opened(torn_, journal_), true);
  const long total = index_internal::io_calls();
  ASSERT_GT(total, 3);
  for (long n = 1; n <= total; ++n) {
    SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(total));
    write_bytes(path_, torn_);
    write_bytes(journal_of(path_), journal_);
    pid_t pid = fork();
    if (pid == 0) {
      index_internal::state_reset();
      index_internal::io_seam_set({.kill_at = n});
      uint8_t note[INDEX_NOTE_MAX];
      int count;
      index_recover(path_.c_str(), note, &count);
      IndexFile f;
      index_open(path_.c_str(), &f, 1);
      _exit(0);
    }
    int status;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    index_internal::io_seam_set({});
    IndexFile f;
    index_open(path_.c_str(), &f, 1);
    index_close(&f);
    EXPECT_TRUE(read_bytes(path_) == before_);
    EXPECT_FALSE(exists(journal_of(path_)));
    if (HasFailure()) return;
  }
}

// The calls themselves, on a file of 600 keys.
class IndexChange : public testing::Test {
 protected:
  void SetUp() override {
    index_internal::state_reset();
    path_ = synced_scratch();
    index_create(path_.c_str(), &f_, 1);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(add(&f_, base_key(i), i), 1);
    index_close(&f_);
    before_ = read_bytes(path_);
    ASSERT_EQ(index_open(path_.c_str(), &f_, 1), 1);
  }
  void TearDown() override {
    index_internal::io_seam_set({});
    index_close(&f_);
    std::remove(path_.c_str());
    std::remove(journal_of(path_).c_str());
  }
  std::vector<Pair> keys_before() {
    std::vector<Pair> out;
    for (int i = 0; i < 600; ++i) out.push_back({base_key(i), i});
    return out;
  }
  std::string path_;
  IndexFile f_;
  Bytes before_;
};

TEST_F(IndexChange, OneAtATimeWithANoteOfAtMost32Bytes) {
  uint8_t note[INDEX_NOTE_MAX + 1] = {};
  EXPECT_EQ(index_commit(&f_), 0) << "no change under way";
  EXPECT_EQ(index_rollback(&f_), 0) << "no change under way";
  EXPECT_EQ(index_begin(&f_, note, INDEX_NOTE_MAX + 1), 0);
  EXPECT_EQ(index_begin(&f_, note, -1), 0);
  EXPECT_EQ(index_begin(&f_, nullptr, 4), 0);
  ASSERT_EQ(index_begin(&f_, note, INDEX_NOTE_MAX), 1);
  EXPECT_EQ(index_begin(&f_, note, 0), 0) << "one is under way";
  EXPECT_EQ(index_commit(&f_), 1);
  EXPECT_EQ(index_commit(&f_), 0);
  ASSERT_EQ(index_begin(&f_, nullptr, 0), 1);
  EXPECT_EQ(index_rollback(&f_), 1);
  EXPECT_EQ(index_rollback(&f_), 0);
}

TEST_F(IndexChange, ARollbackPutsTheFileAndTheHandleBack) {
  ASSERT_EQ(index_begin(&f_, nullptr, 0), 1);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(drop(&f_, base_key(i * 2), i * 2), 1);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(add(&f_, key_of("N", i, 30), i), 1);
  index_flush(&f_);  // writes in place, saved first
  ASSERT_NE(read_bytes(path_), before_);
  EXPECT_EQ(index_rollback(&f_), 1);
  EXPECT_TRUE(read_bytes(path_) == before_);
  EXPECT_FALSE(hot(path_));
  EXPECT_EQ(walk(&f_), keys_before());
  ASSERT_EQ(index_begin(&f_, nullptr, 0), 1);
  ASSERT_EQ(add(&f_, "A", 1), 1);
  EXPECT_EQ(index_commit(&f_), 1);
  index_close(&f_);
  ASSERT_EQ(index_open(path_.c_str(), &f_, 1), 1);
  std::vector<Pair> want = keys_before();
  want.insert(want.begin(), {"A", 1});
  EXPECT_EQ(walk(&f_), want);
}

// The sort index of the reports is rebuilt by every report and never
// changed under a journal: no journal file ever appears beside it. Nor does
// one for a change that writes nothing.
TEST_F(IndexChange, NoJournalWithoutAChangeThatWrites) {
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(add(&f_, key_of("S", i, 20), i), 1);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(drop(&f_, key_of("S", i, 20), i), 1);
  index_flush(&f_);
  EXPECT_FALSE(exists(journal_of(path_)));
  ASSERT_EQ(index_begin(&f_, nullptr, 0), 1);
  IndexEntry e = entry(base_key(7));
  EXPECT_EQ(index_find(&e, &f_), 1);
  EXPECT_EQ(drop(&f_, "NOT THERE", 0), 0);
  EXPECT_EQ(index_commit(&f_), 1);
  EXPECT_FALSE(exists(journal_of(path_)));
  index_close(&f_);
  IndexFile sort;
  index_create(path_.c_str(), &sort, 1);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(add(&sort, key_of("D", i, 3), i), 1);
  index_close(&sort);
  EXPECT_FALSE(exists(journal_of(path_)));
  index_open(path_.c_str(), &f_, 1);
}

// A journal left beside a file that is then created again belongs to what
// the new file replaces: it goes before the file is emptied, and is never
// played back over the new one.
TEST_F(IndexChange, CreatingTheFileAgainRemovesItsJournal) {
  ASSERT_EQ(index_begin(&f_, nullptr, 0), 1);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(drop(&f_, base_key(i), i), 1);
  index_flush(&f_);
  ASSERT_TRUE(hot(path_));
  Bytes journal = read_bytes(journal_of(path_));
  index_internal::state_reset();  // as if the program had stopped
  close(f_.handle);
  write_bytes(journal_of(path_), journal);
  ASSERT_EQ(index_create(path_.c_str(), &f_, 1), 1);
  EXPECT_FALSE(exists(journal_of(path_)));
  index_close(&f_);
  ASSERT_EQ(index_open(path_.c_str(), &f_, 1), 1);
  EXPECT_EQ(read_bytes(path_).size(), 1030u);
  EXPECT_TRUE(walk(&f_).empty());
}

// Between index_recover and index_open the caller puts its own files
// back; index_recover may run again meanwhile, and index_open plays back
// on its own for a caller that never asked.
TEST_F(IndexChange, RecoverCanRunTwiceAndOpeningPlaysBackOnItsOwn) {
  const uint8_t mine[] = {0x19, 0x41};
  ASSERT_EQ(index_begin(&f_, mine, sizeof mine), 1);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(drop(&f_, base_key(i), i), 1);
  index_flush(&f_);
  Bytes torn = read_bytes(path_), journal = read_bytes(journal_of(path_));
  index_internal::state_reset();
  close(f_.handle);
  for (bool ask : {true, false}) {
    SCOPED_TRACE(ask ? "recover first" : "open alone");
    write_bytes(path_, torn);
    write_bytes(journal_of(path_), journal);
    uint8_t note[INDEX_NOTE_MAX];
    int count = 0;
    for (int round = 0; ask && round < 2; ++round) {
      ASSERT_EQ(index_recover(path_.c_str(), note, &count), 1);
      EXPECT_EQ(std::vector<uint8_t>(note, note + count),
                std::vector<uint8_t>(mine, mine + sizeof mine));
      EXPECT_TRUE(read_bytes(path_) == before_);
    }
    ASSERT_EQ(index_open(path_.c_str(), &f_, 1), 1);
    EXPECT_FALSE(exists(journal_of(path_)));
    EXPECT_TRUE(read_bytes(path_) == before_);
    EXPECT_EQ(walk(&f_), keys_before());
    index_close(&f_);
    EXPECT_EQ(index_recover(path_.c_str(), note, &count), 0);
  }
  ASSERT_EQ(index_open(path_.c_str(), &f_, 1), 1);
}

// A second handle on a file whose change is under way, or was, finds its
// journal live, and leaves it be.
TEST_F(IndexChange, ASecondHandleLeavesALiveJournalAlone) {
  ASSERT_EQ(index_begin(&f_, nullptr, 0), 1);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(drop(&f_, base_key(i), i), 1);
  index_flush(&f_);
  ASSERT_TRUE(hot(path_));
  Bytes changed = read_bytes(path_);
  IndexFile other;
  ASSERT_EQ(index_open(path_.c_str(), &other, 1), 1);
  EXPECT_TRUE(hot(path_));
  EXPECT_TRUE(read_bytes(path_) == changed);
  index_close(&other);
  EXPECT_EQ(index_commit(&f_), 1);
  EXPECT_FALSE(hot(path_));
  // Retired, the journal is still the first handle's: a second opening
  // leaves it where the next change will write.
  // Nor does it make changes of its own: one journal a file.
  ASSERT_EQ(index_open(path_.c_str(), &other, 1), 1);
  EXPECT_EQ(index_begin(&other, nullptr, 0), 0);
  index_close(&other);
  ASSERT_EQ(index_begin(&f_, nullptr, 0), 1);
  for (int i = 100; i < 200; ++i) ASSERT_EQ(drop(&f_, base_key(i), i), 1);
  index_flush(&f_);
  EXPECT_TRUE(hot(path_));
  EXPECT_EQ(index_commit(&f_), 1);
  index_close(&f_);
  ASSERT_EQ(index_open(path_.c_str(), &other, 1), 1);
  EXPECT_EQ(index_begin(&other, nullptr, 0), 1);
  EXPECT_EQ(index_commit(&other), 1);
  index_close(&other);
  ASSERT_EQ(index_open(path_.c_str(), &f_, 1), 1);
}

// A block of a file in a change, written back while another file is worked
// on, fails: that change is undone there and then, and the other file's
// operation goes on as if nothing had happened.
TEST_F(IndexChange, AFailedWriteBackForAnotherFileUndoesOnlyThatChange) {
  std::string other_path = path_ + "-other";
  IndexFile other;
  index_create(other_path.c_str(), &other, 1);
  for (int i = 0; i < 600; ++i)
    ASSERT_EQ(add(&other, key_of("O", i, 12), i), 1);
  index_close(&other);
  // The write-back makes five calls: the journal's header and the saved
  // block, their sync, the folder's, the block itself.
  for (long n = 1; n <= 5; ++n) {
    SCOPED_TRACE("call " + std::to_string(n));
    ASSERT_EQ(index_open(other_path.c_str(), &other, 1), 1);
    ASSERT_EQ(index_begin(&f_, nullptr, 0), 1);
    ASSERT_EQ(add(&f_, "A", 1), 1);  // its leftmost leaf, dirty in the cache
    index_internal::io_seam_set({.fail_at = n});
    for (int i = 0; i < 600; i += 20) {
      IndexEntry e = entry(key_of("O", i, 12));
      ASSERT_EQ(index_find(&e, &other), 1) << i;
      EXPECT_EQ(e.record_pos, i);
    }
    EXPECT_GE(index_internal::io_calls(), n) << "written back, failed there";
    index_internal::io_seam_set({});
    IndexEntry e = entry(base_key(0));
    EXPECT_EQ(index_find(&e, &f_), 0) << "refused until the change ends";
    EXPECT_EQ(index_commit(&f_), 0);
    EXPECT_TRUE(read_bytes(path_) == before_);
    EXPECT_EQ(walk(&f_), keys_before());
    index_close(&other);
    index_close(&f_);
    ASSERT_EQ(index_open(path_.c_str(), &f_, 1), 1);
  }
  std::remove(other_path.c_str());
}

// When even the undoing fails (the disk gives no more writes), the file
// refuses everything until it is closed, and its journal stays for the next
// opening, which puts the file back.
TEST_F(IndexChange, AChangeThatCannotBeUndoneIsLeftToTheNextOpening) {
  ASSERT_EQ(index_begin(&f_, nullptr, 0), 1);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(drop(&f_, base_key(i), i), 1);
  index_flush(&f_);
  ASSERT_EQ(add(&f_, "A", 1), 1);
  index_internal::io_seam_set({.fail_at = 1, .fail_count = 1000});
  EXPECT_EQ(index_commit(&f_), 0);
  IndexEntry e = entry(base_key(300));
  EXPECT_EQ(index_find(&e, &f_), 0);
  EXPECT_EQ(index_begin(&f_, nullptr, 0), 0);
  EXPECT_EQ(index_rollback(&f_), 0);
  index_close(&f_);
  EXPECT_TRUE(hot(path_));
  index_internal::io_seam_set({});
  ASSERT_EQ(index_open(path_.c_str(), &f_, 1), 1);
  EXPECT_TRUE(read_bytes(path_) == before_);
  EXPECT_FALSE(exists(journal_of(path_)));
  EXPECT_EQ(walk(&f_), keys_before());
}

// The file-size limit for real: with SIGXFSZ ignored, as the programs have
// it, a write past the limit fails with EFBIG. The change that needed it
// is refused and the program goes on with the file as it was.
TEST_F(IndexChange, TheFileSizeLimitRefusesTheChangeAndTheProgramGoesOn) {
  index_close(&f_);
  pid_t pid = fork();
  if (pid == 0) {
    index_internal::state_reset();
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim = {before_.size() + 4096, before_.size() + 4096};
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(2);
    IndexFile f;
    index_open(path_.c_str(), &f, 1);
    if (index_begin(&f, nullptr, 0) != 1) _exit(3);
    int done = 0;
    while (add(&f, key_of("Z", done, 60), done) == 1) ++done;
    if (done == 0 || index_commit(&f) != 0) _exit(4);
    if (read_bytes(path_) != before_) _exit(5);
    if (index_begin(&f, nullptr, 0) != 1 || add(&f, "A", 1) != 1 ||
        index_commit(&f) != 1)
      _exit(6);
    index_close(&f);
    _exit(0);
  }
  int status;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(index_open(path_.c_str(), &f_, 1), 1);
  std::vector<Pair> want = keys_before();
  want.insert(want.begin(), {"A", 1});
  EXPECT_EQ(walk(&f_), want);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, IndexJournal, testing::ValuesIn(SCENARIOS),
                         [](const testing::TestParamInfo<Scenario>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
