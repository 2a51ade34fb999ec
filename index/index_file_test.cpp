// Index file format, block allocation and the fatal error paths.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <string>

#include "index/index.h"
#include "index/index_check.h"
#include "index/index_internal.h"
#include "index/index_testing.h"

using namespace index_test;

namespace {

// Inserts 12-character keys 0..n-1.
void fill(IndexFile* f, int n, int from = 0) {
  for (int i = from; i < from + n; ++i) {
    IndexEntry e = entry(key_of("K", i, 12), i);
    ASSERT_EQ(index_insert(&e, f), 1);
  }
}

TEST(IndexFormat, FreshIndexIsTheEmptyHeaderBlock) {
  std::string path = scratch();
  IndexFile f;
  ASSERT_EQ(index_create(path.c_str(), &f, 1), 1);
  Bytes b = read_bytes(path);  // written at once, before any flush
  ASSERT_EQ(b.size(), 1030u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b[i], 0) << i;
  for (int i = 6; i < 10; ++i) EXPECT_EQ(b[i], 0xFF) << i;
  for (int i = 1024; i < 1028; ++i) EXPECT_EQ(b[i], 0xFF) << i;
  EXPECT_EQ(b[1028], 1);
  EXPECT_EQ(b[1029], 0);
  EXPECT_EQ(index_close(&f), 1);
  EXPECT_EQ(read_bytes(path), b);  // nothing changed, nothing written
  std::remove(path.c_str());
}

TEST(IndexFormat, NewBlocksAreAppendedAtTheFileLength) {
  std::string path = scratch();
  IndexFile f;
  index_create(path.c_str(), &f, 1);
  fill(&f, 48);  // 48 entries of 21 bytes: 1008, the root still holds them
  index_flush(&f);
  EXPECT_EQ(read_bytes(path).size(), 1030u);
  fill(&f, 1, 48);  // the root splits: right half first, then the root's copy
  index_flush(&f);
  Bytes b = read_bytes(path);
  ASSERT_EQ(b.size(), 1030u + 2 * 1024);
  Node root = node_at(b, 0);
  EXPECT_EQ(get16(b, 1028), 2);
  ASSERT_EQ(root.entries.size(), 1u);
  EXPECT_EQ(root.entries[0].child, 1030);
  EXPECT_EQ(root.first_child, 2054);
  EXPECT_EQ(node_at(b, 1030).own, 1030);
  EXPECT_EQ(node_at(b, 2054).own, 2054);
  fill(&f, 40, 49);  // the right leaf splits next
  index_flush(&f);
  b = read_bytes(path);
  ASSERT_EQ(b.size(), 1030u + 3 * 1024);
  EXPECT_EQ(node_at(b, 3078).own, 3078);
  std::string why;
  EXPECT_TRUE(index_check(path.c_str(), &why, true)) << why;
  index_close(&f);
  std::remove(path.c_str());
}

TEST(IndexFormat, FreedBlocksFormTheFreeListAndAreReusedAfterReopening) {
  std::string path = scratch();
  IndexFile f;
  index_create(path.c_str(), &f, 1);
  fill(&f, 49);  // two leaves under a root of one entry
  index_flush(&f);
  Bytes before = read_bytes(path);
  int32_t left = node_at(before, 0).first_child,
          right = node_at(before, 0).entries[0].child;
  ASSERT_EQ(left, 2054);
  ASSERT_EQ(right, 1030);
  // One deletion: the left leaf underflows, the right one merges into it,
  // the root empties and takes the merged leaf's place.
  IndexEntry e = entry(key_of("K", 0, 12), 0);
  ASSERT_EQ(index_delete(&e, &f), 1);
  index_close(&f);
  Bytes b = read_bytes(path);
  ASSERT_EQ(b.size(), before.size());  // a deletion never shortens the file
  EXPECT_EQ(get16(b, 1028), 1);
  EXPECT_EQ(get32(b, 1024), left);  // freed last, so first on the list
  EXPECT_EQ(get32(b, 0), left);     // the root keeps its child's position
  EXPECT_EQ(node_at(b, 0).entries.size(), 48u);
  EXPECT_EQ(get32(b, left), right);  // link to the next free block
  EXPECT_EQ(get32(b, left + 6), -2);
  EXPECT_EQ(get32(b, right), -1);  // end of the list
  EXPECT_EQ(get32(b, right + 6), -2);
  // The rest of a freed block keeps its old bytes.
  EXPECT_TRUE(std::equal(b.begin() + right + 10, b.begin() + right + 1024,
                         before.begin() + right + 10));
  std::string why;
  EXPECT_TRUE(index_check(path.c_str(), &why, true)) << why;

  ASSERT_EQ(index_open(path.c_str(), &f, 1), 1);
  fill(&f, 2, 100);  // the root splits again: both new blocks come off the list
  index_close(&f);
  b = read_bytes(path);
  EXPECT_EQ(b.size(), before.size());
  EXPECT_EQ(get32(b, 1024), -1);
  EXPECT_EQ(node_at(b, 0).entries[0].child,
            left);  // right half: first off the list
  EXPECT_EQ(node_at(b, 0).first_child, right);
  EXPECT_TRUE(index_check(path.c_str(), &why, true)) << why;
  std::remove(path.c_str());
}

// Below the root, reusing a freed block changes only the free-list head of
// the header. That change must reach the file too, or the next session
// hands the block out again while a node lives in it.
class IndexReuse : public IndexFileTest {
 protected:
  void reopen() {
    index_close(&f_);
    expect_sound();
    index_open(path_.c_str(), &f_, 1);
    ASSERT_EQ(walk(&f_), want_);
  }
  // Equal keys come out newest first.
  void add(const std::string& key, int32_t rec) {
    ASSERT_EQ(insert(key, rec), 1);
    want_.insert(std::lower_bound(want_.begin(), want_.end(), Pair(key, -1),
                                  [](const Pair& a, const Pair& b) {
                                    return a.first < b.first;
                                  }),
                 {key, rec});
  }
  std::vector<Pair> want_;
};

TEST_F(IndexReuse, ABlockReusedBelowTheRootIsOffTheFreeListAfterClosing) {
  create(1);
  for (int i = 0; i < 300; ++i) add(key_of("L", i * 2, 80), i);
  index_flush(&f_);
  ASSERT_EQ(get16(read_bytes(path_), 1028), 3);
  // Emptying a stretch of leaves merges them: their blocks go free.
  for (int i = 100; i < 140; ++i) {
    ASSERT_EQ(remove(key_of("L", i * 2, 80), i), 1);
    want_.erase(
        std::find(want_.begin(), want_.end(), Pair(key_of("L", i * 2, 80), i)));
  }
  ASSERT_NO_FATAL_FAILURE(reopen());
  const int32_t head = f_.free_head;
  ASSERT_NE(head, -1);
  const IndexNode root = f_.root;
  // Equal keys between two stored ones, all into one leaf, until a split
  // takes the freed block: the root itself stays as it was.
  for (int i = 0; f_.free_head == head; ++i) {
    ASSERT_LT(i, 40);
    add(key_of("L", 401, 80), 1000 + i);
  }
  ASSERT_EQ(std::memcmp(&root, &f_.root, sizeof root), 0)
      << "the split must not reach the root";
  ASSERT_NO_FATAL_FAILURE(reopen());
  // The next session allocates again, and nothing it writes is lost.
  for (int i = 0; i < 60; ++i) add(key_of("L", 501, 80), 2000 + i);
  ASSERT_NO_FATAL_FAILURE(reopen());
  index_close(&f_);
}

TEST(IndexFormat, FatalLineGoesToTheHook) {
  static std::string seen;
  index_set_fatal_exit([](const char* line) {
    seen = line;
    throw 7;
  });
  IndexFile f;
  EXPECT_THROW(index_open("/nonexistent-folder/x.idx", &f, 1), int);
  index_set_fatal_exit(nullptr);
  EXPECT_EQ(seen, fatal_line(0, 0, "/nonexistent-folder/x.idx"));
}

struct BrokenFile {
  const char* name;
  std::function<Bytes()> make;
  int code;
  long pos;
};

Bytes two_levels() {
  Node leaf_a{0, -1, {{-1, 1, "A"}, {-1, 2, "B"}}};
  Node leaf_b{0, -1, {{-1, 4, "D"}, {-1, 5, "E"}}};
  Node root{0, block_pos(0), {{block_pos(1), 3, "C"}}};
  return build_index(root, {leaf_a, leaf_b}, 2);
}

void PrintTo(const BrokenFile& c, std::ostream* os) { *os << c.name; }

class IndexBrokenFile : public testing::TestWithParam<BrokenFile> {};

TEST_P(IndexBrokenFile, EndsWithTheReadErrorOfTheBlock) {
  std::string path = scratch();
  write_bytes(path, GetParam().make());
  std::string out = fatal_output([&] {
    IndexFile f;
    index_open(path.c_str(), &f, 1);
    walk(&f);
    walk(&f, Direction::BACKWARD);
    IndexEntry e = entry("B");
    index_delete(&e, &f);
  });
  EXPECT_EQ(out, fatal_line(GetParam().code, GetParam().pos, path));
  std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Table, IndexBrokenFile,
    testing::Values(
        BrokenFile{"empty_file", [] { return Bytes(); }, 1, 0},
        BrokenFile{"shorter_than_header", [] { return Bytes(1029, 0); }, 1, 0},
        BrokenFile{"level_count_0",
                   [] {
                     Bytes b = two_levels();
                     put16(b, 1028, 0);
                     return b;
                   },
                   1, 0},
        BrokenFile{"level_count_9",
                   [] {
                     Bytes b = two_levels();
                     put16(b, 1028, 9);
                     return b;
                   },
                   1, 0},
        BrokenFile{"root_used_past_area",
                   [] {
                     Bytes b = two_levels();
                     put16(b, 4, 1015);
                     return b;
                   },
                   1, 0},
        BrokenFile{"node_used_past_area",
                   [] {
                     Bytes b = two_levels();
                     put16(b, 1030 + 4, 1015);
                     return b;
                   },
                   1, 1030},
        BrokenFile{"key_without_end",
                   [] {
                     Bytes b = two_levels();
                     put16(b, 2054 + 4, 19);
                     return b;
                   },
                   1, 2054},
        BrokenFile{"key_of_100_characters",
                   [] {
                     Node leaf{0, -1, {{-1, 1, std::string(100, 'Q')}}};
                     return build_index(Node{0, block_pos(0), {}}, {leaf}, 2);
                   },
                   1, 1030},
        BrokenFile{"keys_out_of_order_in_the_root",
                   [] {
                     return build_index(
                         Node{0, -1, {{-1, 1, "B"}, {-1, 2, "A"}}}, {}, 1);
                   },
                   1, 0},
        BrokenFile{"keys_out_of_order_in_a_leaf",
                   [] {
                     Bytes b = two_levels();
                     b[2054 + 10 + 8] = 'F';  // D E becomes F E
                     return b;
                   },
                   1, 2054},
        BrokenFile{
            "keys_out_of_order_past_their_eighth_byte",
            [] {
              Node leaf{0, -1, {{-1, 1, "SAMEHEAD-B"}, {-1, 2, "SAMEHEAD-A"}}};
              return build_index(Node{0, block_pos(0), {}}, {leaf}, 2);
            },
            1, 1030},
        BrokenFile{"keys_out_of_order_at_the_end_of_a_full_leaf",
                   [] {
                     Node leaf{0, -1, {}};
                     for (int i = 0; i < 10; ++i)
                       leaf.entries.push_back({-1, i, key_of("0", i, 90)});
                     leaf.entries.push_back({-1, 10, "B"});
                     leaf.entries.push_back({-1, 11, "A"});
                     return build_index(Node{0, block_pos(0), {}}, {leaf}, 2);
                   },
                   1, 1030},
        BrokenFile{
            "keys_out_of_order_in_an_interior_node",
            [] {
              Node leaf{0, -1, {{-1, 1, "A"}}};
              Node mid{0,
                       block_pos(0),
                       {{block_pos(0), 2, "M"}, {block_pos(0), 3, "C"}}};
              return build_index(Node{0, block_pos(1), {}}, {leaf, mid}, 3);
            },
            1, 2054},
        BrokenFile{"child_past_the_end",
                   [] {
                     Bytes b = two_levels();
                     put32(b, 1030 + 10, 3078);
                     return b;
                   },
                   1, 1030},
        BrokenFile{"root_child_past_the_end",
                   [] {
                     Bytes b = two_levels();
                     put32(b, 10, 3000);
                     return b;
                   },
                   1, 0},
        BrokenFile{"child_between_two_blocks",
                   [] {
                     Bytes b = two_levels();
                     put32(b, 10, block_pos(0) + INDEX_NODE_BYTES / 2);
                     return b;
                   },
                   1, 0},
        BrokenFile{"child_in_the_header",
                   [] {
                     Bytes b = two_levels();
                     put32(b, 6, 5);
                     return b;
                   },
                   1, 0},
        BrokenFile{"freed_block_as_child",
                   [] {
                     Bytes b = two_levels();
                     put32(b, 2054 + 6, -2);
                     return b;
                   },
                   1, 2054},
        BrokenFile{"block_naming_another_position",
                   [] {
                     Bytes b = two_levels();
                     put32(b, 2054, 1030);
                     return b;
                   },
                   1, 2054},
        BrokenFile{"loop_deeper_than_8_levels",
                   [] {
                     Bytes b = two_levels();
                     put32(b, 1030 + 6, 1030);
                     return b;
                   },
                   1, 1030}),
    [](const testing::TestParamInfo<BrokenFile>& p) {
      return std::string(p.param.name);
    });

// A free list whose head or link names a block in the tree, or a place
// that is no block. Inserting into the first leaf splits it again and again;
// the allocation that would take such a block fails as a read of it, and
// that block is not touched.

// A place inside the last leaf's unused bytes that reads as a freed block.
constexpr int32_t MISALIGNED = block_pos(1) + 500;

struct BadFreeList {
  const char* name;
  int32_t head;
  int32_t link;  // of a freed third block, when the head names that
  long pos;
  // Unchanged afterwards: the whole file, the live block, or neither.
  enum { FILE, BLOCK, NEITHER } kept;
};

void PrintTo(const BadFreeList& c, std::ostream* os) { *os << c.name; }

class IndexBadFreeList : public testing::TestWithParam<BadFreeList> {};

TEST_P(IndexBadFreeList, TakingALiveBlockIsAFailedRead) {
  const BadFreeList& c = GetParam();
  Node first{0, -1, {{-1, 1, "B"}}};
  Node last{0, -1, {{-1, 4, "D"}, {-1, 5, "E"}}};
  Node spare{0, -2, {{-1, 9, "OLD"}}};
  Bytes b = build_index(Node{0, block_pos(0), {{block_pos(1), 3, "C"}}},
                        {first, last, spare}, 2, c.head);
  put32(b, block_pos(2), c.link);
  put32(b, MISALIGNED, -1);
  put32(b, MISALIGNED + 6, -2);
  std::string path = scratch();
  write_bytes(path, b);
  std::string out = fatal_output([&] {
    IndexFile f;
    index_open(path.c_str(), &f, 1);
    for (int i = 0; i < 400; ++i) {
      IndexEntry e = entry(key_of("A", i, 30), i);
      index_insert(&e, &f);
    }
  });
  EXPECT_EQ(out, fatal_line(1, c.pos, path));
  Bytes after = read_bytes(path);
  if (c.kept == BadFreeList::FILE) {
    EXPECT_EQ(after, b);
  } else if (c.kept == BadFreeList::BLOCK) {
    ASSERT_GE(after.size(), static_cast<size_t>(c.pos + 1024));
    EXPECT_TRUE(std::equal(b.begin() + c.pos, b.begin() + c.pos + 1024,
                           after.begin() + c.pos));
  }
  std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Table, IndexBadFreeList,
    testing::Values(
        BadFreeList{"head_names_a_leaf", block_pos(1), -1, block_pos(1),
                    BadFreeList::FILE},
        BadFreeList{"head_names_the_splitting_leaf", block_pos(0), -1,
                    block_pos(0), BadFreeList::FILE},
        BadFreeList{"link_names_a_leaf", block_pos(2), block_pos(1),
                    block_pos(1), BadFreeList::BLOCK},
        // The first split takes the block and fills it; the second must not.
        BadFreeList{"link_back_to_itself", block_pos(2), block_pos(2),
                    block_pos(2), BadFreeList::NEITHER},
        BadFreeList{"head_inside_the_header", 1000, -1, 1000,
                    BadFreeList::FILE},
        // Marked free, but a node there would lie across two blocks.
        BadFreeList{"head_between_blocks", MISALIGNED, -1, MISALIGNED,
                    BadFreeList::FILE},
        BadFreeList{"link_between_blocks", block_pos(2), MISALIGNED, MISALIGNED,
                    BadFreeList::NEITHER}),
    [](const testing::TestParamInfo<BadFreeList>& p) {
      return std::string(p.param.name);
    });

// Blocks are copied from a mapping of the file. A file emptied under an
// open handle, by creating it again here or by another program cutting it
// short, must fail that handle's reads of the blocks gone: a mapping
// touched past the end of its file would kill the run.
TEST(IndexFatal, ReadingAFileEmptiedUnderTheHandleFails) {
  const std::pair<const char*, void (*)(const std::string&)> cases[] = {
      {"created again",
       [](const std::string& path) {
         static IndexFile b;
         index_create(path.c_str(), &b, 1);
       }},
      {"cut short by another program",
       [](const std::string& path) {
         if (truncate(path.c_str(), block_pos(1)) != 0) _exit(3);
       }},
  };
  for (const auto& c : cases) {
    // Named, not bound: a lambda may not take a structured binding (C++20).
    const char* name = c.first;
    void (*empty)(const std::string&) = c.second;
    SCOPED_TRACE(name);
    std::string path = scratch();
    IndexFile f;
    index_create(path.c_str(), &f, 1);
    fill(&f, 300);
    index_close(&f);
    Node root = node_at(read_bytes(path), 0);
    ASSERT_GE(root.entries.size(), 3u);
    ASSERT_GT(root.entries.back().child, block_pos(1));
    std::string out = fatal_output([&] {
      index_internal::state_reset();
      IndexFile a;
      index_open(path.c_str(), &a, 1);
      empty(path);
      IndexEntry e = entry(key_of("K", 299, 12));
      index_find(&e, &a);
    });
    EXPECT_EQ(out, fatal_line(1, root.entries.back().child, path));
    std::remove(path.c_str());
  }
}

// Cut at a page boundary, a block that reaches across it keeps every byte
// it uses (they lie before the cut) and loses the last few of its entry
// area. Copying it touches the page past the end: a read that is not
// whole, even though what was copied would pass every check.
// Two levels: n leaves of one entry each, leaf i (at block i) holding the
// key of 2i + 1; the root's entries, keys of 2i, lead to leaves 1 on.
Bytes leaves_of_one(int n, const std::string& prefix) {
  auto key = [&](int i) { return key_of(prefix, i, 3); };
  Node root{0, block_pos(0), {}};
  std::vector<Node> leaves;
  for (int i = 0; i < n; ++i) {
    if (i > 0) root.entries.push_back({block_pos(i), 0, key(2 * i)});
    leaves.push_back(Node{0, -1, {{-1, i, key(2 * i + 1)}}});
  }
  return build_index(root, leaves, 2);
}

TEST(IndexFatal, ABlockCutShortAtAPageBoundaryIsAFailedRead) {
  const long page = sysconf(_SC_PAGESIZE);
  ASSERT_GT(page, INDEX_HEADER_BYTES);
  const int across =
      static_cast<int>((page - INDEX_HEADER_BYTES) / INDEX_NODE_BYTES);
  ASSERT_GT(block_pos(across + 1), page) << "block " << across;
  auto key = [](int i) { return key_of("L", i, 3); };
  std::string path = scratch();
  write_bytes(path, leaves_of_one(across + 1, "L"));
  std::string out = fatal_output([&] {
    IndexFile f;
    index_open(path.c_str(), &f, 1);
    if (truncate(path.c_str(), page) != 0) _exit(3);
    IndexEntry e = entry(key(2 * across + 1));
    if (index_find(&e, &f) == 1) std::printf("found %d\n", e.record_pos);
    std::fflush(stdout);
  });
  EXPECT_EQ(out, fatal_line(1, block_pos(across), path));
  std::remove(path.c_str());
}

// Only what this process wrote itself is read back unchecked: a block it
// only read, broken on the disk behind its back while out of the cache, is
// a failed read when it is read again.
TEST(IndexFatal, ABlockOnlyReadIsCheckedEachTimeItIsReadAgain) {
  auto key = [](int i) { return key_of("C", i, 3); };
  std::string path = scratch();
  write_bytes(path, leaves_of_one(10, "C"));
  std::string out = fatal_output([&] {
    IndexFile f;
    index_open(path.c_str(), &f, 1);
    for (int i = 0; i < 10; ++i) {
      IndexEntry e = entry(key(2 * i + 1));
      if (index_find(&e, &f) != 1) _exit(3);
    }
    // Bytes used past the entry area: no node.
    const uint8_t used[2] = {0xD0, 0x07};
    int fd = open(path.c_str(), O_WRONLY);
    if (fd < 0 || pwrite(fd, used, 2, block_pos(0) + 4) != 2) _exit(4);
    close(fd);
    IndexEntry e = entry(key(1));
    index_find(&e, &f);
  });
  EXPECT_EQ(out, fatal_line(1, block_pos(0), path));
  std::remove(path.c_str());
}

// The handler that catches a file cut short under the library leaves every
// other SIGBUS to end the run.
TEST(IndexFatal, AFaultOutsideTheIndexFilesStillEndsTheRun) {
  std::string path = scratch(), other = scratch("_other");
  EXPECT_DEATH(
      {
        IndexFile f;
        index_create(path.c_str(), &f, 1);
        int fd = open(other.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
        if (fd < 0 || ftruncate(fd, 8192) != 0) _exit(0);
        void* m = mmap(nullptr, 8192, PROT_READ, MAP_SHARED, fd, 0);
        if (m == MAP_FAILED || ftruncate(fd, 0) != 0) _exit(0);
        std::printf("%d\n", static_cast<volatile char*>(m)[4096]);
        _exit(0);
      },
      "");
  std::remove(path.c_str());
  std::remove(other.c_str());
}

// The mapping is made for the file as it was opened and grows with it.
TEST(IndexFormat, AFileGrownFarPastItsFirstMappingReadsBack) {
  std::string path = scratch();
  IndexFile f;
  index_create(path.c_str(), &f, 0);
  std::vector<Pair> want;
  for (int i = 0; i < 9000; ++i) {
    IndexEntry e = entry(key_of("G", (i * 7919) % 9000, 99), i);
    ASSERT_EQ(index_insert(&e, &f), 1);
    want.push_back({e.key, i});
  }
  std::sort(want.begin(), want.end());
  EXPECT_EQ(walk(&f), want);
  index_close(&f);
  EXPECT_GT(read_bytes(path).size(), 1u << 20);
  std::string why;
  EXPECT_TRUE(index_check(path.c_str(), &why, true)) << why;
  index_open(path.c_str(), &f, 0);
  EXPECT_EQ(walk(&f, Direction::BACKWARD),
            std::vector<Pair>(want.rbegin(), want.rend()));
  index_close(&f);
  std::remove(path.c_str());
}

// The length a handle knows decides which links it may follow and where
// it appends. Another handle on the same file that has grown it, also one
// that created the file again, must not leave it behind.
TEST(IndexFormat, EveryHandleOnAFileKnowsTheLengthTheOthersGaveIt) {
  for (bool before : {false, true}) {
    SCOPED_TRACE(before ? "open before the file was created again"
                        : "opened after");
    std::string path = scratch();
    IndexFile old, writer, reader;
    if (before) {
      index_create(path.c_str(), &old, 1);
      fill(&old, 600);
      index_close(&old);
      index_open(path.c_str(), &reader, 1);
    }
    index_create(path.c_str(), &writer, 1);
    for (int i = 0; i < 300; ++i) {
      IndexEntry e = entry(key_of("W", i * 2, 80), i);
      ASSERT_EQ(index_insert(&e, &writer), 1);
    }
    index_flush(&writer);
    if (!before) index_open(path.c_str(), &reader, 1);
    ASSERT_EQ(reader.levels, before ? 2 : 3);
    // Splits below the reader's interior nodes: they now link to blocks
    // past the length the file had when the reader opened it.
    for (int i = 0; i < 300; ++i) {
      IndexEntry e = entry(key_of("W", i * 2 + 1, 80), i);
      ASSERT_EQ(index_insert(&e, &writer), 1);
    }
    index_flush(&writer);
    EXPECT_EQ(index_internal::file_length(reader.handle),
              index_internal::file_length(writer.handle));
    if (!before) {
      // Its root is older than the writer's, but every block it reaches
      // is a sound one of the file: nothing fails.
      index_set_fatal_exit([](const char*) { throw 1; });
      std::vector<Pair> seen;
      EXPECT_NO_THROW(seen = walk(&reader));
      index_set_fatal_exit(nullptr);
      EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
      EXPECT_GT(seen.size(), 300u);
    }
    index_close(&reader);
    index_close(&writer);
    std::string why;
    EXPECT_TRUE(index_check(path.c_str(), &why)) << why;
    std::remove(path.c_str());
  }
}

TEST(IndexFatal, MissingFileCannotBeOpened) {
  std::string out = fatal_output([] {
    IndexFile f;
    index_open("/nonexistent-folder/x.idx", &f, 1);
  });
  EXPECT_EQ(out, fatal_line(0, 0, "/nonexistent-folder/x.idx"));
  out = fatal_output([] {
    IndexFile f;
    index_create("/nonexistent-folder/x.idx", &f, 1);
  });
  EXPECT_EQ(out, fatal_line(0, 0, "/nonexistent-folder/x.idx"));
}

TEST(IndexFatal, FailedWriteOfTheHeader) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  std::string out = fatal_output([] {
    IndexFile f;
    index_create("/dev/full", &f, 1);
  });
  EXPECT_EQ(out, fatal_line(2, 0, "/dev/full"));
}

// The handle is a short: a descriptor above its range is refused (and
// closed) instead of being cut down to some other file's number.
TEST(IndexFatal, ADescriptorTheHandleCannotHoldIsRefused) {
  const rlim_t need = SHRT_MAX + 64;
  rlimit lim;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &lim), 0);
  if (lim.rlim_max < need) {
    rlimit more = {need, need};
    if (setrlimit(RLIMIT_NOFILE, &more) != 0)
      GTEST_SKIP() << "cannot open descriptors above " << SHRT_MAX;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lim), 0);
  }
  std::string path = scratch();
  std::string out = fatal_output([&] {
    rlimit more = {need, need};
    if (setrlimit(RLIMIT_NOFILE, &more) != 0) _exit(4);
    for (int fd = 3; fd <= SHRT_MAX; ++fd)
      if (fcntl(fd, F_GETFD) < 0 && dup2(1, fd) < 0) _exit(5);
    IndexFile f;
    index_create(path.c_str(), &f, 1);
  });
  EXPECT_EQ(out, fatal_line(0, 0, path));
  std::remove(path.c_str());
}

