// Randomized differential test: every key operation on an index file and on
// a std::multimap model, compared result by result, with walks in both
// directions from wherever each operation leaves the position, and after
// every batch the structural check and full walks against the model. Now
// and then the file is closed and opened again.
//
// The suite runs fixed seeds; INDEX_MODEL_SEED, INDEX_MODEL_OPS and
// INDEX_MODEL_TARGET (live entries to grow to) choose another run, e.g.
//   export INDEX_MODEL_SEED=7 INDEX_MODEL_OPS=200000
//   ./index_tests --gtest_filter='*IndexModel*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "index/index.h"
#include "index/index_check.h"
#include "index/index_internal.h"
#include "index/index_testing.h"

using namespace index_test;

namespace {

enum class Keys { Short, Long, Mixed };

struct Config {
  const char* name;
  bool duplicates;
  Keys keys;
  int ops;
  int target;  // live entries to grow to before shrinking again
  // Each step a change of its own, now and then rolled back or failed at
  // one of its commit's calls.
  bool changes = false;
};

using Model = std::multimap<std::string, int32_t>;
using It = Model::iterator;

// Where the position may be: on an entry, or in the gap before one (the gap
// before end() is after the last entry). Some operations leave one of a few
// places depending on the tree's shape; the walk that follows tells which.
struct Cursor {
  bool on;
  It it;
  bool operator==(const Cursor& o) const { return on == o.on && it == o.it; }
};

struct Outcome {
  bool end;
  Pair value;
};

class Runner {
 public:
  Runner(const Config& c, uint32_t seed, const std::string& path)
      : cfg_(c), rng_(seed), path_(path) {}

  void run() {
    index_create(path_.c_str(), &file_, cfg_.duplicates ? 1 : 0);
    cursors_ = {{false, model_.begin()}};
    bool growing = true;
    for (int i = 0; i < ops_; ++i) {
      if (growing && static_cast<int>(model_.size()) >= cfg_.target)
        growing = false;
      if (!growing && model_.size() < 4) growing = true;
      step(growing);
      if (::testing::Test::HasFatalFailure()) return;
      if (rng_() % 3 == 0) walk(int(1 + rng_() % 12));
      if (::testing::Test::HasFatalFailure()) return;
      if ((i + 1) % batch_ == 0) batch_check(i);
      if (::testing::Test::HasFatalFailure()) return;
    }
    batch_check(ops_);
    index_close(&file_);
  }

  void set_ops(int n) { ops_ = n; }
  // Larger trees: checked less often, so that a long run stays linear.
  void set_target(int n) {
    cfg_.target = n;
    batch_ = std::max(250, n / 2);
  }

