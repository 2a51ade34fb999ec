// What reaches the disk, and in what order: every confirmed change syncs
// the data file it wrote before the index that points into it, and a sync
// that fails undoes the store.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "register/bond_file.h"
#include "register/file_calls_testing.h"
#include "register/register_testing.h"
#include "testing/file_testing.h"

namespace {

struct Syncs : testing::Test {
  ScratchDir scratch;
  void SetUp() override {
    ASSERT_EQ(open_register(KOPRA_FILES), -1);
    file_calls() = FileCalls{};
  }
  void TearDown() override {
    file_calls() = FileCalls{};
    close_bond_file();
  }
  // Where in the syncs so far name came last; -1 when it did not.
  long last(const char* name) const {
    const std::vector<std::string>& synced = file_calls().synced;
    for (size_t i = synced.size(); i-- > 0;)
      if (synced[i] == name) return long(i);
    return -1;
  }
};

TEST_F(Syncs, AStoreSyncsTheDataFileThenTheIndex) {
  set_bond("A1", "25", "41", "1");
  ASSERT_EQ(add_bond(), 1);
  ASSERT_GE(last("kopra.dat"), 0) << "the record was never synced";
  EXPECT_LT(last("kopra.dat"), last("kopra.idx"))
      << "the index was synced before the record it points at";
}

TEST_F(Syncs, ADeleteSyncsTheIndex) {
  add_test_bond("A1", "25", "41", "1");
  file_calls().synced.clear();
  IndexEntry e{};
  std::strcpy(e.key, "A1");
  ASSERT_EQ(index_find(&e, &bond_index()), 1);
  ASSERT_EQ(index_delete(&e, &bond_index()), 1);
  ASSERT_EQ(sync_bond_files(), 1);
  EXPECT_GE(last("kopra.idx"), 0);
  expect_index_on_disk("kopra.idx", 0);
}

// The write went through and only its sync failed: nothing undid it but
// the store itself.
TEST_F(Syncs, AStoreWhoseSyncFailsLeavesBothFilesAsTheyWere) {
  add_test_bond("A1", "25", "41", "1");
  const std::vector<uint8_t> data = file_bytes("kopra.dat");
  file_calls().fail_next_sync = "kopra.dat";
  set_bond("B2", "50", "42", "2");
  EXPECT_EQ(add_bond(), 0);
  EXPECT_TRUE(file_calls().fail_next_sync.empty())
      << "the data file was not synced";
  EXPECT_EQ(file_bytes("kopra.dat"), data);
  EXPECT_EQ(index_entries(), (IndexEntries{{"A1", 0}}));
  expect_index_on_disk("kopra.idx", 1);
  // The register goes on.
  ASSERT_EQ(add_bond(), 1);
  EXPECT_EQ(index_entries(), (IndexEntries{{"A1", 0}, {"B2", 25}}));
}

}  // namespace
