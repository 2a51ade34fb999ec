// The node cache shared by all open index files: round-robin eviction with
// write-back, files sharing the slots, and slots of freed blocks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <random>
#include <set>
#include <string>

#include "index/index.h"
#include "index/index_check.h"
#include "index/index_internal.h"
#include "index/index_testing.h"

using namespace index_test;
using index_internal::pool_slot;

namespace {

// A two-level index of n 12-character keys (about 25 keys per leaf).
void make_two_levels(const std::string& path, int n) {
  IndexFile f;
  index_create(path.c_str(), &f, 1);
  for (int i = 0; i < n; ++i) {
    IndexEntry e = entry(key_of("K", i, 12), i);
    ASSERT_EQ(index_insert(&e, &f), 1);
  }
  index_close(&f);
}

bool disk_has_key(const std::string& path, int32_t block,
                  const std::string& key) {
  for (const Ent& e : node_at(read_bytes(path), block).entries)
    if (e.key == key) return true;
  return false;
}

TEST(NodePool, EvictionWritesBackTheDirtySlotAfterTheCurrentOne) {
  std::string path = scratch();
  make_two_levels(path, 600);
  Node root = node_at(read_bytes(path), 0);
  ASSERT_GE(root.entries.size(), 10u);
  index_internal::state_reset();
  IndexFile f;
  index_open(path.c_str(), &f, 1);
  // The first block read goes into slot 1: the leftmost leaf, by index_first.
  EXPECT_EQ(pool_slot(1).node.own_pos, root.first_child);
  EXPECT_EQ(index_internal::current_slot(), 1);
  IndexEntry e = entry("A", 77);  // smaller than every key: the leftmost leaf
  ASSERT_EQ(index_insert(&e, &f), 1);
  EXPECT_EQ(pool_slot(1).dirty, 1);
  IndexNode changed = pool_slot(1).node;
  // Seven more leaves fill slots 2..7 and 0, all clean reads.
  for (int i = 0; i < 7; ++i) {
    IndexEntry k =
        entry(node_at(read_bytes(path), root.entries[i].child).entries[0].key);
    ASSERT_EQ(index_find(&k, &f), 1);
    EXPECT_EQ(index_internal::current_slot(), (2 + i) % 8);
  }
  EXPECT_FALSE(disk_has_key(path, root.first_child, "A"));
  // The ninth block read takes slot 1 and writes the changed leaf first.
  IndexEntry k =
      entry(node_at(read_bytes(path), root.entries[7].child).entries[0].key);
  ASSERT_EQ(index_find(&k, &f), 1);
  EXPECT_EQ(index_internal::current_slot(), 1);
  EXPECT_EQ(pool_slot(1).node.own_pos, root.entries[7].child);
  EXPECT_TRUE(disk_has_key(path, root.first_child, "A"));
  // Read back later, the leaf is what was written.
  IndexEntry a = entry("A");
  ASSERT_EQ(index_find(&a, &f), 1);
  EXPECT_EQ(a.record_pos, 77);
  const IndexNode& back = pool_slot(index_internal::current_slot()).node;
  EXPECT_EQ(back.own_pos, changed.own_pos);
  EXPECT_EQ(back.used, changed.used);
  EXPECT_EQ(back.first_child, changed.first_child);
  EXPECT_EQ(0, std::memcmp(back.entries, changed.entries, changed.used));
  index_close(&f);
  std::remove(path.c_str());
}

// A node a step keeps while it loads others stays where it is, even when
// its slot is the next one round robin would take.
TEST(NodePool, APinnedSlotIsNeverTaken) {
  std::string path = scratch();
  make_two_levels(path, 600);
  Node root = node_at(read_bytes(path), 0);
  index_internal::state_reset();
  IndexFile f;
  index_open(path.c_str(), &f, 1);  // the leftmost leaf into slot 1
  int held = (index_internal::current_slot() + 1) % 8;
  IndexEntry k =
      entry(node_at(read_bytes(path), root.entries[0].child).entries[0].key);
  ASSERT_EQ(index_find(&k, &f), 1);
  ASSERT_EQ(index_internal::current_slot(), held);
  index_internal::slot_pin(held);
  for (int i = 1; i <= 9; ++i) {  // more reads than the cache has slots
    k = entry(node_at(read_bytes(path), root.entries[i].child).entries[0].key);
    ASSERT_EQ(index_find(&k, &f), 1);
    EXPECT_NE(index_internal::current_slot(), held) << i;
  }
  EXPECT_EQ(index_internal::pinned_node(held, root.entries[0].child).own_pos,
            root.entries[0].child);
  index_internal::slot_unpin(held);
  index_close(&f);
  std::remove(path.c_str());
}

TEST(NodePool, TwoFilesShareTheSlotsAndFlushOnlyTheirOwn) {
  std::string pa = scratch("a"), pb = scratch("b");
  make_two_levels(pa, 300);
  make_two_levels(pb, 300);
  int32_t leaf_a = node_at(read_bytes(pa), 0).first_child;
  int32_t leaf_b = node_at(read_bytes(pb), 0).first_child;
  IndexFile a, b;
  index_open(pa.c_str(), &a, 1);
  index_open(pb.c_str(), &b, 1);
  IndexEntry ea = entry("A-only", 1), eb = entry("B-only", 2);
  ASSERT_EQ(index_insert(&ea, &a), 1);
  ASSERT_EQ(index_insert(&eb, &b), 1);
  int dirty_a = 0, dirty_b = 0;
  for (int i = 0; i < 8; ++i) {
    if (pool_slot(i).dirty && pool_slot(i).handle == a.handle) ++dirty_a;
    if (pool_slot(i).dirty && pool_slot(i).handle == b.handle) ++dirty_b;
  }
  EXPECT_EQ(dirty_a, 1);
  EXPECT_EQ(dirty_b, 1);
  index_flush(&a);
  EXPECT_TRUE(disk_has_key(pa, leaf_a, "A-only"));
  EXPECT_FALSE(disk_has_key(pb, leaf_b, "B-only"));
  // Each keeps its own position across the other's operations.
  index_first(&a);
  index_first(&b);
  IndexEntry x = entry("");
  ASSERT_EQ(index_next(&x, &a), 1);
  EXPECT_STREQ(x.key, "A-only");
  ASSERT_EQ(index_next(&x, &b), 1);
  EXPECT_STREQ(x.key, "B-only");
  ASSERT_EQ(index_next(&x, &a), 1);
  EXPECT_STREQ(x.key, key_of("K", 0, 12).c_str());
  index_close(&b);
  EXPECT_TRUE(disk_has_key(pb, leaf_b, "B-only"));
  for (int i = 0; i < 8; ++i)
    EXPECT_FALSE(pool_slot(i).node.own_pos != -1 &&
                 pool_slot(i).handle == b.handle);
  index_close(&a);
  std::remove(pa.c_str());
  std::remove(pb.c_str());
}

std::set<int32_t> free_list(const std::string& path, int32_t head) {
  Bytes b = read_bytes(path);
  std::set<int32_t> out;
  while (head != -1 && out.insert(head).second) head = get32(b, head);
  return out;
}

// A program started with standard input closed gets handle 0 for its first
// index file. Slots of freed blocks must not answer for it afterwards.
TEST(NodePool, FreedBlocksNeverAnswerForAFileOnHandleZero) {
  std::string path = scratch();
  int saved = dup(0);
  ASSERT_GE(saved, 0);
  close(0);
  IndexFile f;
  index_create(path.c_str(), &f, 0);
  EXPECT_EQ(f.handle, 0);
  std::map<std::string, int32_t> model;
  std::mt19937 rng(4);
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 400; ++i) {
      int k = static_cast<int>(rng() % 600);
      IndexEntry e = entry(key_of("S", k, 10 + k % 40), k);
      if (index_insert(&e, &f) == 1) model[e.key] = k;
    }
    for (int i = 0; i < 300; ++i) {
      int k = static_cast<int>(rng() % 600);
      IndexEntry e = entry(key_of("S", k, 10 + k % 40), k);
      ASSERT_EQ(index_delete(&e, &f), model.erase(e.key) ? 1 : 0);
      std::set<int32_t> freed = free_list(path, f.free_head);
      for (int s = 0; s < 8; ++s)
        ASSERT_FALSE(pool_slot(s).handle == f.handle &&
                     freed.count(pool_slot(s).node.own_pos))
            << "slot " << s << " still names freed block "
            << pool_slot(s).node.own_pos;
    }
    std::vector<Pair> want(model.begin(), model.end());
    ASSERT_EQ(walk(&f), want);
  }
  index_close(&f);
  dup2(saved, 0);
  close(saved);
  std::string why;
  EXPECT_TRUE(index_check(path.c_str(), &why, true)) << why;
  std::remove(path.c_str());
}

}  // namespace
