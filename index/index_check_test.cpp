// The structural checker finds each kind of fault and passes sound files.
#include "index/index_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "index/index.h"
#include "index/index_testing.h"

using namespace index_test;

namespace {

// Root "M" over two leaves, one free block at the end.
Bytes sound() {
  // An entry with a one-character key takes 10 bytes, so "A" lies at offset 0 of the entry area,
  // "C" at 10, and 20 bytes are used. The fault table below counts on these offsets.
  Node a{0, -1, {{-1, 1, "A"}, {-1, 2, "C"}}};
  Node z{0, -1, {{-1, 3, "X"}, {-1, 4, "Z"}}};
  // The -2 marks the block as free. The checker does not look at the old entry left in it.
  Node freed{0, -2, {{-1, 9, "OLD"}}};
  Bytes b = build_index(Node{0, block_pos(0), {{block_pos(1), 5, "M"}}},
                        {a, z, freed}, 2, block_pos(2));
  // The link to the next free block takes the place of a node's own position, the block's first
  // four bytes.
  put32(b, block_pos(2), -1);  // end of the free list
  return b;
}

TEST(IndexCheck, PassesSoundFilesAndDescribesTheirShape) {
  std::string path = scratch();
  write_bytes(path, sound());
  // Starts out non-empty to show that a successful check clears it.
  std::string why = "stale";
  IndexShape shape;
  EXPECT_TRUE(index_check(path.c_str(), &why, true, &shape)) << why;
  EXPECT_EQ(why, "");
  EXPECT_EQ(shape.entries, 5);
  EXPECT_EQ(shape.nodes, 3);
  EXPECT_EQ(shape.free_blocks, 1);
  EXPECT_EQ(shape.levels, 2);
  // No key is inserted, so this covers the empty root. The handle is closed before the check
  // because the checker reads the file itself.
  IndexFile f;
  index_create(path.c_str(), &f, 1);
  index_close(&f);
  EXPECT_TRUE(index_check(path.c_str(), &why)) << why;
  std::remove(path.c_str());
}

// The entries come out in key order with their record positions, the
// interior entry between the two leaves' own.
TEST(IndexCheck, GivesTheEntriesInKeyOrder) {
  std::string path = scratch();
  write_bytes(path, sound());
  std::string why;
  std::vector<IndexEntry> entries;
  ASSERT_TRUE(index_check(path.c_str(), &why, true, nullptr, &entries)) << why;
  std::vector<std::pair<std::string, int32_t>> got;
  for (const IndexEntry& e : entries) got.emplace_back(e.key, e.record_pos);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int32_t>>{
                     {"A", 1}, {"C", 2}, {"M", 5}, {"X", 3}, {"Z", 4}}));
}

// One way to damage the bytes of sound() and the words the checker must use for it. unique is set
// where the damage is a fault just in files without duplicates.
struct Fault {
  const char* name;
  std::function<void(Bytes&)> spoil;
  const char* reason;  // a part of the description
  bool unique = false;
};

class IndexCheckFault : public testing::TestWithParam<Fault> {};

TEST_P(IndexCheckFault, IsFoundAndNamed) {
  std::string path = scratch();
  // Built anew for each case, so damage does not carry over from one to the next.
  Bytes b = sound();
  GetParam().spoil(b);
  write_bytes(path, b);
  std::string why;
  EXPECT_FALSE(index_check(path.c_str(), &why, GetParam().unique));
  // Being refused is not enough: the damage could trip another rule first, and the rule under test
  // would go unproved.
  EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
  std::remove(path.c_str());
}

// Within a block the bytes used are at +4, the first child at +6 and the entries from +10. The
// first key character is then at +10 + 8, and that of a second entry at +10 + 10 + 8.
const int32_t A = block_pos(0), Z = block_pos(1), FREE = block_pos(2);

// Several values sit right at a limit: 1015 bytes used is one over the area; 15 leaves 5 bytes for
// the second entry, which needs 9; 19 cuts off just its NUL. Offset 10 is the child of the root's
// entry "M", and 1024 the free-list head. A level count of 3 puts the bottom one level below the
// leaves, so their -1 links count as missing children. An "M" at the start of the right leaf
// equals the parent's key, which is a fault with unique alone.
INSTANTIATE_TEST_SUITE_P(
    Table, IndexCheckFault,
    testing::Values(
        Fault{"short_file", [](Bytes& b) { b.resize(1000); },
              "shorter than the header"},
        Fault{"partial_block", [](Bytes& b) { b.resize(b.size() - 1); },
              "whole blocks"},
        Fault{"level_count", [](Bytes& b) { put16(b, 1028, 0); },
              "level count 0"},
        Fault{"bytes_used", [](Bytes& b) { put16(b, A + 4, 1015); },
              "bytes used 1015"},
        Fault{"entry_past_used", [](Bytes& b) { put16(b, A + 4, 15); },
              "runs past bytes used"},
        Fault{"key_without_end", [](Bytes& b) { put16(b, A + 4, 19); },
              "has no end"},
        Fault{"order_in_node", [](Bytes& b) { b[A + 10 + 8] = 'D'; },
              "out of order"},
        Fault{"below_parent_range", [](Bytes& b) { b[Z + 10 + 8] = 'B'; },
              "below its parent's range"},
        Fault{"above_parent_range", [](Bytes& b) { b[A + 10 + 10 + 8] = 'N'; },
              "above its parent's range"},
        Fault{"equal_keys_in_unique", [](Bytes& b) { b[Z + 10 + 8] = 'M'; },
              "below its parent's range", true},
        Fault{"leaf_too_high", [](Bytes& b) { put16(b, 1028, 3); },
              "missing child"},
        Fault{"child_below_bottom", [](Bytes& b) { put32(b, A + 6, Z); },
              "has a child"},
        Fault{"child_not_a_block", [](Bytes& b) { put32(b, 10, Z + 1); },
              "not a block"},
        Fault{"block_reached_twice", [](Bytes& b) { put32(b, 10, A); },
              "reached twice"},
        Fault{"own_position", [](Bytes& b) { put32(b, Z, A); }, "own position"},
        Fault{"empty_leaf", [](Bytes& b) { put16(b, Z + 4, 0); }, "empty node"},
        Fault{"free_block_in_tree", [](Bytes& b) { put32(b, 1024, Z); },
              "is in the tree"},
        Fault{"free_list_cycle", [](Bytes& b) { put32(b, FREE, FREE); },
              "a cycle"},
        Fault{"free_block_unmarked", [](Bytes& b) { put32(b, FREE + 6, -1); },
              "-2 mark"},
        Fault{"lost_block", [](Bytes& b) { put32(b, 1024, -1); },
              "neither in the tree nor free"}),
    [](const testing::TestParamInfo<Fault>& p) {
      // Becomes part of the test's name, so the names in the table must be unique and made of
      // letters, digits and underscores.
      return std::string(p.param.name);
    });

}  // namespace
