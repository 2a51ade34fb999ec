// The entry tables kept beside cached nodes and one root: whatever changes
// a node (insertion, removal, splits, a growing root, merges, rotations, an
// absorbed root, a second file taking the root's table), a table still
// marked valid names exactly the entries the node holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "index/index.h"
#include "index/index_internal.h"
#include "index/index_testing.h"

using namespace index_test;
using namespace index_internal;

namespace {

std::vector<int> offsets_walked(const IndexNode& node) {
  std::vector<int> at;
  for (int off = 0; off < node.used; off += entry_len(node, off))
    at.push_back(off);
  return at;
}

std::string stale_table(const IndexNode& node, const EntryTable& t) {
  if (!t.valid) return "";
  std::vector<int> kept(t.at, t.at + t.count);
  return kept == offsets_walked(node) ? "" : "stale";
}

void expect_tables_hold(const char* step, long op) {
  IndexState& s = index_state();
  for (int i = 0; i < POOL_SLOTS; ++i) {
    if (s.pool[i].node.own_pos != -1) {
      ASSERT_EQ(stale_table(s.pool[i].node, s.pool[i].table), "")
          << step << " " << op << ", slot " << i;
    }
  }
  if (s.root_table_of != nullptr) {
    ASSERT_EQ(stale_table(*s.root_table_of, s.root_table), "")
        << step << " " << op << ", root";
  }
}

TEST(EntryTables, StayTrueToTheirNodesThroughEveryKindOfChange) {
  std::string pa = scratch("a"), pb = scratch("b");
  IndexFile a, b;
  index_create(pa.c_str(), &a, 1);
  index_create(pb.c_str(), &b, 0);
  IndexCounters before = counters();
  std::mt19937 rng(4711);
  std::vector<std::pair<std::string, int32_t>> in_a;
  // Long and short keys mixed, so that a replaced separator may split its
  // node and rebalancing meets every case.
  auto random_key = [&] {
    std::string k(1 + rng() % (rng() % 4 == 0 ? 90 : 6), 'A');
    for (char& c : k) c = static_cast<char>('A' + rng() % 3);
    return k;
  };
  for (long op = 0; op < 30000; ++op) {
    bool grow = op < 12000 || op % 3 == 0 || (op > 20000 && op < 22000);
    IndexEntry e;
    if (rng() % 6 == 0) {
      e = entry(random_key(), static_cast<int32_t>(op));
      index_insert(&e, &b);
      expect_tables_hold("insert into the second file", op);
    } else if (grow || in_a.empty()) {
      e = entry(random_key(), static_cast<int32_t>(op));
      ASSERT_EQ(index_insert(&e, &a), 1);
      in_a.push_back({e.key, e.record_pos});
      expect_tables_hold("insert", op);
    } else {
      size_t pick = rng() % in_a.size();
      e = entry(in_a[pick].first, in_a[pick].second);
      ASSERT_EQ(index_delete(&e, &a), 1) << op;
      in_a[pick] = in_a.back();
      in_a.pop_back();
      expect_tables_hold("delete", op);
    }
  }
  while (!in_a.empty()) {
    IndexEntry e = entry(in_a.back().first, in_a.back().second);
    ASSERT_EQ(index_delete(&e, &a), 1);
    in_a.pop_back();
    expect_tables_hold("emptying", 0);
  }
  IndexCounters after = counters();
  EXPECT_GT(after.splits, before.splits);
  EXPECT_GT(after.root_grows, before.root_grows);
  EXPECT_GT(after.merges, before.merges);
  EXPECT_GT(after.borrows, before.borrows);
  EXPECT_GT(after.root_absorbs, before.root_absorbs);
  EXPECT_GT(after.separator_splits, before.separator_splits);
  index_close(&a);
  index_close(&b);
  unlink(pa.c_str());
  unlink(pb.c_str());
}

}  // namespace
