// Helpers for the index library's tests: scratch files, raw file bytes, a
// builder that lays out index files byte by byte (to set up exact shapes
// and broken files), and the capture of a fatal error's line and status.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "index/index.h"
#include "index/index_check.h"
#include "testing/file_testing.h"

namespace index_test {

using Bytes = std::vector<uint8_t>;

// A file name unique to the running test and process.
inline std::string scratch(const std::string& tag = "") {
  const testing::TestInfo* t =
      testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(t->test_suite_name()) + "_" + t->name() + tag;
  for (char& c : name)
    if (c == '/') c = '_';
  return testing::TempDir() + "kopra_index_" + std::to_string(getpid()) + "_" +
         name + ".idx";
}

// The same for a test that syncs its files thousands of times: in memory
// when the machine has a file system there.
inline std::string synced_scratch(const std::string& tag = "") {
  std::string path = scratch(tag);
  if (access("/dev/shm", W_OK) != 0) return path;
  return "/dev/shm/" + path.substr(path.rfind('/') + 1);
}

inline Bytes read_bytes(const std::string& path) {
  return file_bytes(path.c_str());
}

inline void write_bytes(const std::string& path, const Bytes& b) {
  write_file(path.c_str(), b);
}

inline int32_t get32(const Bytes& b, size_t at) {
  return static_cast<int32_t>(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 |
                              uint32_t(b[at + 2]) << 16 |
                              uint32_t(b[at + 3]) << 24);
}
inline int16_t get16(const Bytes& b, size_t at) {
  return static_cast<int16_t>(uint16_t(b[at]) | uint16_t(b[at + 1]) << 8);
}
inline void put32(Bytes& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
}
inline void put16(Bytes& b, size_t at, int16_t v) {
  b[at] = uint8_t(uint16_t(v));
  b[at + 1] = uint8_t(uint16_t(v) >> 8);
}

struct Ent {
  int32_t child;
  int32_t rec;
  std::string key;
  bool operator==(const Ent& o) const {
    return child == o.child && rec == o.rec && key == o.key;
  }
};

inline std::ostream& operator<<(std::ostream& os, const Ent& e) {
  return os << "{" << e.child << "," << e.rec << ",\"" << e.key << "\"}";
}

struct Node {
  int32_t own = 0;
  int32_t first_child = -1;
  std::vector<Ent> entries;
  int used() const {
    int n = 0;
    for (const Ent& e : entries) n += static_cast<int>(e.key.size()) + 9;
    return n;
  }
};

// Decodes the node at a position (0: the root in the header block).
inline Node node_at(const Bytes& b, size_t at) {
  Node n;
  n.own = get32(b, at);
  n.first_child = get32(b, at + 6);
  int used = get16(b, at + 4);
  for (int off = 0; off < used;) {
    Ent e;
    e.child = get32(b, at + 10 + off);
    e.rec = get32(b, at + 14 + off);
    e.key =
        std::string(reinterpret_cast<const char*>(b.data() + at + 18 + off));
    off += static_cast<int>(e.key.size()) + 9;
    n.entries.push_back(e);
  }
  return n;
}

inline void lay_node(Bytes& b, size_t at, const Node& n,
                     int used_override = -1) {
  put32(b, at, n.own);
  put16(b, at + 4,
        static_cast<int16_t>(used_override >= 0 ? used_override : n.used()));
  put32(b, at + 6, n.first_child);
  size_t off = at + 10;
  for (const Ent& e : n.entries) {
    put32(b, off, e.child);
    put32(b, off + 4, e.rec);
    std::memcpy(b.data() + off + 8, e.key.c_str(), e.key.size() + 1);
    off += e.key.size() + 9;
  }
}

// An index file: the root, then blocks at 1030, 2054, ... in the order
// given (each block's own position is filled in).
inline Bytes build_index(const Node& root, std::vector<Node> blocks,
                         int16_t levels, int32_t free_head = -1) {
  Bytes b(1030 + 1024 * blocks.size(), 0);
  lay_node(b, 0, root);
  put32(b, 1024, free_head);
  put16(b, 1028, levels);
  for (size_t i = 0; i < blocks.size(); ++i) {
    blocks[i].own = static_cast<int32_t>(1030 + 1024 * i);
    lay_node(b, 1030 + 1024 * i, blocks[i]);
  }
  return b;
}

inline constexpr int32_t block_pos(int i) { return 1030 + 1024 * i; }

inline IndexEntry entry(const std::string& key, int32_t rec = 0) {
  IndexEntry e;
  std::memset(&e, 0, sizeof e);
  std::memcpy(e.key, key.c_str(), key.size() < 100 ? key.size() : 100);
  e.record_pos = rec;
  e.child = 12345;
  return e;
}

using Pair = std::pair<std::string, int32_t>;

enum class Direction { FORWARD, BACKWARD };

// Every entry from one end to the other, in the order the walk meets them.
inline std::vector<Pair> walk(IndexFile* f, Direction d = Direction::FORWARD) {
  std::vector<Pair> out;
  IndexEntry e = entry("");
  bool forward = d == Direction::FORWARD;
  forward ? index_first(f) : index_last(f);
  while ((forward ? index_next(&e, f) : index_prev(&e, f)) == 1)
    out.push_back({e.key, e.record_pos});
  return out;
}

// Runs body in a child process with standard output sent to a file;
// expects exit status 1 and returns what was printed.
inline std::string fatal_output(const std::function<void()>& body) {
  static int serial = 0;
  std::string out = testing::TempDir() + "kopra_index_fatal_" +
                    std::to_string(getpid()) + "_" + std::to_string(++serial) +
                    ".out";
  EXPECT_EXIT(
      {
        if (!std::freopen(out.c_str(), "w", stdout)) _exit(3);
        body();
        _exit(0);
      },
      testing::ExitedWithCode(1), "");
  Bytes b = read_bytes(out);
  std::remove(out.c_str());
  return std::string(b.begin(), b.end());
}

// The fatal line for a failure of the file name.
inline std::string fatal_line(int code, long pos, const std::string& name) {
  static const char* const m[] = {"ERROR - CANNOT OPEN/CLOSE FILE",
                                  "ERROR WHILE READING FILE",
                                  "ERROR WHILE WRITING FILE"};
  return std::string("\n  ") + m[code] + " " + name + " - Record Number " +
         std::to_string(pos) + "\n";
}

// A key of n characters: prefix, then i zero-padded (sorts as numbers).
inline std::string key_of(const std::string& prefix, int i, size_t n) {
  std::string k = prefix + std::to_string(i);
  while (k.size() < n) k.insert(prefix.size(), "0");
  return k.substr(0, n);
}

// A scratch index file and its handle; the file is removed afterwards.
class IndexFileTest : public testing::Test {
 protected:
  void SetUp() override { path_ = scratch(); }
  void TearDown() override { std::remove(path_.c_str()); }
  void create(short duplicates) {
    ASSERT_EQ(index_create(path_.c_str(), &f_, duplicates), 1);
  }
  short insert(const std::string& key, int32_t rec) {
    IndexEntry e = entry(key, rec);
    return index_insert(&e, &f_);
  }
  // stored: the record position of the entry removed.
  short remove(const std::string& key, int32_t rec, int32_t* stored = nullptr) {
    IndexEntry e = entry(key, rec);
    short r = index_delete(&e, &f_);
    if (stored) *stored = e.record_pos;
    return r;
  }
  Bytes flushed() {
    index_flush(&f_);
    return read_bytes(path_);
  }
  Bytes closed() {
    index_close(&f_);
    return read_bytes(path_);
  }
  // The file as it is on disk now; flush or close first.
  void expect_sound(bool unique = false) {
    std::string why;
    EXPECT_TRUE(index_check(path_.c_str(), &why, unique)) << why;
  }
  std::string path_;
  IndexFile f_;
};

}  // namespace index_test
