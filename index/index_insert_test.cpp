// Key search and insertion: where entries go, when nodes split, what is
// refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/index.h"
#include "index/index_testing.h"

using namespace index_test;

namespace {

using IndexInsert = IndexFileTest;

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
  for (int i = 0; i < 40; ++i)
    ASSERT_EQ(insert(key_of("K", i, 16), i), 1);  // 40 * 25 = 1000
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
  std::vector<Pair> all = walk(&f_);
  ASSERT_EQ(all.size(), 42u);
  EXPECT_EQ(all.front(), Pair("A", 100));
  EXPECT_EQ(all.back(), Pair("ZZZZZ", 99));
  expect_sound(true);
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
  std::string leaf =
      node_at(before, node_at(before, 0).first_child).entries[3].key;
  for (const std::string& key : {interior, leaf}) {
    IndexEntry e = entry(key, 555);
    EXPECT_EQ(index_insert(&e, &f_), 0) << key;
    EXPECT_EQ(e.child, 12345) << "the refused entry is left alone";
  }
  EXPECT_EQ(flushed(), before);
  EXPECT_EQ(walk(&f_).size(), 120u);
  index_close(&f_);
}

TEST_F(IndexInsert, KeysOrderByUnsignedBytesWithPrefixesFirst) {
  create(1);
  for (const char* k : {"b", "ABC", "\xE9t\xE9", "AB", "Z", "A", "ABD", "a"})
    ASSERT_EQ(insert(k, 1), 1);
  std::vector<std::string> keys;
  for (const Pair& p : walk(&f_)) keys.push_back(p.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"A", "AB", "ABC", "ABD", "Z", "a",
                                            "b", "\xE9t\xE9"}));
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

// Keys numbered n, 12 characters each (21-byte entries), for fixtures
// whose sizes decide where a node splits.
std::string num_key(int n) { return key_of("K", n, 12); }

std::vector<Ent> num_entries(const std::vector<int>& nums, int32_t child = -1) {
  std::vector<Ent> out;
  for (int n : nums) out.push_back({child, n, num_key(n)});
  return out;
}

