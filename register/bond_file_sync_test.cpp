// What reaches the disk, and in what order: every confirmed change syncs
// the data file it wrote before the index that points into it, and a sync
// that fails undoes the store. fdatasync is wrapped at link time (see
// CMakeLists.txt): each call is recorded by file name, and one can be made
// to fail with EIO.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "platform/script_host.h"
#include "register/bond_file.h"
#include "register/register_testing.h"
#include "testing/file_testing.h"

extern "C" int __real_fdatasync(int fd);

namespace {

std::vector<std::string> synced;  // base names, in call order
std::string fail_next;            // the next sync of this file fails

std::string name_of(int fd) {
  char link[64], path[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n < 0) return "?";
  path[n] = 0;
  const std::string full(path);
  return full.substr(full.rfind('/') + 1);
}

}  // namespace

extern "C" int __wrap_fdatasync(int fd) {
  const std::string name = name_of(fd);
  synced.push_back(name);
  if (name == fail_next) {
    fail_next.clear();
    errno = EIO;
    return -1;
  }
  return __real_fdatasync(fd);
}

namespace {

constexpr RegisterDescription files = {"kopra.dat", "kopra.idx", "esort.dat",
                                       25, 12};

struct Syncs : testing::Test {
  ScratchDir scratch;
  void SetUp() override {
    pc_script_start(pc_config_vga(), "");
    ASSERT_EQ(pc_script_run([] { open_bond_file(files); }), -1);
    synced.clear();
    fail_next.clear();
  }
  void TearDown() override {
    fail_next.clear();
    close_bond_file();
  }
  // Where in the syncs so far name came last; -1 when it did not.
  long last(const char* name) const {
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
  synced.clear();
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
  fail_next = "kopra.dat";
  set_bond("B2", "50", "42", "2");
  EXPECT_EQ(add_bond(), 0);
  EXPECT_TRUE(fail_next.empty()) << "the data file was not synced";
  EXPECT_EQ(file_bytes("kopra.dat"), data);
  EXPECT_EQ(index_entries(), (IndexEntries{{"A1", 0}}));
  expect_index_on_disk("kopra.idx", 1);
  // The register goes on.
  ASSERT_EQ(add_bond(), 1);
  EXPECT_EQ(index_entries(), (IndexEntries{{"A1", 0}, {"B2", 25}}));
}

}  // namespace
