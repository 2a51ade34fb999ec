// Key deletion: exact matches, interior entries, and the rebalancing of an
// underfull node (merge, borrow or nothing, with either sibling), checked
// byte by byte on files laid out to the exact sizes that decide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/index.h"
#include "index/index_internal.h"
#include "index/index_testing.h"

using namespace index_test;

namespace {

using IndexDelete = IndexFileTest;

TEST_F(IndexDelete, DeletingTheOnlyEntryLeavesAnEmptyRoot) {
  index_create(path_.c_str(), &f_, 1);
  IndexEntry e = entry("ONLY", 3);
  index_insert(&e, &f_);
  ASSERT_EQ(remove("ONLY", 3), 1);
  IndexEntry n = entry("x");
  index_first(&f_);
  EXPECT_EQ(index_next(&n, &f_), INDEX_END);
  Bytes b = closed();
  EXPECT_EQ(get16(b, 4), 0);
  EXPECT_EQ(get32(b, 6), -1);
  EXPECT_EQ(b.size(), 1030u);
}

TEST_F(IndexDelete, AMissingEntryIsNotDeletedAndNothingChanges) {
  index_create(path_.c_str(), &f_, 1);
  for (int i = 0; i < 100; ++i) {
    IndexEntry e = entry(key_of("K", i, 12), i);
    index_insert(&e, &f_);
  }
  index_flush(&f_);
  Bytes before = read_bytes(path_);
  EXPECT_EQ(remove("NOT-THERE", 1), 0);
  EXPECT_EQ(remove(key_of("K", 5, 12), 6), 0);  // the key, with another record
  EXPECT_EQ(closed(), before);
}

TEST_F(IndexDelete, WithDuplicatesTheRecordPositionPicksTheEntry) {
  index_create(path_.c_str(), &f_, 1);
  for (int rec : {10, 20, 30}) {
    IndexEntry e = entry("SAME", rec);
    index_insert(&e, &f_);
  }
  EXPECT_EQ(remove("SAME", 40), 0);
  int32_t stored = 0;
  ASSERT_EQ(remove("SAME", 20, &stored), 1);
  EXPECT_EQ(stored, 20);
  EXPECT_EQ(walk(&f_), (std::vector<Pair>{{"SAME", 30}, {"SAME", 10}}));
  EXPECT_EQ(remove("SAME", 20), 0);
  closed();
}

TEST_F(IndexDelete, InAUniqueIndexTheKeyAloneDecides) {
  index_create(path_.c_str(), &f_, 0);
  IndexEntry e = entry("KEY", 77);
  index_insert(&e, &f_);
  IndexEntry other = entry("LATER", 1);
  index_insert(&other, &f_);
  int32_t stored = 0;
  ASSERT_EQ(remove("KEY", 999, &stored), 1);
  EXPECT_EQ(stored, 77);
  // Afterwards the walk goes on at the first key at or above the removed one.
  IndexEntry n = entry("");
  ASSERT_EQ(index_next(&n, &f_), 1);
  EXPECT_STREQ(n.key, "LATER");
  closed();
}

// A file written with equal keys may be opened either way. Afterwards the
// walk goes on where the search for the removed key leaves it: with
// duplicates before every equal key left, without them on the first one.
struct AfterDelete {
  const char* name;
  int keys_before;  // distinct keys smaller than "AA" and larger, each
  short reopened;   // duplicates flag of the second opening
  int32_t removed;  // record position passed to index_delete
  Pair next;        // what index_next returns then; empty key: INDEX_END
};

void PrintTo(const AfterDelete& c, std::ostream* os) { *os << c.name; }

class IndexDeletePosition : public IndexFileTest,
                            public testing::WithParamInterface<AfterDelete> {};

TEST_P(IndexDeletePosition, IsWhereTheSearchForTheKeyLeavesIt) {
  const AfterDelete& c = GetParam();
  create(1);
  for (int i = 0; i < c.keys_before; ++i) {
    ASSERT_EQ(insert(key_of("A", i, 12), i), 1);  // below "AA"
    ASSERT_EQ(insert(key_of("K", i, 12), i), 1);  // above it
  }
  ASSERT_EQ(insert("AA", 10), 1);
  ASSERT_EQ(insert("AA", 20), 1);  // stored first: equal keys newest first
  index_close(&f_);
  ASSERT_EQ(index_open(path_.c_str(), &f_, c.reopened), 1);
  IndexEntry e = entry("AA", c.removed);
  ASSERT_EQ(index_delete(&e, &f_), 1);
  IndexEntry n = entry("untouched");
  short r = index_next(&n, &f_);
  if (c.next.first.empty()) {
    EXPECT_EQ(r, INDEX_END) << n.key << " " << n.record_pos;
  } else {
    ASSERT_EQ(r, 1);
    EXPECT_EQ(Pair(n.key, n.record_pos), c.next);
  }
  closed();
  expect_sound();
}

INSTANTIATE_TEST_SUITE_P(
    Table, IndexDeletePosition,
    testing::Values(
        // Unique: the key alone picks the first equal entry (AA 20); the
        // one left is then the current entry.
        AfterDelete{"root_reopened_unique", 0, 0, 10, {"", 0}},
        AfterDelete{"leaf_reopened_unique", 30, 0, 10, {key_of("K", 0, 12), 0}},
        AfterDelete{"root_with_duplicates", 0, 1, 10, {"AA", 20}},
        AfterDelete{"leaf_with_duplicates", 30, 1, 20, {"AA", 10}}),
    [](const testing::TestParamInfo<AfterDelete>& p) {
      return std::string(p.param.name);
    });

std::vector<Ent> run(const char* letter, int from, int to, int skip = -1) {
  std::vector<Ent> out;
  for (int i = from; i <= to; ++i)
    if (i != skip)
      out.push_back(
          {-1, letter[0] * 100 + i, key_of(letter, i, 40)});  // 49 bytes each
  return out;
}

Ent sep(int32_t child) { return {child, 7, key_of("M", 0, 40)}; }

TEST_F(IndexDelete, AnInteriorEntryIsReplacedByItsSuccessor) {
  Node u{0, -1, run("A", 0, 10)};
  Node r{0, -1, run("R", 0, 11)};
  write_bytes(path_, build_index(Node{0, block_pos(0), {sep(block_pos(1))}},
                                 {u, r}, 2));
  index_open(path_.c_str(), &f_, 1);
  ASSERT_EQ(remove(key_of("M", 0, 40), 7), 1);
  Bytes b = closed();
  std::vector<Ent> root = node_at(b, 0).entries;
  Ent moved = run("R", 0, 0)[0];
  moved.child = block_pos(1);
  EXPECT_EQ(root, std::vector<Ent>{moved});
  EXPECT_EQ(node_at(b, block_pos(1)).entries, run("R", 1, 11));
  EXPECT_EQ(node_at(b, block_pos(0)).entries, run("A", 0, 10));
  expect_sound();
}

// A leaf drops below 507 bytes when one of its 49-byte entries goes. What
// happens depends on its sibling's size, with a 49-byte separator between.
struct Rebalance {
  const char* name;
  bool right;  // the sibling is on the right (else: the leaf is the last child)
  int sibling;  // entries in the sibling
  const char* outcome;
};

class IndexRebalance : public IndexDelete,
                       public testing::WithParamInterface<Rebalance> {};

TEST_P(IndexRebalance, MovesExactlyWhatTheSizesCallFor) {
  const Rebalance& c = GetParam();
  const int32_t first = block_pos(0), second = block_pos(1);
  // The underfull leaf U holds 11 entries (539 bytes) before the deletion.
  Node left, right;
  if (c.right) {
    left = Node{0, -1, run("A", 0, 10)};
    right = Node{0, -1, run("R", 0, c.sibling - 1)};
  } else {
    left = Node{0, -1, run("A", 0, c.sibling - 1)};
    right = Node{0, -1, run("R", 0, 10)};
  }
  write_bytes(path_,
              build_index(Node{0, first, {sep(second)}}, {left, right}, 2));
  index_open(path_.c_str(), &f_, 1);
  Ent gone = c.right ? run("A", 5, 5)[0] : run("R", 5, 5)[0];
  ASSERT_EQ(remove(gone.key, gone.rec), 1);
  Bytes b = closed();
  expect_sound();
  auto cat = [](std::vector<Ent> a, const std::vector<Ent>& x) {
    a.insert(a.end(), x.begin(), x.end());
    return a;
  };
  Ent down = sep(-1);
  std::string outcome = c.outcome;
  std::vector<Ent> want_left, want_right, want_root;
  if (outcome == "merge") {
    want_root =
        c.right
            ? cat(cat(run("A", 0, 10, 5), {down}), run("R", 0, c.sibling - 1))
            : cat(cat(run("A", 0, c.sibling - 1), {down}), run("R", 0, 10, 5));
    EXPECT_EQ(get16(b, 1028), 1);
    EXPECT_EQ(get32(b, 6), -1);
    EXPECT_EQ(node_at(b, 0).entries, want_root);
    EXPECT_EQ(get32(b, 0), first);       // the root took the left block's place
    EXPECT_EQ(get32(b, 1024), first);    // freed last
    EXPECT_EQ(get32(b, first), second);  // freed first
    EXPECT_EQ(get32(b, second), -1);
    return;
  }
  EXPECT_EQ(get16(b, 1028), 2);
  if (outcome == "nothing") {
    want_left = c.right ? run("A", 0, 10, 5) : run("A", 0, c.sibling - 1);
    want_right = c.right ? run("R", 0, c.sibling - 1) : run("R", 0, 10, 5);
    want_root = {sep(second)};
  } else if (c.right) {
    // A borrow from the right: the separator comes down, R's first goes up.
    want_left = cat(run("A", 0, 10, 5), {down});
    want_right = run("R", 1, c.sibling - 1);
    Ent up = run("R", 0, 0)[0];
    up.child = second;
    want_root = {up};
  } else {
    // A borrow from the left: the separator comes down in front, L's last
    // goes up.
    want_left = run("A", 0, c.sibling - 2);
    want_right = cat({down}, run("R", 0, 10, 5));
    Ent up = run("A", c.sibling - 1, c.sibling - 1)[0];
    up.child = second;
    want_root = {up};
  }
  EXPECT_EQ(node_at(b, first).entries, want_left);
  EXPECT_EQ(node_at(b, second).entries, want_right);
  EXPECT_EQ(node_at(b, 0).entries, want_root);
  EXPECT_EQ(get32(b, 1024), -1);
}

// U after the deletion: 490 bytes; separator 49.
//   right 12 (588): 490+588+49 >= 1014, 588 > 539: borrow
//   right 11 (539): 490+539+49 >= 1014, 539 <= 539: nothing moves
//   right 6 (294): 539+294 < 1014: merge
INSTANTIATE_TEST_SUITE_P(
    Table, IndexRebalance,
    testing::Values(Rebalance{"right_borrow", true, 12, "borrow"},
                    Rebalance{"right_nothing_moves", true, 11, "nothing"},
                    Rebalance{"right_merge", true, 6, "merge"},
                    Rebalance{"left_borrow", false, 12, "borrow"},
                    Rebalance{"left_nothing_moves", false, 11, "nothing"},
                    Rebalance{"left_merge", false, 6, "merge"}),
    [](const testing::TestParamInfo<Rebalance>& p) {
      return std::string(p.param.name);
    });

// The successor of a deleted root entry is longer than it, and the full
// root must split to take it in; the leaf copy is then found again and
// removed from the leaf that still holds it (whose underflow then merges
// the tree back down).
TEST_F(IndexDelete, AReplacementThatSplitsTheRootStillRemovesTheLeafCopy) {
  std::string succ = "C" + std::string(98, 'c');
  Node root{0, block_pos(0), {{block_pos(1), 1, "B"}}};
  std::vector<Node> blocks = {Node{0, -1, {{-1, 2, "A1"}, {-1, 3, "A2"}}},
                              Node{0, -1, {{-1, 4, succ}, {-1, 5, "Cz"}}}};
  std::vector<Pair> want = {{"A1", 2}, {"A2", 3}, {succ, 4}, {"Cz", 5}};
  for (int i = 0; i < 9; ++i) {
    std::string sep_key = std::string(1, char('D' + i)) + std::string(91, 'x');
    std::string leaf_key = std::string(1, char('D' + i)) + "y";
    root.entries.push_back({block_pos(2 + i), 10 + i, sep_key});
    blocks.push_back(Node{0, -1, {{-1, 20 + i, leaf_key}}});
    want.push_back({sep_key, 10 + i});
    want.push_back({leaf_key, 20 + i});
  }
  ASSERT_EQ(root.used(), 919);  // - 10 + 108 > 1014
  write_bytes(path_, build_index(root, blocks, 2));
  index_open(path_.c_str(), &f_, 1);
  long splits = index_internal::counters().separator_splits;
  ASSERT_EQ(remove("B", 1), 1);
  EXPECT_EQ(index_internal::counters().separator_splits, splits + 1);
  EXPECT_EQ(walk(&f_), want);
  IndexEntry e = entry(succ);
  ASSERT_EQ(index_find(&e, &f_), 1);
  EXPECT_NE(e.child, -1) << "the successor now sits in an interior node";
  closed();
  expect_sound();
}

}  // namespace