// Files share the cache: a block of one may be written back during an
// operation on another. The line names the file the write was for.
TEST(IndexFatal, AFailedWriteBackNamesTheFileItWasFor) {
  std::string pa = scratch("a"), pb = scratch("b");
  IndexFile a, b;
  index_create(pa.c_str(), &a, 1);
  fill(&a, 600);
  index_close(&a);
  index_create(pb.c_str(), &b, 1);
  fill(&b, 600);
  index_close(&b);
  int32_t leaf_b = node_at(read_bytes(pb), 0).first_child;
  std::string out = fatal_output([&] {
    index_open(pb.c_str(), &b, 1);  // its leftmost leaf into the cache
    IndexEntry e = entry("A", 1);
    index_insert(&e, &b);  // which now must be written back
    int ro = open(pb.c_str(), O_RDONLY);
    if (ro < 0 || dup2(ro, b.handle) < 0) _exit(3);
    index_open(pa.c_str(), &a, 1);
    Node root = node_at(read_bytes(pa), 0);
    for (const Ent& sep : root.entries) {
      IndexEntry k = entry(sep.key);
      index_find(&k, &a);
    }
  });
  EXPECT_EQ(out, fatal_line(2, leaf_b, pb));
  std::remove(pa.c_str());
  std::remove(pb.c_str());
}

