// The structural checker; see index_check.h. Deliberately shares no code
// with the library, so that it can judge what the library wrote.
#include "index/index_check.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

#include "index/little_endian.h"

namespace {

// The root node fills bytes 0 to 1023, the free-list head bytes 1024 to 1027 and the level count
// 1028 and 1029, so the other blocks start at 1030, 2054 and so on.
constexpr long HEADER = 1030;
constexpr long BLOCK = 1024;
// A node's 1024 bytes less the 10 in front of its entries: own position (4), bytes used (2), first
// child (4).
constexpr int AREA = 1014;

struct Entry {
  int32_t child;
  int32_t record_pos;
  std::string key;
};

// One check of one file image. run sets levels and sizes seen, then follows the tree from the
// root, then the free list, and last looks for blocks neither of them met. The first fault ends
// the check, so the counts and walk then hold what was met up to it.
struct Checker {
  std::vector<unsigned char> bytes;
  bool unique = false;
  int levels = 0;
  std::string fault;
  // The root lies in the header and has no element here. One array serves both the tree and the
  // free list, which is how a block used by both is noticed.
  std::vector<int> seen;  // per block: 0 unseen, 1 tree, 2 free list
  long entries = 0, nodes = 0, free_blocks = 0;
  std::vector<IndexEntry>* walk = nullptr;  // the entries in key order

  // The copy with its NUL fits the 100-byte key because entries_of has already refused keys over
  // 99 characters.
  void met(const Entry& e) {
    if (walk == nullptr) return;
    IndexEntry out{};
    out.child = e.child;
    out.record_pos = e.record_pos;
    std::memcpy(out.key, e.key.c_str(), e.key.size() + 1);
    walk->push_back(out);
  }

  // Returns false so that a caller can record a fault and give up in one statement. A fault
  // already recorded is kept.
  bool fail(const std::string& what) {
    if (fault.empty()) fault = what;
    return false;
  }

  long block_count() const {
    return (static_cast<long>(bytes.size()) - HEADER) / BLOCK;
  }

  // The position of a block as an index into seen: 1030 gives 0, 2054 gives 1, 2055 gives nothing.
  // The root's 0 and negative marks fall below HEADER and are refused too. A position accepted
  // here has a whole block behind it, so its 1024 bytes can be read.
  std::optional<long> block_index(int32_t pos) const {
    if (pos < HEADER || (pos - HEADER) % BLOCK != 0) return std::nullopt;
    long i = (pos - HEADER) / BLOCK;
    if (i >= block_count()) return std::nullopt;
    return i;
  }

  bool in_order(const std::string& a, const std::string& b) const {
    int c = std::strcmp(a.c_str(), b.c_str());  // unsigned byte order
    return unique ? c < 0 : c <= 0;
  }

  // The fixed fields of the node at at: its own position (not read for the
  // root), bytes used, and no empty node below the root.
  bool head_ok(long at, const unsigned char* p, const std::string& where) {
    int used = le_get16(p + 4);
    if (at != 0 && le_get32(p) != at)
      return fail(where + ": own position " + std::to_string(le_get32(p)));
    // Must come before entries_of, which takes this count as the bound for its reads.
    if (used < 0 || used > AREA)
      return fail(where + ": bytes used " + std::to_string(used));
    // The root may be empty: that is a file without keys.
    if (at != 0 && used == 0)
      return fail(where + ": empty node below the root");
    return true;
  }

  // The entries packed in the node's bytes used, each ending inside them.
  bool entries_of(const unsigned char* p, const std::string& where,
                  std::vector<Entry>* list) {
    int used = le_get16(p + 4);
    const unsigned char* area = p + 10;
    for (int off = 0; off < used;) {
      // Two 4-byte numbers and the NUL of an empty key make 9 bytes, the shortest entry there can
      // be.
      if (used - off < 9)
        return fail(where + ": entry at " + std::to_string(off) +
                    " runs past bytes used");
      const unsigned char* k = area + off + 8;
      // The NUL must lie within the bytes used; one left over in the area behind them does not
      // count. With 19 bytes used and an entry at 10, room is 1: space for one key character and
      // no end.
      int room = used - off - 8;
      const void* nul = std::memchr(k, 0, static_cast<size_t>(room));
      if (nul == nullptr)
        return fail(where + ": key at " + std::to_string(off) + " has no end");
      int len = static_cast<int>(static_cast<const unsigned char*>(nul) - k);
      if (len > 99)
        return fail(where + ": key at " + std::to_string(off) +
                    " longer than 99");
      list->push_back({le_get32(area + off), le_get32(area + off + 4),
                       std::string(reinterpret_cast<const char*>(k),
                                   static_cast<size_t>(len))});
      // A key "A" takes 1 + 9 = 10 bytes, so the entry after it starts 10 further on.
      off += len + 9;
    }
    return true;
  }

  // Keys ascending within the node and inside the range its parent gives
  // (lo, hi; null: open).
  bool keys_ok(const std::vector<Entry>& list, const std::string* lo,
               const std::string* hi, const std::string& where) {
    // Comparing neighbours is enough for the order within the node, but each key is held against
    // both bounds. Without unique, a key equal to its parent's bound passes.
    for (size_t i = 0; i < list.size(); ++i) {
      if (i > 0 && !in_order(list[i - 1].key, list[i].key))
        return fail(where + ": keys out of order at entry " +
                    std::to_string(i));
      if (lo && !in_order(*lo, list[i].key))
        return fail(where + ": key below its parent's range");
      if (hi && !in_order(list[i].key, *hi))
        return fail(where + ": key above its parent's range");
    }
    return true;
  }

