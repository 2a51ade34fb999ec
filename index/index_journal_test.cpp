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
#include <functional>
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

// These tests sync files thousands of times; in memory when the machine
// has a file system there.
std::string synced_scratch() {
  std::string path = scratch();
  if (access("/dev/shm", W_OK) != 0) return path;
  return "/dev/shm/" + path.substr(path.rfind('/') + 1);
}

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
    // The layout: a 54-byte header, then position (4), count (2), the
    // bytes and a checksum (4) for each saved block.
    ASSERT_TRUE(hot(path_));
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
  // back; the file must be as before.
  bool opened(const Bytes& index, const Bytes& journal) {
    write_bytes(path_, index);
    write_bytes(journal_of(path_), journal);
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

INSTANTIATE_TEST_SUITE_P(Scenarios, IndexTornJournal,
                         testing::Values(SCENARIOS[2], SCENARIOS[5]),
                         [](const testing::TestParamInfo<Scenario>& p) {
                           return std::string(p.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Scenarios, IndexJournal, testing::ValuesIn(SCENARIOS),
                         [](const testing::TestParamInfo<Scenario>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
