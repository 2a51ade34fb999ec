// Fuzz entry: an index file and a program of operations on it.
//
// Input: the file's bytes, then optionally "OPS!" and the program. An empty
// file part is a new index (index_create); without a program a few bytes
// of the file stand in for one. The low bit of the first byte (the root's
// never-read own position, or the program's first byte for a new index)
// picks the duplicates flag.
//
// After opening, the file is walked both ways. When the walks agree and
// come out in key order, what they returned is the model of the file, and
// every result of the program is checked against it: insertions, deletions
// (single and in bulk, so that files reach a few hundred blocks), lookups,
// seeks, walks, flushes and reopening. A file that passed the structural
// check, or was created here, must pass it after every flush too. A fatal
// error is caught (the library's exit hook throws) and the library's state
// reset; on such a file it is a fault, on a broken one a refusal.
//
// Built as a libFuzzer target (index_fuzz), as a plain replay of a corpus
// for coverage (index_fuzz_replay, tools/fuzz-coverage) and linked into the
// unit tests, which run it over testdata/corpus.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "index/index.h"
#include "index/index_check.h"
#include "index/index_internal.h"

namespace {

struct Fatal {};

void throw_fatal(const char*) { throw Fatal{}; }

constexpr size_t INPUT_MAX = 512 * 1024;  // a file of 500 blocks or so
constexpr int OPS_MAX = 96;
constexpr long KEYS_MAX = 4000;    // inserted by one input, bulk included
constexpr int WALK_LIMIT = 20000;  // a broken file may hold cross links
constexpr char MAGIC[] = "OPS!";

// The length of the file the last input left; a deletion never shortens
// a file, so this is the most it reached.
long long last_file_bytes;

std::string scratch_path() {
  return "/tmp/index_fuzz_" + std::to_string(getpid()) + ".idx";
}

bool write_file(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

struct Item {
  std::string key;
  int32_t record;
  bool operator==(const Item& o) const {
    return key == o.key && record == o.record;
  }
};

std::vector<Item> walk(IndexFile* f, bool forward, bool* complete) {
  std::vector<Item> items;
  IndexEntry e;
  std::memset(&e, 0, sizeof e);
  forward ? index_first(f) : index_last(f);
  *complete = false;
  for (int i = 0; i < WALK_LIMIT; ++i) {
    short r = forward ? index_next(&e, f) : index_prev(&e, f);
    if (r == INDEX_END) {
      *complete = true;
      break;
    }
    items.push_back({e.key, e.record_pos});
  }
  return items;
}

void set_key(IndexEntry* e, const std::string& key, int32_t record) {
  std::memset(e, 0, sizeof *e);
  std::memcpy(e->key, key.data(), std::min<size_t>(key.size(), 100));
  e->record_pos = record;
}

// A key of len characters (100: one too many) from a 16-bit value, in an
// alphabet of 16 letters: few values give many equal keys.
std::string key_for(int len, unsigned v) {
  std::string k(static_cast<size_t>(len), 'A');
  for (int i = 0; i < len; ++i)
    k[static_cast<size_t>(i)] =
        static_cast<char>('A' + ((v >> (4 * (i % 4))) & 15));
  return k;
}

int key_len(uint8_t b) { return b == 255 ? 100 : 1 + b % 99; }

class Program {
 public:
  Program(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool more() const { return at_ < n_; }
  uint8_t next() { return at_ < n_ ? p_[at_++] : 0; }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t at_ = 0;
};

class Run {
 public:
  Run(const std::string& path, short duplicates, bool keep_sound)
      : path_(path), dups_(duplicates), keep_sound_(keep_sound) {}

  // Fills the model from walks after opening; false when it cannot be had.
  // Even then the forward walk stays, unchecked, as the entries to pick:
  // deletions and lookups of stored keys drive a broken file into its
  // defences.
  bool take_model() {
    bool fwd_done, back_done;
    std::vector<Item> fwd = walk(&f_, true, &fwd_done);
    std::vector<Item> back = walk(&f_, false, &back_done);
    std::vector<Item> rev(back.rbegin(), back.rend());
    model_ = fwd;
    bool agree = fwd_done && back_done && fwd == rev;
    if (keep_sound_ && !agree) fail("walks disagree on a sound file");
    if (!agree) return false;
    for (size_t i = 1; i < fwd.size(); ++i) {
      int c = std::strcmp(fwd[i - 1].key.c_str(), fwd[i].key.c_str());
      if (c > 0 || (c == 0 && !dups_)) {
        if (keep_sound_) fail("walk out of key order on a sound file");
        return false;
      }
    }
    return true;
  }

  void program(Program& prog, bool checked) {
    checked_ = checked;
    for (int ops = 0; prog.more() && ops < OPS_MAX && fault_.empty(); ++ops) {
      switch (prog.next() % 10) {
        case 0:
        case 1: {
          int len = key_len(prog.next());
          insert(key_for(len, prog.next()));
          break;
        }
        case 2: {
          int count = 16 * (1 + prog.next() % 64);
          int len = key_len(prog.next() % 255);
          unsigned seed = prog.next();
          for (int i = 0; i < count && fault_.empty(); ++i)
            insert(key_for(len,
                           (seed * 40503u + unsigned(i) * 2654435761u) >> 16));
          break;
        }
        case 3: exact(prog.next(), prog.next(), true); break;
        case 4: {
          int count = 8 * (1 + prog.next() % 64);
          uint8_t seed = prog.next();
          for (int i = 0; i < count && fault_.empty(); ++i)
            exact(static_cast<uint8_t>(seed + i * 37), 0, true);
          break;
        }
        case 5: {
          uint8_t pick = prog.next(), alt = prog.next();
          alt & 128 ? exact(pick, alt, false) : find(pick, alt);
          break;
        }
        case 6: seek(prog.next(), prog.next()); break;
        case 7: check_walk(prog.next() & 1); break;
        case 8:
          index_flush(&f_);
          check_file("after a flush");
          break;
        case 9: reopen(); break;
      }
    }
  }

  // The handle is set as soon as the file is open, so that a fatal error
  // during opening still leaves it to abandon.
  void open_existing() {
    f_.handle = -1;
    open_ = true;
    index_open(path_.c_str(), &f_, dups_);
  }
  void create() {
    f_.handle = -1;
    open_ = true;
    index_create(path_.c_str(), &f_, dups_);
  }

  void finish() {
    if (!fault_.empty()) return;
    reopen();
    index_close(&f_);
    open_ = false;
    check_file("after closing");
  }

  // After a fatal error: the descriptor the library could not close.
  void abandon() {
    if (open_ && f_.handle >= 0) close(f_.handle);
    open_ = false;
  }

  void fail(const std::string& what) {
    if (fault_.empty()) fault_ = what;
  }
  const std::string& fault() const { return fault_; }

  IndexFile f_{};

 private:
  size_t lower(const std::string& key) const {
    return static_cast<size_t>(
        std::lower_bound(model_.begin(), model_.end(), key,
                         [](const Item& a, const std::string& k) {
                           return std::strcmp(a.key.c_str(), k.c_str()) < 0;
                         }) -
        model_.begin());
  }
  bool holds_key(size_t at, const std::string& key) const {
    return at < model_.size() && model_[at].key == key;
  }

  // Where the entry that index_find_exact takes for key and record sits in
  // the model (the record counts only with duplicates); the model's size
  // when there is none.
  size_t exact_at(const std::string& key, int32_t record) const {
    size_t at = lower(key);
    if (dups_)
      while (holds_key(at, key) && model_[at].record != record) ++at;
    return holds_key(at, key) ? at : model_.size();
  }

  // A stored entry (by pick) or, now and then, a key that is not stored.
  Item pick_item(uint8_t pick, uint8_t alt) const {
    if (!model_.empty() && pick < 224)
      return model_[(size_t(pick) * 131 + alt) % model_.size()];
    return {key_for(key_len(alt % 255), pick), -1 - alt % 3};
  }

  void insert(const std::string& key) {
    if (inserted_ >= KEYS_MAX) return;
    ++inserted_;
    IndexEntry e;
    set_key(&e, key, next_rec_++);
    if (key.size() == 100) std::memset(e.key, 'Z', sizeof e.key);
    short r = index_insert(&e, &f_);
    if (!checked_) return;
    size_t at = lower(key);
    bool refuse = key.size() >= 100 || (!dups_ && holds_key(at, key));
    if (refuse ? r != 0 : r != 1 && !(r == 0 && f_.levels >= INDEX_MAX_LEVELS))
      return fail("insert of " + key + " gave " + std::to_string(r));
    if (r == 1) model_.insert(model_.begin() + long(at), {key, e.record_pos});
  }

  // A deletion, or the exact lookup that it starts with on its own.
  void exact(uint8_t pick, uint8_t alt, bool remove) {
    Item it = pick_item(pick, alt);
    IndexEntry e;
    set_key(&e, it.key, it.record);
    short r = remove ? index_delete(&e, &f_) : index_find_exact(&e, &f_);
    if (!checked_) return;
    size_t at = exact_at(it.key, it.record);
    bool present = at < model_.size();
    std::string what = (remove ? "delete of " : "exact find of ") + it.key;
    if (r != (present ? 1 : 0))
      return fail(what + " gave " + std::to_string(r));
    if (!present) return;
    if (!(Item{e.key, e.record_pos} == model_[at]))
      return fail(what + " returned another entry");
    if (remove) model_.erase(model_.begin() + long(at));
  }

  void find(uint8_t pick, uint8_t alt) {
    Item it = pick_item(pick, alt);
    IndexEntry e;
    set_key(&e, it.key, -7);
    short r = index_find(&e, &f_);
    if (!checked_) return;
    size_t at = lower(it.key);
    bool present = holds_key(at, it.key);
    if (r != (present ? 1 : 0) ||
        (present && e.record_pos != model_[at].record))
      fail("find of " + it.key + " gave " + std::to_string(r));
  }

  void seek(uint8_t pick, uint8_t alt) {
    Item it = pick_item(pick, alt);
    if ((alt & 1) && !it.key.empty() && it.key.back() != '\xff')
      it.key.back() = static_cast<char>(it.key.back() + 1);
    IndexEntry e;
    set_key(&e, it.key, -7);
    short r = index_seek(&e, &f_);
    if (!checked_) return;
    size_t at = lower(it.key);
    short want = at == model_.size()     ? INDEX_END
                 : holds_key(at, it.key) ? 1
                                         : 0;
    if (r != want ||
        (r != INDEX_END && !(Item{e.key, e.record_pos} == model_[at])))
      fail("seek of " + it.key + " gave " + std::to_string(r));
  }

  void check_walk(bool forward) {
    bool done;
    std::vector<Item> got = walk(&f_, forward, &done);
    if (!forward) std::reverse(got.begin(), got.end());
    if (checked_ && (!done || got != model_))
      fail(std::string(forward ? "forward" : "backward") + " walk holds " +
           std::to_string(got.size()) + " entries, the model " +
           std::to_string(model_.size()));
  }

  void reopen() {
    index_close(&f_);
    open_ = false;
    check_file("after closing");
    open_existing();
    check_walk(true);
  }

  void check_file(const char* when) {
    std::string why;
    if (keep_sound_ && !index_check(path_.c_str(), &why, !dups_))
      fail(std::string("file broken ") + when + ": " + why);
  }

  std::string path_;
  short dups_;
  bool keep_sound_;
  bool checked_ = false;
  bool open_ = false;
  std::vector<Item> model_;
  int32_t next_rec_ = 1 << 20;
  long inserted_ = 0;
  std::string fault_;
};

}  // namespace

// Runs one input; returns an empty string or the broken promise.
std::string index_fuzz_one(const uint8_t* data, size_t size) {
  if (size > INPUT_MAX) return {};
  const uint8_t* magic =
      size < 4 ? nullptr
               : static_cast<const uint8_t*>(memmem(data, size, MAGIC, 4));
  size_t file_size = magic ? size_t(magic - data) : size;
  const uint8_t* prog = magic ? magic + 4 : data + size / 2;
  size_t prog_size =
      magic ? size - file_size - 4 : std::min<size_t>(48, size - size / 2);
  bool fresh = file_size == 0;
  std::string path = scratch_path();
  if (!write_file(path, data, file_size)) return {};
  uint8_t mode = fresh ? (prog_size > 0 ? prog[0] : 1) : data[0];
  short duplicates = mode & 1;
  std::string why;
  bool sound = fresh || index_check(path.c_str(), &why, !duplicates);
  Run run(path, duplicates, sound);
  Program program(prog, prog_size);
  index_set_fatal_exit(throw_fatal);
  try {
    fresh ? run.create() : run.open_existing();
    run.program(program, run.take_model());
    run.finish();
  } catch (Fatal&) {
    run.abandon();
    index_internal::state_reset();
    if (sound) run.fail("fatal error on a sound file");
  }
  index_set_fatal_exit(nullptr);
  struct stat st;
  last_file_bytes = stat(path.c_str(), &st) == 0 ? st.st_size : 0;
  unlink(path.c_str());
  return run.fault();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string fault = index_fuzz_one(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "index_fuzz: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}

#ifdef KOPRA_FUZZ_REPLAY
// Without libFuzzer: runs every input named (files, or folders of them)
// once, for coverage of a grown corpus. -v prints, per input, the node
// blocks of the file it left, and how often the tree split, grew, merged,
// borrowed, left an underfull node as it was, absorbed a root's child or
// split while replacing a separator.
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

void replay(const std::filesystem::path& p, bool verbose, long* inputs) {
  std::ifstream in(p, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)),
                         std::istreambuf_iterator<char>());
  index_internal::counters() = {};
  LLVMFuzzerTestOneInput(b.data(), b.size());
  ++*inputs;
  const index_internal::IndexCounters& c = index_internal::counters();
  if (verbose)
    std::printf(
        "%s %zu blocks %lld split %ld grow %ld merge %ld borrow %ld "
        "still %ld absorb %ld sepsplit %ld\n",
        p.filename().c_str(), b.size(),
        (last_file_bytes - INDEX_HEADER_BYTES) / INDEX_NODE_BYTES, c.splits,
        c.root_grows, c.merges, c.borrows, c.no_moves, c.root_absorbs,
        c.separator_splits);
}

}  // namespace

int main(int argc, char** argv) {
  bool verbose = false;
  long inputs = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-v") == 0) {
      verbose = true;
      continue;
    }
    std::filesystem::path p = argv[i];
    if (!std::filesystem::is_directory(p)) {
      replay(p, verbose, &inputs);
      continue;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(p))
      files.push_back(item.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) replay(f, verbose, &inputs);
  }
  std::printf("index_fuzz_replay: %ld inputs\n", inputs);
  return 0;
}
#endif

#ifdef KOPRA_LIBFUZZER
// libFuzzer writes new inputs into its first corpus folder. Keep the crafted
// corpus in the source tree as it is: when every folder given is a folder,
// put a scratch folder beside the binary in front of them. Inputs may reach
// files of a few hundred blocks unless -max_len says otherwise.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  std::vector<int> folders;
  bool max_len = false;
  for (int i = 1; i < *argc; ++i) {
    const char* a = (*argv)[i];
    if (std::strncmp(a, "-max_len=", 9) == 0) max_len = true;
    if (a[0] == '-') continue;
    struct stat st;
    if (stat(a, &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
    folders.push_back(i);
  }
  static std::string scratch;
  static std::string len_flag = "-max_len=" + std::to_string(INPUT_MAX);
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  if (!folders.empty()) {
    std::string self = (*argv)[0];
    size_t slash = self.rfind('/');
    scratch = (slash == std::string::npos ? std::string(".")
                                          : self.substr(0, slash)) +
              "/corpus-new";
    mkdir(scratch.c_str(), 0777);
    args.insert(args.begin() + folders[0], scratch.data());
  }
  if (!max_len) args.insert(args.begin() + 1, len_flag.data());
  *argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  *argv = args.data();
  return 0;
}
#endif
