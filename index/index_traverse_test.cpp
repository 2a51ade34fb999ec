// Sequential traversal: both directions, the ends, seeking, and walks that
// pass through interior entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/index.h"
#include "index/index_testing.h"

using namespace index_test;

namespace {

// Checks the cursor that each index file keeps: stepping either way, stopping at the ends, and
// seeking. Every test starts from a fresh index that accepts duplicates, fills it through
// insert_all, then compares what the walk yields with the sorted keys. The tests of three-level
// trees also flush and read the raw file, to learn which keys sit in interior nodes.
class IndexTraverse : public IndexFileTest {
 protected:
  void SetUp() override {
    IndexFileTest::SetUp();
    create(1);
  }
  void TearDown() override {
    index_close(&f_);
    IndexFileTest::TearDown();
  }
  // Record positions count up from 1 in insertion order. A failed assertion returns from this
  // helper only, so the calling test still runs on.
  void insert_all(const std::vector<std::string>& keys) {
    int rec = 0;
    for (const std::string& k : keys) {
      IndexEntry e = entry(k, ++rec);
      ASSERT_EQ(index_insert(&e, &f_), 1);
    }
  }
};

TEST_F(IndexTraverse, EmptyIndexEndsAtOnceAndLeavesTheEntryAlone) {
  IndexEntry e = entry("untouched", 5);
  index_first(&f_);
  EXPECT_EQ(index_next(&e, &f_), INDEX_END);
  EXPECT_EQ(index_prev(&e, &f_), INDEX_END);
  index_last(&f_);
  EXPECT_EQ(index_prev(&e, &f_), INDEX_END);
  EXPECT_EQ(index_next(&e, &f_), INDEX_END);
  EXPECT_STREQ(e.key, "untouched");
  EXPECT_EQ(e.record_pos, 5);
  EXPECT_EQ(e.child, 12345);
  IndexEntry s = entry("ANY");
  EXPECT_EQ(index_seek(&s, &f_), INDEX_END);
}

TEST_F(IndexTraverse, AWalkTurnsRoundAtEitherEnd) {
  insert_all({"B", "A", "C"});
  IndexEntry e = entry("");
  index_first(&f_);
  for (const char* k : {"A", "B", "C"}) {
    ASSERT_EQ(index_next(&e, &f_), 1);
    EXPECT_STREQ(e.key, k);
  }
  // The end is a position of its own, past C: asking again stays there, and one step back yields C
  // rather than B.
  EXPECT_EQ(index_next(&e, &f_), INDEX_END);
  EXPECT_EQ(index_next(&e, &f_), INDEX_END);
  ASSERT_EQ(index_prev(&e, &f_), 1);
  EXPECT_STREQ(e.key, "C");
  ASSERT_EQ(index_prev(&e, &f_), 1);
  ASSERT_EQ(index_prev(&e, &f_), 1);
  EXPECT_STREQ(e.key, "A");
  EXPECT_EQ(index_prev(&e, &f_), INDEX_END);
  ASSERT_EQ(index_next(&e, &f_), 1);
  EXPECT_STREQ(e.key, "A");
}

TEST_F(IndexTraverse, ThreeLevelWalkReturnsEveryEntryOnceInOrder) {
  std::vector<std::string> keys;
  // 7919 leaves 119 modulo 300, which shares no factor with 300, so i = 0, 1, 2, 3 gives 0, 119,
  // 238, 57 and each number turns up exactly once, out of order.
  for (int i = 0; i < 300; ++i)
    keys.push_back(key_of("L", (i * 7919) % 300, 80));
  insert_all(keys);
  // Changed nodes may still be only in memory; without the flush the bytes read next could be out
  // of date.
  index_flush(&f_);
  Bytes b = read_bytes(path_);
  // Guards the premise: with fewer levels there would be no interior nodes below the root to walk
  // through.
  ASSERT_EQ(get16(b, 1028), 3);
  std::sort(keys.begin(), keys.end());
  std::vector<std::string> fwd, back;
  for (const Pair& p : walk(&f_)) fwd.push_back(p.first);
  for (const Pair& p : walk(&f_, Direction::BACKWARD)) back.push_back(p.first);
  EXPECT_EQ(fwd, keys);
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, keys);
  // The root's own entry sits between its subtrees in the walk.
  std::string root_key = node_at(b, 0).entries[0].key;
  EXPECT_NE(std::find(fwd.begin(), fwd.end(), root_key), fwd.end());
}

TEST_F(IndexTraverse, SeekFindsTheKeyOrTheNextGreaterOne) {
  insert_all({"BB", "DD", "FF"});
  struct Case {
    const char* key;
    short result;
    const char* got;
  };
  // CC falls between BB and DD, so the result is 0 and the entry becomes DD; G lies past FF, so
  // the entry keeps its key.
  for (const Case& c :
       {Case{"DD", 1, "DD"}, Case{"CC", 0, "DD"}, Case{"A", 0, "BB"},
        Case{"D", 0, "DD"}, Case{"FF", 1, "FF"}, Case{"G", INDEX_END, "G"}}) {
    IndexEntry e = entry(c.key);
    EXPECT_EQ(index_seek(&e, &f_), c.result) << c.key;
    EXPECT_STREQ(e.key, c.got) << c.key;
  }
  // The position is on the entry found.
  IndexEntry e = entry("CC");
  index_seek(&e, &f_);
  ASSERT_EQ(index_next(&e, &f_), 1);
  EXPECT_STREQ(e.key, "FF");
}

TEST_F(IndexTraverse, AfterFindingAnInteriorKeyTheWalkGoesOnFromIt) {
  std::vector<std::string> keys;
  for (int i = 0; i < 300; ++i) keys.push_back(key_of("L", i, 80));
  insert_all(keys);
  index_flush(&f_);
  Bytes b = read_bytes(path_);
  ASSERT_EQ(get16(b, 1028), 3);
  Node root = node_at(b, 0);
  Node mid = node_at(b, root.entries[0].child);
  // One key from the root and one from the middle level, so both kinds of interior node are tried.
  for (const std::string& k : {root.entries[0].key, mid.entries[0].key}) {
    auto at = std::find(keys.begin(), keys.end(), k);
    ASSERT_NE(at, keys.end());
    IndexEntry e = entry(k);
    ASSERT_EQ(index_find(&e, &f_), 1);
    EXPECT_NE(e.child, -1) << "an interior entry carries its child";
    IndexEntry n = entry("");
    ASSERT_EQ(index_next(&n, &f_), 1);
    EXPECT_EQ(n.key, *(at + 1));
    // The step forward moved the position, so the key is found again before stepping back.
    ASSERT_EQ(index_find(&e, &f_), 1);
    ASSERT_EQ(index_prev(&n, &f_), 1);
    EXPECT_EQ(n.key, *(at - 1));
  }
}

}  // namespace