std::vector<int> evens(int from, int to) {
  std::vector<int> out;
  for (int n = from; n <= to; n += 2) out.push_back(n);
  return out;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A full leaf splits around the last entry that starts before half its
// bytes used plus 4; that entry goes up, unless the new entry lands
// exactly there and goes up itself.
struct LeafSplit {
  const char* name;
  int key;  // inserted into a root leaf holding 2, 4, ..., 96 (1008 bytes)
  std::vector<int> left, right;
  int up;
};

class IndexLeafSplit : public IndexInsert,
                       public testing::WithParamInterface<LeafSplit> {};

TEST_P(IndexLeafSplit, DividesTheEntriesAroundTheMiddleOne) {
  const LeafSplit& c = GetParam();
  create(1);
  for (int n : evens(2, 96)) ASSERT_EQ(insert(num_key(n), n), 1);
  ASSERT_EQ(get16(flushed(), 4), 1008);
  ASSERT_EQ(insert(num_key(c.key), c.key), 1);
  index_close(&f_);
  Bytes b = read_bytes(path_);
  ASSERT_EQ(b.size(), 1030u + 2 * 1024);
  // The right half is allocated first, then the copy of the old root.
  Node root = node_at(b, 0), left = node_at(b, 2054), right = node_at(b, 1030);
  EXPECT_EQ(get16(b, 1028), 2);
  EXPECT_EQ(root.first_child, 2054);
  EXPECT_EQ(root.entries, (std::vector<Ent>{{1030, c.up, num_key(c.up)}}));
  EXPECT_EQ(left.own, 2054);
  EXPECT_EQ(left.first_child, -1);
  EXPECT_EQ(left.entries, num_entries(c.left));
  EXPECT_EQ(get16(b, 2054 + 4), left.used());
  EXPECT_EQ(right.own, 1030);
  EXPECT_EQ(right.first_child, -1);
  EXPECT_EQ(right.entries, num_entries(c.right));
  EXPECT_EQ(get16(b, 1030 + 4), right.used());
}

// The middle entry is 50 at offset 504 (1008 / 2 + 4 = 508).
INSTANTIATE_TEST_SUITE_P(
    Table, IndexLeafSplit,
    testing::Values(
        LeafSplit{"new_first", 1, std::vector<int>{1} + evens(2, 48),
                  evens(52, 96), 50},
        LeafSplit{"new_before_middle", 47,
                  evens(2, 46) + std::vector<int>{47, 48}, evens(52, 96), 50},
        LeafSplit{"new_at_middle_goes_up", 49, evens(2, 48), evens(50, 96), 49},
        LeafSplit{"new_after_middle", 51, evens(2, 48),
                  std::vector<int>{51} + evens(52, 96), 50},
        LeafSplit{"new_last", 97, evens(2, 48),
                  evens(52, 96) + std::vector<int>{97}, 50}),
    [](const testing::TestParamInfo<LeafSplit>& p) {
      return std::string(p.param.name);
    });

// An interior node splits by the same rule when the entry promoted from a
// split child does not fit; a promoted entry that goes up again takes its
// new right child along as the right half's first child.
struct InteriorSplit {
  const char* name;
  int leaf;  // leaf 0..48 under a full root of 48 separators 1000, 2000, ...
  // Separators, in thousands; 0 marks the promoted leaf entry.
  std::vector<int> root_left, root_right;
  int up;  // in thousands; 0: the promoted leaf entry
};

class IndexInteriorSplit : public IndexInsert,
                           public testing::WithParamInterface<InteriorSplit> {};

TEST_P(IndexInteriorSplit, PromotesTheMiddleEntryOrTheOneComingUp) {
  const InteriorSplit& c = GetParam();
  // Root: separators s*1000 (s = 1..48), leaf j under the separator j*1000
  // (leaf 0 the first child). The chosen leaf is full (base + 2, ..., base
  // + 96); the others hold one entry.
  Node root{0, block_pos(0), {}};
  std::vector<Node> leaves;
  for (int j = 0; j <= 48; ++j) {
    if (j > 0)
      root.entries.push_back({block_pos(j), j * 1000, num_key(j * 1000)});
    std::vector<int> nums = {j * 1000 + 1};
    if (j == c.leaf) {
      nums.clear();
      for (int n : evens(2, 96)) nums.push_back(j * 1000 + n);
    }
    leaves.push_back(Node{0, -1, num_entries(nums)});
  }
  ASSERT_EQ(root.used(), 1008);
  write_bytes(path_, build_index(root, leaves, 2));
  ASSERT_EQ(index_open(path_.c_str(), &f_, 1), 1);
  const int base = c.leaf * 1000;
  ASSERT_EQ(insert(num_key(base + 97), base + 97), 1);
  index_close(&f_);
  Bytes b = read_bytes(path_);
  // New blocks: the leaf's right half, the root's right half, the root's copy.
  const int32_t leaf_right = block_pos(49), root_right = block_pos(50),
                root_copy = block_pos(51);
  ASSERT_EQ(b.size(), static_cast<size_t>(block_pos(52)));
  EXPECT_EQ(get16(b, 1028), 3);
  EXPECT_EQ(node_at(b, block_pos(c.leaf)).entries,
            num_entries(evens(base + 2, base + 48)));
  EXPECT_EQ(
      node_at(b, leaf_right).entries,
      num_entries(evens(base + 52, base + 96) + std::vector<int>{base + 97}));
  EXPECT_EQ(node_at(b, leaf_right).first_child, -1);
  // Separators as they sit after the splits, children included.
  auto seps = [&](const std::vector<int>& th) {
    std::vector<Ent> out;
    for (int t : th)
      out.push_back(t == 0 ? Ent{leaf_right, base + 50, num_key(base + 50)}
                           : Ent{block_pos(t), t * 1000, num_key(t * 1000)});
    return out;
  };
  Node top = node_at(b, 0), left = node_at(b, root_copy),
       right = node_at(b, root_right);
  EXPECT_EQ(top.first_child, root_copy);
  std::vector<Ent> want_up = seps({c.up});
  want_up[0].child = root_right;
  EXPECT_EQ(top.entries, want_up);
  EXPECT_EQ(left.own, root_copy);
  EXPECT_EQ(left.first_child, block_pos(0));
  EXPECT_EQ(left.entries, seps(c.root_left));
  EXPECT_EQ(right.own, root_right);
  EXPECT_EQ(right.first_child, c.up == 0 ? leaf_right : block_pos(c.up));
  EXPECT_EQ(right.entries, seps(c.root_right));
  expect_sound(true);
}

std::vector<int> range(int from, int to) {
  std::vector<int> out;
  for (int n = from; n <= to; ++n) out.push_back(n);
  return out;
}

// The root's middle separator is 25 (offset 504); the leaf's entry going
// up lands after the separator whose child it split.
INSTANTIATE_TEST_SUITE_P(
    Table, IndexInteriorSplit,
    testing::Values(
        InteriorSplit{"before_middle", 0, std::vector<int>{0} + range(1, 24),
                      range(26, 48), 25},
        InteriorSplit{"at_middle_goes_up", 24, range(1, 24), range(25, 48), 0},
        InteriorSplit{"after_middle", 26, range(1, 24),
                      std::vector<int>{26, 0} + range(27, 48), 25}),
    [](const testing::TestParamInfo<InteriorSplit>& p) {
      return std::string(p.param.name);
    });

// Eight levels, every node on the way full: an insertion would need a ninth
// level, which the path cannot hold. It is refused and nothing changes.
TEST_F(IndexInsert, AnInsertionThatWouldNeedANinthLevelIsRefused) {
  std::vector<Node> blocks(7);
  auto full = [](int32_t child) {
    Node n;
    n.first_child = child;
    for (int i = 0; i < 9; ++i)
      n.entries.push_back(
          {child, i, std::string(98, 'k').insert(0, 1, char('B' + 2 * i))});
    n.entries.push_back(
        {child, 9, "T" + std::string(23, 'k')});  // 1005 bytes: no room for 10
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