  // A child link: none in a leaf at the bottom level, otherwise a block of
  // the file not met before.
  bool child_ok(int32_t c, bool leaf, const std::string& where) {
    if (leaf) {
      if (c != -1)
        return fail(where + ": leaf at the bottom level has a child");
      return true;
    }
    if (c == -1)
      return fail(where +
                  ": interior node with a missing child (leaf above the "
                  "bottom level)");
    auto idx = block_index(c);
    if (!idx)
      return fail(where + ": child " + std::to_string(c) +
                  " is not a block of the file");
    // The block is marked before node goes down into it, so a link back to a block on the current
    // path is caught here instead of being followed.
    if (seen[static_cast<size_t>(*idx)] != 0)
      return fail(where + ": block " + std::to_string(c) + " reached twice");
    seen[static_cast<size_t>(*idx)] = 1;
    return true;
  }

  // The node at at and, depth first, the subtrees below it; lo and hi are
  // the range its parent allows.
  bool node(long at, const unsigned char* p, int depth, const std::string* lo,
            const std::string* hi) {
    std::string where = "node at " + std::to_string(at);
    ++nodes;
    std::vector<Entry> list;
    if (!head_ok(at, p, where) || !entries_of(p, where, &list) ||
        !keys_ok(list, lo, hi, where))
      return false;
    entries += static_cast<long>(list.size());
    // Depth counts from 0 at the root, so with a level count of 1 the root is itself the leaf.
    bool leaf = depth == levels - 1;
    // There is one child more than entries: children[i] stands before list[i] and after list[i -
    // 1].
    std::vector<int32_t> children = {le_get32(p + 6)};
    for (const Entry& e : list) children.push_back(e.child);
    for (size_t i = 0; i < children.size(); ++i) {
      int32_t c = children[i];
      if (!child_ok(c, leaf, where)) return false;
      // In key order: the subtree before an entry, then the entry.
      if (i > 0) met(list[i - 1]);
      if (leaf) continue;
      // The outermost children inherit this node's own bounds, the others lie between two
      // neighbouring entries. Under a root holding just "M", child 0 gets (open, "M") and child 1
      // ("M", open). The pointers refer into list, which no longer changes while the subtrees are
      // checked.
      const std::string* clo = i == 0 ? lo : &list[i - 1].key;
      const std::string* chi = i == list.size() ? hi : &list[i].key;
      if (!node(c, bytes.data() + c, depth + 1, clo, chi)) return false;
    }
    return true;
  }

  bool run() {
    // Comes first because the unsigned subtraction below would wrap around on a shorter file.
    if (bytes.size() < static_cast<size_t>(HEADER))
      return fail("file shorter than the header block");
    if ((bytes.size() - HEADER) % BLOCK != 0)
      return fail("file length is not header plus whole blocks");
    seen.assign(static_cast<size_t>(block_count()), 0);
    levels = le_get16(bytes.data() + 1028);
    // Also bounds the recursion: node goes no deeper than the level count says, at most eight
    // calls.
    if (levels < 1 || levels > 8)
      return fail("level count " + std::to_string(levels));
    if (!node(0, bytes.data(), 0, nullptr, nullptr)) return false;
    int32_t pos = le_get32(bytes.data() + 1024);
    // Ends on any input, since each round either marks a block not seen before or fails.
    while (pos != -1) {
      auto idx = block_index(pos);
      if (!idx)
        return fail("free list: " + std::to_string(pos) +
                    " is not a block of the file");
      if (seen[static_cast<size_t>(*idx)] == 1)
        return fail("free list: block " + std::to_string(pos) +
                    " is in the tree");
      if (seen[static_cast<size_t>(*idx)] == 2)
        return fail("free list: block " + std::to_string(pos) +
                    " twice (a cycle)");
      seen[static_cast<size_t>(*idx)] = 2;
      ++free_blocks;
      const unsigned char* p = bytes.data() + pos;
      // A free block keeps -2 where a node has its first child, and the position of the next free
      // block where a node has its own.
      if (le_get32(p + 6) != -2)
        return fail("free list: block " + std::to_string(pos) +
                    " lacks its -2 mark");
      pos = le_get32(p);
    }
    for (size_t i = 0; i < seen.size(); ++i)
      if (seen[i] == 0)
        return fail("block " + std::to_string(HEADER + i * BLOCK) +
                    " is neither in the tree nor free");
    return true;
  }
};

// The whole file, read at once.
bool read_whole(const char* path, std::vector<unsigned char>* bytes) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  in.seekg(0);
  // For a file that cannot be opened tellg gives -1. An empty file is read without error and then
  // refused by run as too short.
  if (size < 0 || !in) return false;
  bytes->resize(static_cast<size_t>(size));
  return static_cast<bool>(
      in.read(reinterpret_cast<char*>(bytes->data()), size));
}

}  // namespace

bool index_check(const char* path, std::string* why, bool unique,
                 IndexShape* shape, std::vector<IndexEntry>* entries) {
  Checker c;
  c.unique = unique;
  // Done before reading, so that entries of an earlier call do not remain when the file cannot be
  // read. shape is left untouched in that case.
  if (entries != nullptr) entries->clear();
  c.walk = entries;
  if (!read_whole(path, &c.bytes)) {
    if (why) *why = std::string("cannot read ") + path;
    return false;
  }
  bool ok = c.run();
  if (why) *why = ok ? std::string() : c.fault;
  // Filled in on a fault as well, with the counts reached by then.
  if (shape) *shape = {c.entries, c.nodes, c.free_blocks, c.levels};
  return ok;
}
