// Key search and insertion: where entries go, when nodes split, what is
// refused.
#include <gtest/gtest.h>

#include <string>

#include "index/index.h"
#include "index/index_check.h"
#include "index/index_test_util.h"

using namespace index_test;

namespace {

class IndexInsert : public testing::Test {
 protected:
  void SetUp() override { path_ = scratch(); }
  void TearDown() override { std::remove(path_.c_str()); }
  void create(short duplicates) { ASSERT_EQ(index_create(path_.c_str(), &f_, duplicates), 1); }
  short insert(const std::string& key, int32_t rec) {
    IndexEntry e = entry(key, rec);
    return index_insert(&e, &f_);
  }
  Bytes flushed() {
    index_flush(&f_);
    return read_bytes(path_);
  }
  std::string path_;
  IndexFile f_;
};

TEST_F(IndexInsert, FirstEntryGoesIntoTheRootWhichStaysALeaf) {
  create(1);
  IndexEntry e = entry("KEY", 42);
  ASSERT_EQ(index_insert(&e, &f_), 1);
  EXPECT_EQ(e.child, -1);
  Bytes b = flushed();
  ASSERT_EQ(b.size(), 1030u);
  Node root = node_at(b, 0);
  EXPECT_EQ(root.first_child, -1);
  ASSERT_EQ(root.entries.size(), 1u);
  EXPECT_EQ(root.entries[0], (Ent{-1, 42, "KEY"}));
  EXPECT_EQ(get16(b, 4), 12);
  IndexEntry q = entry("KEY", 0);
  ASSERT_EQ(index_find(&q, &f_), 1);
  EXPECT_EQ(q.record_pos, 42);
  EXPECT_EQ(q.child, -1);
  index_close(&f_);
}

TEST_F(IndexInsert, ALeafHoldsExactly1014Bytes) {
  create(1);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(insert(key_of("K", i, 16), i), 1);  // 40 * 25 = 1000
  ASSERT_EQ(get16(flushed(), 4), 1000);
  ASSERT_EQ(insert("ZZZZZ", 99), 1);  // 14 bytes: exactly full
  Bytes b = flushed();
  EXPECT_EQ(get16(b, 4), 1014);
  EXPECT_EQ(b.size(), 1030u);
  EXPECT_EQ(get16(b, 1028), 1);
  ASSERT_EQ(insert("A", 100), 1);  // anything more splits
  b = flushed();
  EXPECT_EQ(get16(b, 1028), 2);
  EXPECT_EQ(node_at(b, 0).entries.size(), 1u);
  std::vector<Pair> walk = walk_forward(&f_);
  ASSERT_EQ(walk.size(), 42u);
  EXPECT_EQ(walk.front(), Pair("A", 100));
  EXPECT_EQ(walk.back(), Pair("ZZZZZ", 99));
  std::string why;
  EXPECT_TRUE(index_check(path_.c_str(), &why, true)) << why;
  index_close(&f_);
}

TEST_F(IndexInsert, DuplicatesAreReturnedNewestFirst) {
  create(1);
  for (int rec : {10, 20, 30}) ASSERT_EQ(insert("SAME", rec), 1);
  IndexEntry e = entry("SAME");
  ASSERT_EQ(index_find(&e, &f_), 1);
  EXPECT_EQ(e.record_pos, 30);
  ASSERT_EQ(index_next(&e, &f_), 1);
  EXPECT_EQ(e.record_pos, 20);
  ASSERT_EQ(index_next(&e, &f_), 1);
  EXPECT_EQ(e.record_pos, 10);
  EXPECT_EQ(index_next(&e, &f_), INDEX_END);
  // Across many splits, with equal keys on both sides of separators.
  for (int rec = 1; rec <= 300; ++rec) ASSERT_EQ(insert("MANY", rec), 1);
  ASSERT_EQ(insert("LESS", 0), 1);
  ASSERT_EQ(insert("MORE", 0), 1);
  IndexEntry m = entry("MANY");
  ASSERT_EQ(index_find(&m, &f_), 1);
  for (int rec = 300; rec >= 1; --rec) {
    EXPECT_EQ(m.record_pos, rec);
    ASSERT_EQ(index_next(&m, &f_), 1);
  }
  EXPECT_STREQ(m.key, "MORE");
  EXPECT_GE(get16(flushed(), 1028), 2);
  index_close(&f_);
}

TEST_F(IndexInsert, UniqueIndexRefusesAPresentKeyInALeafOrInAnInteriorNode) {
  create(0);
  for (int i = 0; i < 120; ++i) ASSERT_EQ(insert(key_of("K", i, 12), i), 1);
  Bytes before = flushed();
  ASSERT_EQ(get16(before, 1028), 2);
  std::string interior = node_at(before, 0).entries[0].key;
  std::string leaf = node_at(before, node_at(before, 0).first_child).entries[3].key;
  for (const std::string& key : {interior, leaf}) {
    IndexEntry e = entry(key, 555);
    EXPECT_EQ(index_insert(&e, &f_), 0) << key;
    EXPECT_EQ(e.child, 12345) << "the refused entry is left alone";
  }
  EXPECT_EQ(flushed(), before);
  EXPECT_EQ(walk_forward(&f_).size(), 120u);
  index_close(&f_);
}

TEST_F(IndexInsert, KeysOrderByUnsignedBytesWithPrefixesFirst) {
  create(1);
  for (const char* k : {"b", "ABC", "\xE9t\xE9", "AB", "Z", "A", "ABD", "a"}) ASSERT_EQ(insert(k, 1), 1);
  std::vector<std::string> keys;
  for (const Pair& p : walk_forward(&f_)) keys.push_back(p.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"A", "AB", "ABC", "ABD", "Z", "a", "b", "\xE9t\xE9"}));
  index_close(&f_);
}

