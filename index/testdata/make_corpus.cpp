// Writes the crafted corpus of the index fuzz target into the current
// folder: sound files of one, two and three levels (with and without a free
// list) and broken variants of them; the grown_* inputs beside them are
// small ones kept from fuzz runs. Not part of the build; run by hand:
//   lib=build/index/libindex.a
//   g++ -std=c++20 -I. index/testdata/make_corpus.cpp $lib -o /tmp/make_corpus
//   (cd index/testdata/corpus && /tmp/make_corpus)
// The low bit of byte 0 (the root's never-read own position) selects the
// duplicates flag in the fuzz target.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "index/index.h"

using Bytes = std::vector<uint8_t>;

static Bytes read_all(const char* p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in),
               std::istreambuf_iterator<char>());
}

static void save(const std::string& name, const Bytes& b) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()),
            static_cast<std::streamsize>(b.size()));
}

static void put32(Bytes& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
}
static void put16(Bytes& b, size_t at, int16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(uint16_t(v) >> 8);
}

static std::string key(const char* prefix, int i, size_t n) {
  std::string k = prefix + std::to_string(i);
  while (k.size() < n) k.insert(std::strlen(prefix), "0");
  return k;
}

// Builds an index with the library: n keys of the given length, then every
// step-th one deleted. Returns the file's bytes with the mode bit set.
static Bytes make(int n, size_t len, int del_step, bool dups) {
  const char* tmp = "/tmp/make_corpus.idx";
  IndexFile f;
  index_create(tmp, &f, dups ? 1 : 0);
  for (int i = 0; i < n; ++i) {
    IndexEntry e{};
    std::string k = key("K", (i * 37) % n, len);
    std::memcpy(e.key, k.c_str(), k.size() + 1);
    e.record_pos = i * 25;
    index_insert(&e, &f);
    if (dups && i % 5 == 0) index_insert(&e, &f);
  }
  for (int i = 0; del_step > 0 && i < n; i += del_step) {
    IndexEntry e{};
    std::string k = key("K", (i * 37) % n, len);
    std::memcpy(e.key, k.c_str(), k.size() + 1);
    e.record_pos = i * 25;
    index_delete(&e, &f);
  }
  index_close(&f);
  Bytes b = read_all(tmp);
  std::remove(tmp);
  b[0] = uint8_t((b[0] & ~1) | (dups ? 1 : 0));
  return b;
}

// A fuzz input with a program of operations (see index_fuzz.cpp): file
// bytes (none: a new index), "OPS!", then the operation bytes.
static void save_program(const std::string& name, const Bytes& file,
                         const Bytes& ops) {
  Bytes b = file;
  for (char c : std::string("OPS!")) b.push_back(uint8_t(c));
  b.insert(b.end(), ops.begin(), ops.end());
  save(name, b);
}

int main() {
  save("empty", {});
  save("short", Bytes(600, 0x41));
  Bytes fresh = make(0, 1, 0, false);
  save("fresh_unique.idx", fresh);
  Bytes one = make(20, 8, 0, true);
  save("one_level_dups.idx", one);
  Bytes two = make(150, 12, 0, false);
  save("two_levels_unique.idx", two);
  Bytes three = make(110, 99, 0, true);
  save("three_levels_long_keys.idx", three);
  Bytes freed = make(150, 30, 2, true);
  save("free_list_dups.idx", freed);

  const int32_t first = 1030;
  Bytes b = two;
  put16(b, first + 4, 1015);
  save("broken_bytes_used.idx", b);
  b = two;
  put16(b, first + 4, 19);
  save("broken_key_without_end.idx", b);
  b = two;
  put32(b, 10, int32_t(b.size()));
  save("broken_child_past_end.idx", b);
  b = three;
  put32(b, first + 6, first);
  put32(b, first + 10, first);
  save("broken_self_loop.idx", b);
  b = freed;
  {
    int32_t head =
        int32_t(b[1024] | b[1025] << 8 | b[1026] << 16 | b[1027] << 24);
    if (head > 0) put32(b, head, head);
  }
  save("broken_free_list_cycle.idx", b);
  b = freed;
  put32(b, 1024, 5);
  save("broken_free_head_in_header.idx", b);
  b = two;
  put16(b, 1028, 9);
  save("broken_level_count.idx", b);
  b = two;
  put32(b, first, first + 1024);
  save("broken_own_position.idx", b);
  b = two;
  put32(b, 10,
        int32_t(b[6] | b[7] << 8 | b[8] << 16 |
                b[9] << 24));  // two links to one block
  save("broken_shared_child.idx", b);
  // Grow a new index to a few hundred blocks, shrink it in bulk (merges,
  // freed blocks, the root absorbing its child), reopen, grow again into
  // the freed blocks. Op codes: 2 bulk insert (count, length, seed), 4 bulk
  // delete (count, seed), 9 reopen, 8 flush, 7 walk, 3 delete, 5 find.
  const Bytes grow_shrink = {7,  1,  2, 63, 98, 7, 2,  63, 40, 9,  2, 20,
                             20, 7,  9, 4,  63, 3, 4,  63, 5,  9,  2, 40,
                             98, 11, 8, 7,  0,  3, 10, 4,  5,  20, 4, 9};
  save_program("program_grow_shrink_dups", {}, grow_shrink);
  Bytes unique = grow_shrink;
  unique[0] = 8;  // low bit 0: a unique index
  save_program("program_grow_shrink_unique", {}, unique);
  save_program("program_on_three_levels", three,
               {4, 6, 1, 2, 12, 98, 3, 9, 3, 200, 1,  1,  98, 50,
                5, 1, 2, 6, 3,  4,  7, 1, 9, 2,   10, 90, 77, 8});
  // Broken files that a program drives into the defences: two links to
  // one block met in a rebalance; a free list that names a live block, the
  // header or loops back on itself, met by the next allocations.
  const Bytes deletes = {4, 40, 0, 4, 40, 9}, inserts = {2, 20, 60, 1};
  save_program("program_broken_shared_child",
               read_all("broken_shared_child.idx"), deletes);
  save_program("program_broken_free_list_cycle",
               read_all("broken_free_list_cycle.idx"), inserts);
  save_program("program_broken_free_head_in_header",
               read_all("broken_free_head_in_header.idx"), inserts);
  b = two;
  put32(b, 1024, first);
  save_program("program_broken_free_head_live", b, inserts);
  // A header that claims the deepest tree: insertion must first find out
  // whether the root would split, and refuse then.
  b = two;
  put16(b, 1028, 8);
  save_program("program_claims_eight_levels", b,
               {2, 30, 98, 5, 2, 30, 98, 6, 7, 1, 8, 9});
  return 0;
}