 private:
  std::string random_key() {
    static const char small[] = "ABCab";
    static const char wide[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcz019";
    std::string k;
    switch (cfg_.keys) {
      case Keys::Short: {
        size_t n = 1 + rng_() % 12;
        const char* set = cfg_.duplicates ? small : wide;
        size_t m = cfg_.duplicates ? 5 : sizeof wide - 1;
        for (size_t i = 0; i < n; ++i) k.push_back(set[rng_() % m]);
        break;
      }
      case Keys::Long: {
        size_t n = 60 + rng_() % 40;
        k = std::string(n - 6, 'L');
        for (int i = 0; i < 6; ++i)
          k.push_back(wide[rng_() % (cfg_.duplicates ? 4 : 26)]);
        break;
      }
      case Keys::Mixed: {
        size_t n = 1 + rng_() % 99;
        for (size_t i = 0; i < n; ++i) k.push_back(small[rng_() % 3]);
        break;
      }
    }
    return k;
  }

  // A key that is stored, or sometimes one that is not.
  std::string some_key(It* found = nullptr) {
    if (!model_.empty() && rng_() % 4 != 0) {
      It it = std::next(model_.begin(), rng_() % model_.size());
      if (found) *found = it;
      return it->first;
    }
    if (found) *found = model_.end();
    return random_key();
  }

  Outcome predict(const Cursor& c, bool forward, Cursor* after) {
    if (forward) {
      It n = c.on ? std::next(c.it) : c.it;
      if (n == model_.end()) {
        *after = {false, model_.end()};
        return {true, {}};
      }
      *after = {true, n};
      return {false, Pair(*n)};
    }
    if (c.it == model_.begin()) {
      *after = {false, model_.begin()};
      return {true, {}};
    }
    It p = std::prev(c.it);
    *after = {true, p};
    return {false, Pair(*p)};
  }

  // One step of the walk on both sides; keeps the places that agree.
  void check_step(bool forward, short r, const IndexEntry& e) {
    std::vector<Cursor> kept;
    for (const Cursor& c : cursors_) {
      Cursor after;
      Outcome o = predict(c, forward, &after);
      bool agrees = o.end ? r == INDEX_END
                          : (r == 1 && o.value == Pair(e.key, e.record_pos));
      if (agrees && std::find(kept.begin(), kept.end(), after) == kept.end())
        kept.push_back(after);
    }
    ASSERT_FALSE(kept.empty())
        << "after " << last_op_ << ": " << (forward ? "next" : "prev")
        << " gave " << r << " " << (r == 1 ? e.key : "") << " " << e.record_pos;
    cursors_ = kept;
  }

  void walk(int steps) {
    if (cursors_.empty()) return;  // the position is not one the model can tell
    bool forward = rng_() % 2;
    for (int i = 0; i < steps; ++i) {
      if (rng_() % 5 == 0) forward = !forward;
      IndexEntry e = entry("untouched", -7);
      short r = forward ? index_next(&e, &file_) : index_prev(&e, &file_);
      if (r == INDEX_END) {
        ASSERT_STREQ(e.key, "untouched");
        ASSERT_EQ(e.record_pos, -7);
      }
      check_step(forward, r, e);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }

  // After a search that found nothing: on the last smaller entry of the
  // leaf, or in the gap before the leaf's first entry.
  void searched(const std::string& key) {
    It lb = model_.lower_bound(key);
    cursors_ = {{false, lb}};
    if (lb != model_.begin()) cursors_.push_back({true, std::prev(lb)});
  }

  It first_match(const std::string& key, int32_t rec) {
    for (It it = model_.lower_bound(key);
         it != model_.end() && it->first == key; ++it)
      if (!cfg_.duplicates || it->second == rec) return it;
    return model_.end();
  }

  void step(bool growing) {
    unsigned roll = unsigned(rng_() % 100);
    bool reopen = roll >= 92 && roll < 93;  // closing undoes a change
    if (cfg_.changes && !reopen) return in_change(roll, growing);
    op(roll, growing);
  }

  // The step as a change: committed, rolled back or failed at one of its
  // commit's calls. Undone, the file and its position are as before the
  // step, and so are the model and the cursors.
  void in_change(unsigned roll, bool growing) {
    Model saved = model_;
    std::vector<std::pair<bool, long>> at;
    for (const Cursor& c : cursors_)
      at.push_back({c.on, std::distance(model_.begin(), c.it)});
    ASSERT_EQ(index_begin(&file_, nullptr, 0), 1);
    op(roll, growing);
    if (::testing::Test::HasFatalFailure()) return;
    unsigned how = unsigned(rng_() % 8);
    if (how == 0) {
      ASSERT_EQ(index_rollback(&file_), 1);
    } else {
      if (how == 1)
        index_internal::io_seam_set({.fail_at = long(1 + rng_() % 6)});
      short r = index_commit(&file_);
      index_internal::io_seam_set({});
      if (r == 1) return;
      ASSERT_EQ(how, 1u) << "a commit without a failure refused";
    }
    ++undone_;
    model_ = saved;
    cursors_.clear();
    for (const auto& [on, i] : at)
      cursors_.push_back({on, std::next(model_.begin(), i)});
  }

  void op(unsigned roll, bool growing) {
    if (roll < (growing ? 45u : 15u)) return do_insert();
    if (roll < 60) return do_delete();
    if (roll < 72) return do_find();
    if (roll < 78) return do_find_exact();
    if (roll < 92) return do_seek();
    if (roll < 93) return do_reopen();
    last_op_ = "first/last";
    if (rng_() % 2) {
      index_first(&file_);
      cursors_ = {{false, model_.begin()}};
    } else {
      index_last(&file_);
      cursors_ = {{false, model_.end()}};
    }
  }

  void do_insert() {
    std::string key = rng_() % 3 == 0 ? some_key() : random_key();
    int32_t rec = next_rec_++;
    if (cfg_.duplicates && rng_() % 10 == 0) {
      // Now and then an entry equal in key and record position to one stored.
      It it = model_.find(key);
      if (it != model_.end()) rec = it->second;
    }
    last_op_ = "insert " + key;
    if (rng_() % 40 == 0) {
      IndexEntry e = entry(std::string(100, 'Q'), rec);
      ASSERT_EQ(index_insert(&e, &file_), 0) << "a key of 100 characters";
      return;  // nothing changed, the position neither
    }
    IndexEntry e = entry(key, rec);
    bool present = model_.count(key) > 0;
    short r = index_insert(&e, &file_);
    if (!cfg_.duplicates && present) {
      ASSERT_EQ(r, 0) << last_op_;
      cursors_ = {{true, model_.lower_bound(key)}};
      return;
    }
    ASSERT_EQ(r, 1) << last_op_;
    ASSERT_EQ(e.child, -1);
    It added =
        model_.emplace_hint(model_.lower_bound(key), key, rec);  // newest first
    cursors_ = {{true, added}, {false, added}, {false, std::next(added)}};
    if (added != model_.begin()) cursors_.push_back({true, std::prev(added)});
  }

  void do_delete() {
    It pick;
    std::string key = some_key(&pick);
    int32_t rec = pick != model_.end() && rng_() % 6 != 0
                      ? pick->second
                      : -1 - static_cast<int32_t>(rng_() % 5);
    last_op_ = "delete " + key + " " + std::to_string(rec);
    IndexEntry e = entry(key, rec);
    short r = index_delete(&e, &file_);
    It victim = first_match(key, rec);
    if (victim == model_.end()) {
      ASSERT_EQ(r, 0) << last_op_;
      not_found_exact(key);
      return;
    }
    ASSERT_EQ(r, 1) << last_op_;
    ASSERT_EQ(Pair(e.key, e.record_pos), Pair(*victim)) << last_op_;
    model_.erase(victim);
    searched(key);
  }

  // Where index_find_exact leaves the position when it fails.
  void not_found_exact(const std::string& key) {
    if (model_.count(key) == 0) return searched(key);
    if (!cfg_.duplicates)
      return;  // unique: found by key alone, never fails here
    It up = model_.upper_bound(key);
    cursors_ = {{up != model_.end(), up}};
  }

  void do_find() {
    It pick;
    std::string key = some_key(&pick);
    last_op_ = "find " + key;
    IndexEntry e = entry(key, 99);
    short r = index_find(&e, &file_);
    It lb = model_.lower_bound(key);
    if (lb != model_.end() && lb->first == key) {
      ASSERT_EQ(r, 1) << last_op_;
      ASSERT_EQ(Pair(e.key, e.record_pos), Pair(*lb)) << last_op_;
      cursors_ = {{true, lb}};
    } else {
      ASSERT_EQ(r, 0) << last_op_;
      ASSERT_EQ(e.record_pos, 99);
      searched(key);
    }
  }

  void do_find_exact() {
    It pick;
    std::string key = some_key(&pick);
    int32_t rec = pick != model_.end() && rng_() % 3 != 0 ? pick->second : -50;
    last_op_ = "find_exact " + key + " " + std::to_string(rec);
    IndexEntry e = entry(key, rec);
    short r = index_find_exact(&e, &file_);
    It match = first_match(key, rec);
    if (match == model_.end()) {
      ASSERT_EQ(r, 0) << last_op_;
      not_found_exact(key);
      return;
    }
    ASSERT_EQ(r, 1) << last_op_;
    ASSERT_EQ(Pair(e.key, e.record_pos), Pair(*match)) << last_op_;
    cursors_ = {{true, match}};
  }

  void do_seek() {
    std::string key = some_key();
    if (rng_() % 3 == 0 && !key.empty())
      key.back() = static_cast<char>(key.back() + 1);
    last_op_ = "seek " + key;
    IndexEntry e = entry(key, 99);
    short r = index_seek(&e, &file_);
    It lb = model_.lower_bound(key);
    if (lb == model_.end()) {
      ASSERT_EQ(r, INDEX_END) << last_op_;
      ASSERT_STREQ(e.key, key.c_str());
      cursors_ = {{false, model_.end()}};
      return;
    }
    ASSERT_EQ(r, lb->first == key ? 1 : 0) << last_op_;
    ASSERT_EQ(Pair(e.key, e.record_pos), Pair(*lb)) << last_op_;
    cursors_ = {{true, lb}};
  }

  // What a session leaves in the file is all the next one has.
  void do_reopen() {
    last_op_ = "reopen";
    index_close(&file_);
    ASSERT_EQ(index_open(path_.c_str(), &file_, cfg_.duplicates ? 1 : 0), 1);
    cursors_ = {{false, model_.begin()}};
    ++reopens_;
  }

  void batch_check(int at) {
    index_flush(&file_);
    std::string why;
    IndexShape shape;
    ASSERT_TRUE(index_check(path_.c_str(), &why, !cfg_.duplicates, &shape))
        << "after op " << at << ": " << why;
    ASSERT_EQ(shape.entries, static_cast<long>(model_.size()));
    std::vector<Pair> want(model_.begin(), model_.end());
    ASSERT_EQ(index_test::walk(&file_), want) << "after op " << at;
    std::vector<Pair> back = index_test::walk(&file_, Direction::BACKWARD);
    ASSERT_EQ(std::vector<Pair>(back.rbegin(), back.rend()), want)
        << "after op " << at;
    cursors_ = {{false, model_.begin()}};
    max_levels_ = std::max(max_levels_, shape.levels);
  }

 public:
  int max_levels_ = 0;
  int reopens_ = 0;
  int undone_ = 0;

 private:
  Config cfg_;
  std::mt19937 rng_;
  std::string path_;
  int ops_ = 0;
  int batch_ = 250;
  IndexFile file_;
  Model model_;
  std::vector<Cursor> cursors_;
  int32_t next_rec_ = 1;
  std::string last_op_;
};

class IndexModel : public testing::TestWithParam<Config> {};

TEST_P(IndexModel, AgreesWithTheMultimap) {
  const Config& c = GetParam();
  uint32_t seed = 20240611;
  int ops = c.ops;
  if (const char* s = std::getenv("INDEX_MODEL_SEED"))
    seed = static_cast<uint32_t>(std::strtoul(s, nullptr, 10));
  if (const char* s = std::getenv("INDEX_MODEL_OPS")) ops = std::atoi(s);
  std::string path = c.changes ? synced_scratch() : scratch();
  index_internal::IndexCounters before = index_internal::counters();
  Runner r(c, seed, path);
  r.set_ops(ops);
  if (const char* s = std::getenv("INDEX_MODEL_TARGET"))
    r.set_target(std::atoi(s));
  r.run();
  index_internal::IndexCounters d = index_internal::counters();
  d.splits -= before.splits;
  d.root_grows -= before.root_grows;
  d.merges -= before.merges;
  d.borrows -= before.borrows;
  d.root_absorbs -= before.root_absorbs;
  d.separator_splits -= before.separator_splits;
  RecordProperty("levels", r.max_levels_);
  std::printf(
      "  seed %u, %d ops: splits %ld, root grows %ld, merges %ld, borrows %ld, "
      "root absorbs %ld, "
      "replacements that split %ld, levels %d, reopens %d, changes undone "
      "%d\n",
      seed, ops, d.splits, d.root_grows, d.merges, d.borrows, d.root_absorbs,
      d.separator_splits, r.max_levels_, r.reopens_, r.undone_);
  // The run must have gone through the tree's changes of shape.
  if (!HasFailure() && ops >= c.ops) {
    EXPECT_GT(d.splits, 0);
    EXPECT_GT(d.root_grows, 0);
    EXPECT_GT(d.merges, 0);
    EXPECT_GT(d.borrows, 0);
    EXPECT_GT(r.reopens_, 0);
    if (c.changes) {
      EXPECT_GT(r.undone_, 0);
    }
    // A chosen target may grow a tree that never shrinks back to one level.
    if (std::getenv("INDEX_MODEL_TARGET") == nullptr) {
      EXPECT_GT(d.root_absorbs, 0);
    }
  }
  std::remove(path.c_str());
  std::remove((path + "-journal").c_str());  // left when a run stops early
}

INSTANTIATE_TEST_SUITE_P(
    Table, IndexModel,
    testing::Values(
        Config{"duplicates_short_keys", true, Keys::Short, 8000, 700},
        Config{"unique_short_keys", false, Keys::Short, 8000, 700},
        Config{"duplicates_long_keys", true, Keys::Long, 6000, 600},
        Config{"unique_long_keys", false, Keys::Long, 6000, 600},
        Config{"duplicates_mixed_keys", true, Keys::Mixed, 5000, 400},
        Config{"unique_mixed_keys", false, Keys::Mixed, 5000, 400},
        Config{"duplicates_short_keys_in_changes", true, Keys::Short, 8000, 700,
               true},
        Config{"unique_mixed_keys_in_changes", false, Keys::Mixed, 5000, 400,
               true}),
    [](const testing::TestParamInfo<Config>& p) {
      return std::string(p.param.name);
    });

}  // namespace
