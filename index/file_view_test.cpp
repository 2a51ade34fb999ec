// The mapping of an index file: what it leaves in the program's memory (a
// walk, which reads each block once, leaves none of its pages behind;
// blocks read again come from the mapping), the blocks stored into it
// instead of written, and the room made on the disk before the first store.
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/vfs.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "index/index.h"
#include "index/index_internal.h"
#include "index/index_testing.h"

namespace {

using namespace index_test;

// The resident KiB of the mappings of path, as /proc/self/smaps counts them.
long resident_kib(const std::string& path) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool ours = false;
  long kib = 0;
  while (std::getline(smaps, line)) {
    const bool header =
        line.find('-') < line.find(' ') && line.find(':') > line.find(' ');
    if (header) {
      ours = line.size() >= path.size() &&
             line.compare(line.size() - path.size(), path.size(), path) == 0;
    } else if (ours && line.rfind("Rss:", 0) == 0) {
      kib += std::atol(line.c_str() + 4);
    }
  }
  return kib;
}

long walk_all(IndexFile* f) {
  long count = 0;
  IndexEntry e{};
  index_first(f);
  while (index_next(&e, f) == 1) ++count;
  return count;
}

TEST(IndexMemory, AWalkLeavesNoPagesOfTheMappingBehind) {
  const std::string path = scratch();
  IndexFile f;
  index_create(path.c_str(), &f, 1);
  for (int i = 0; i < 20000; ++i) {
    IndexEntry e = entry(key_of("W", (i * 7919) % 20000, 12), i);
    ASSERT_EQ(index_insert(&e, &f), 1);
  }
  index_close(&f);
  const long file_kib = long(read_bytes(path).size() / 1024);
  ASSERT_GT(file_kib, 400);

  index_open(path.c_str(), &f, 1);
  EXPECT_EQ(walk_all(&f), 20000);
  EXPECT_LT(resident_kib(path), 64) << "of a file of " << file_kib << " KiB";
  // Read again, the blocks come from the mapping.
  EXPECT_EQ(walk_all(&f), 20000);
  EXPECT_GT(resident_kib(path), file_kib / 2);
  index_close(&f);
  std::remove(path.c_str());
}

// The kind of file system that holds path's folder; 0 when unknown.
long fs_type_of(const std::string& path) {
  struct statfs fs;
  std::string folder = path.substr(0, path.rfind('/') + 1);
  return statfs(folder.c_str(), &fs) == 0 ? long(fs.f_type) : 0;
}

// Whether stores go into the mapping of files in path's folder: on the
// file systems that overwrite a block in place.
bool stores_there(const std::string& path) {
  const long type = fs_type_of(path);
  return type == TMPFS_MAGIC || type == EXT4_SUPER_MAGIC ||
         type == XFS_SUPER_MAGIC;
}

bool in_memory(const std::string& path) {
  return fs_type_of(path) == TMPFS_MAGIC;
}

// Write system calls of this process so far.
long write_calls() {
  std::ifstream in("/proc/self/io");
  std::string name;
  long value;
  while (in >> name >> value)
    if (name == "syscw:") return value;
  return 0;
}

struct Written {
  int64_t position;
  Bytes bytes;
};
std::vector<Written> written;
int written_fd = -1;

void see_write(const index_internal::IoEvent& e) {
  if (e.kind == index_internal::IoEvent::WRITE && e.fd == written_fd)
    written.push_back({e.position, Bytes(e.bytes, e.bytes + e.count)});
}

// Many equal keys, as the sort index has them: insertions come back to the
// few leaves where the runs of equal keys begin, and the cache of 8 blocks
// writes one back at nearly every step.
void insert_runs(IndexFile* f, int count) {
  for (int i = 0; i < count; ++i) {
    IndexEntry e = entry(key_of("R", (i * 37) % 40, 3), i * 25);
    ASSERT_EQ(index_insert(&e, f), 1);
  }
}

std::string in_scratch() { return scratch(); }
std::string in_shm() { return synced_scratch(); }

class IndexStores
    : public testing::TestWithParam<std::pair<const char*, std::string (*)()>> {
};

