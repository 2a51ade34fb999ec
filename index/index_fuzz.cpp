// Fuzz entry: any bytes, opened as an index file, walked both ways, sought
// into, and changed by a few insertions and deletions. A fatal error is
// caught (the library's exit hook throws) and the cache reset, so the run
// goes on. On input that holds up as an index, the results must hold up
// too: the walks agree with each other, every insertion and deletion does
// what it says, and the file still passes the structural check.
//
// Built as a libFuzzer target (index_fuzz) and linked into the unit tests,
// which run it over testdata/corpus.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

constexpr int WALK_LIMIT = 4000;  // a broken file may hold cross links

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
  std::memcpy(e->key, key.data(), key.size() < 99 ? key.size() : 99);
  e->record_pos = record;
}

// Keys for the changes, made from the input so that the fuzzer steers them.
std::string key_from(const uint8_t* data, size_t size, size_t at, size_t len) {
  std::string k;
  for (size_t i = 0; i < len; ++i) {
    uint8_t c = size ? data[(at + i * 7) % size] : 'A';
    k.push_back(static_cast<char>(c == 0 ? 'A' : c));
  }
  return k;
}

}  // namespace

// Runs one input; returns an empty string or the broken promise.
std::string index_fuzz_one(const uint8_t* data, size_t size) {
  if (size > 256 * 1024) return {};
  std::string path = scratch_path();
  if (!write_file(path, data, size)) return {};
  // The root's own-position field is never read: its low bit picks the mode.
  short duplicates = size > 0 ? (data[0] & 1) : 1;
  std::string why;
  bool sound = index_check(path.c_str(), &why, !duplicates);
  std::string fault;
  IndexFile f;
  f.handle = -1;  // set by index_open as soon as the file is open
  bool closed = false;
  index_set_fatal_exit(throw_fatal);
  try {
    index_open(path.c_str(), &f, duplicates);
    bool fwd_done, back_done;
    std::vector<Item> fwd = walk(&f, true, &fwd_done);
    std::vector<Item> back = walk(&f, false, &back_done);
    if (sound) {
      std::vector<Item> rev(back.rbegin(), back.rend());
      if (!fwd_done || !back_done || fwd != rev) fault = "walks disagree";
    }
    IndexEntry e;
    for (size_t i = 0; i < fwd.size() && i < 3; ++i) {
      set_key(&e, fwd[i * fwd.size() / 3].key, 0);
      short r = index_seek(&e, &f);
      if (sound && r != 1 && fault.empty()) fault = "seek missed a stored key";
    }
    long expected = static_cast<long>(fwd.size());
    for (size_t i = 0; i < 4; ++i) {
      size_t len =
          i == 3 ? 100 : 1 + (size ? data[(size / 2 + i) % size] : i) % 99;
      std::string key = key_from(data, size, i * 131 + 17, len);
      set_key(&e, key, static_cast<int32_t>(i));
      if (len == 100) std::memset(e.key, 'Z', sizeof e.key);
      IndexEntry probe = e;
      bool present = index_find(&probe, &f) == 1;
      short r = index_insert(&e, &f);
      bool should = len < 100 && (duplicates || !present);
      if (sound && f.levels < INDEX_MAX_LEVELS && (r == 1) != should &&
          fault.empty())
        fault = "insert result " + std::to_string(r);
      if (r == 1) ++expected;
    }
    for (size_t i = 0; i < fwd.size() && i < 3; ++i) {
      const Item& it = fwd[(i * 5 + size) % fwd.size()];
      set_key(&e, it.key, it.record);
      short r = index_delete(&e, &f);
      if (r == 1) --expected;
    }
    bool done;
    std::vector<Item> after = walk(&f, true, &done);
    if (sound && fault.empty() &&
        (!done || static_cast<long>(after.size()) != expected))
      fault = "walk after changes holds " + std::to_string(after.size()) +
              " entries, expected " + std::to_string(expected);
    index_close(&f);
    closed = true;
    if (sound && fault.empty() && !index_check(path.c_str(), &why, !duplicates))
      fault = "file broken by the changes: " + why;
  } catch (Fatal&) {
    if (!closed && f.handle >= 0) close(f.handle);
    index_internal::state_reset();
    if (sound && fault.empty()) fault = "fatal error on a sound file";
  }
  index_set_fatal_exit(nullptr);
  unlink(path.c_str());
  return fault;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string fault = index_fuzz_one(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "index_fuzz: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}

#ifdef KOPRA_LIBFUZZER
// libFuzzer writes new inputs into its first corpus folder. Keep the crafted
// corpus in the source tree as it is: when every folder given is a folder,
// put a scratch folder beside the binary in front of them.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  std::vector<int> folders;
  for (int i = 1; i < *argc; ++i) {
    const char* a = (*argv)[i];
    if (a[0] == '-') continue;
    struct stat st;
    if (stat(a, &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
    folders.push_back(i);
  }
  if (folders.empty()) return 0;
  static std::string scratch;
  std::string self = (*argv)[0];
  size_t slash = self.rfind('/');
  scratch =
      (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) +
      "/corpus-new";
  mkdir(scratch.c_str(), 0777);
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + folders[0], scratch.data());
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();
  return 0;
}
#endif