// A caller's own failure with an index (a sync of it, say) names the file
// last worked on.
TEST(IndexFatal, ACallersFatalLineNamesTheFileLastWorkedOn) {
  std::string pa = scratch("a"), pb = scratch("b");
  std::string out = fatal_output([&] {
    IndexFile a, b;
    index_create(pa.c_str(), &a, 1);
    index_create(pb.c_str(), &b, 1);
    IndexEntry e = entry("KEY", 1);
    index_insert(&e, &a);
    index_fatal(2, 0);
  });
  EXPECT_EQ(out, fatal_line(2, 0, pa));
  std::remove(pa.c_str());
  std::remove(pb.c_str());
}

TEST(IndexFatal, NothingIsFlushedOnTheWayOut) {
  std::string path = scratch();
  IndexFile f;
  index_create(path.c_str(), &f, 1);
  index_close(&f);
  fatal_output([&] {
    IndexFile g;
    index_open(path.c_str(), &g, 1);
    IndexEntry e = entry("KEY", 1);
    index_insert(&e, &g);
    index_open("/nonexistent-folder/x.idx", &g, 1);
  });
  EXPECT_EQ(read_bytes(path).size(), 1030u);
  EXPECT_EQ(get16(read_bytes(path), 4), 0);
  std::remove(path.c_str());
}

}  // namespace