TEST_F(IndexInsert, KeysOf100CharactersOrMoreAreRefused) {
  create(1);
  ASSERT_EQ(insert(std::string(99, 'N'), 1), 1);  // the longest key
  Bytes before = flushed();
  IndexEntry e = entry(std::string(100, 'N'), 2);  // fills the key area, no NUL
  EXPECT_EQ(index_insert(&e, &f_), 0);
  EXPECT_EQ(e.child, 12345);
  EXPECT_EQ(flushed(), before);
  IndexEntry q = entry(std::string(99, 'N'));
  ASSERT_EQ(index_find(&q, &f_), 1);
  EXPECT_EQ(q.record_pos, 1);
  index_close(&f_);
}

// Eight levels, every node on the way full: an insertion would need a ninth
// level, which the path cannot hold. It is refused and nothing changes.
TEST_F(IndexInsert, AnInsertionThatWouldNeedANinthLevelIsRefused) {
  std::vector<Node> blocks(7);
  auto full = [](int32_t child) {
    Node n;
    n.first_child = child;
    for (int i = 0; i < 9; ++i) n.entries.push_back({child, i, std::string(1, char('B' + 2 * i)) + std::string(98, 'k')});
    n.entries.push_back({child, 9, "T" + std::string(23, 'k')});  // 1005 bytes: no room for 10
    return n;
  };
  Node root = full(block_pos(0));
  for (int i = 0; i < 7; ++i) blocks[i] = full(i < 6 ? block_pos(i + 1) : -1);
  write_bytes(path_, build_index(root, blocks, 8));
  ASSERT_EQ(index_open(path_.c_str(), &f_, 1), 1);
  Bytes before = flushed();
  EXPECT_EQ(insert("Z", 1), 0);
  EXPECT_EQ(insert(std::string(99, 'A'), 1), 0);
  index_close(&f_);
  EXPECT_EQ(read_bytes(path_), before);
}

}  // namespace