// Stored or written, every block that reaches the file is seen as the write
// it stands for, and nothing else reaches it: the writes seen, laid one
// over the other, are the file. Where the file system allows it, most of
// them are stores.
TEST_P(IndexStores, TheWritesSeenAreTheFile) {
  const std::string path = GetParam().second();
  IndexFile f;
  index_create(path.c_str(), &f, 1);
  written.clear();
  written_fd = f.handle;
  index_internal::io_seam_set({.observe = see_write});
  const long calls_before = write_calls();
  insert_runs(&f, 20000);
  index_flush(&f);
  const long calls = write_calls() - calls_before;
  index_internal::io_seam_set({});
  index_close(&f);
  Bytes laid;
  for (const Written& w : written) {
    if (laid.size() < w.position + w.bytes.size())
      laid.resize(w.position + w.bytes.size());
    std::copy(w.bytes.begin(), w.bytes.end(), laid.begin() + w.position);
  }
  Bytes file = read_bytes(path);
  ASSERT_EQ(laid.size(), file.size());
  EXPECT_TRUE(laid == file);
  ASSERT_GT(written.size(), 10000u);
  if (stores_there(path)) {
    EXPECT_LT(calls, long(written.size()) / 4) << written.size() << " writes";
  }
  std::string why;
  EXPECT_TRUE(index_check(path.c_str(), &why)) << why;
  std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Places, IndexStores,
                         testing::Values(std::make_pair("scratch", in_scratch),
                                         std::make_pair("memory", in_shm)),
                         [](const auto& p) {
                           return std::string(p.param.first);
                         });

// On tmpfs a read fault maps many pages around it; the pages brought in one
// by one instead are those the insertions come back to, a few of the file.
TEST(IndexMemory, InsertionsKeepOnlyThePagesTheyComeBackTo) {
  const std::string path = synced_scratch();
  if (!in_memory(path)) GTEST_SKIP() << "no tmpfs";
  IndexFile f;
  index_create(path.c_str(), &f, 1);
  insert_runs(&f, 60000);
  const long file_kib = long(read_bytes(path).size() / 1024);
  ASSERT_GT(file_kib, 1000);
  EXPECT_LT(resident_kib(path), file_kib / 4) << "of " << file_kib << " KiB";
  index_close(&f);
  std::remove(path.c_str());
}

// However large the file, the pages brought in stay within a bound.
TEST(IndexMemory, PagesBroughtInStayBoundedInALargeFile) {
  const std::string path = synced_scratch();
  if (!in_memory(path)) GTEST_SKIP() << "no tmpfs";
  IndexFile f;
  index_create(path.c_str(), &f, 0);
  const int keys = 400000;
  for (int i = 0; i < keys; ++i) {
    IndexEntry e = entry(key_of("L", int((i * 7919L) % keys), 12), i);
    ASSERT_EQ(index_insert(&e, &f), 1);
  }
  const long file_kib = long(read_bytes(path).size() / 1024);
  ASSERT_GT(file_kib, 10 * 1024);
  const long bound_kib = 8 * 1024 + 64;
  EXPECT_LE(resident_kib(path), bound_kib) << "of " << file_kib << " KiB";
  for (int i = 0; i < keys; ++i) {
    IndexEntry e = entry(key_of("L", i, 12));
    ASSERT_EQ(index_find(&e, &f), 1);
  }
  EXPECT_LE(resident_kib(path), bound_kib) << "of " << file_kib << " KiB";
  index_close(&f);
  std::remove(path.c_str());
}

// Room is made on the disk before the first store into a file that was
// there: when it cannot be (a full disk), that write fails as any write
// would; a file system that makes no room ahead takes the writes instead.
// A deletion writes only blocks the file holds, so its first write is a
// store.
TEST(IndexRoom, RoomThatCannotBeMadeFailsTheWrite) {
  const std::string path = scratch();
  if (!stores_there(path)) GTEST_SKIP() << "no stores here";
  IndexFile f;
  index_create(path.c_str(), &f, 1);
  insert_runs(&f, 2000);
  index_close(&f);
  auto delete_one = [](IndexFile* g) {
    IndexEntry e = entry(key_of("R", 0, 3), 0);
    ASSERT_EQ(index_delete(&e, g), 1);
    index_flush(g);
  };
  std::string out = fatal_output([&] {
    index_internal::state_reset();
    IndexFile g;
    index_open(path.c_str(), &g, 1);
    index_internal::io_seam_set({.fail_at = 1, .error = ENOSPC});
    delete_one(&g);
  });
  EXPECT_NE(out.find("ERROR WHILE WRITING FILE " + path), std::string::npos)
      << out;

  index_internal::state_reset();
  index_open(path.c_str(), &f, 1);
  index_internal::io_seam_set({.fail_at = 1, .error = EOPNOTSUPP});
  delete_one(&f);
  index_internal::io_seam_set({});
  index_close(&f);
  index_open(path.c_str(), &f, 1);
  EXPECT_EQ(walk(&f).size(), 1999u);
  index_close(&f);
  std::remove(path.c_str());
}

}  // namespace
