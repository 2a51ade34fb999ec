// Both heaps count what is left, refuse what does not fit, and give the
// room back on free.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pc_machine.h"
#include "platform/pc_runtime.h"
#include "platform/pc_test_hooks.h"
#include "platform/pc_video.h"

namespace {

// The budget is far smaller than the arena, so refusals here come from the byte count, not from
// lack of space.
TEST(Heap, FarBlocksAreCountedPlacedAndReused) {
  PcConfig config = pc_config_vga();
  config.far_heap_bytes = 10000;
  pc_machine_reset(config);
  EXPECT_EQ(pc_far_free_bytes(), 10000u);
  const FarPtr a = pc_far_alloc(4000);
  const FarPtr b = pc_far_alloc(4001);
  ASSERT_FALSE(pc_is_null(a));
  ASSERT_FALSE(pc_is_null(b));
  // Only the bytes asked for are charged, 4000 + 4001, although b occupies 4016 once rounded up to
  // 16.
  EXPECT_EQ(pc_far_free_bytes(), 10000u - 8001u);
  EXPECT_LT(pc_linear(b) + 4001, 0xA0000u);      // below A000:0000
  EXPECT_GE(pc_linear(b), pc_linear(a) + 4000);  // no overlap
  EXPECT_TRUE(pc_is_null(pc_far_alloc(2000)));   // 1999 left
  EXPECT_TRUE(pc_is_null(pc_far_alloc(0)));
  EXPECT_EQ(pc_far_blocks(), 2u);

  pc_far_free(a);
  pc_far_free(a);  // twice: the second is ignored
  EXPECT_EQ(pc_far_free_bytes(), 10000u - 4001u);
  // The search starts at the lowest address, and 4000 is already a multiple of 16, so the hole
  // fits exactly.
  const FarPtr c = pc_far_alloc(4000);
  EXPECT_EQ(pc_linear(c), pc_linear(a));  // the hole is used again
  pc_far_free(b);
  pc_far_free(c);
  pc_far_free(FarPtr{});
  EXPECT_EQ(pc_far_free_bytes(), 10000u);
  EXPECT_EQ(pc_far_blocks(), 0u);
}

TEST(Heap, FarFreeSpansMergeSoLargeBlocksFitAgain) {
  pc_machine_reset(pc_config_vga());
  std::vector<FarPtr> blocks;
  for (int i = 0; i < 90; ++i) blocks.push_back(pc_far_alloc(4000));
  for (const FarPtr& p : blocks) ASSERT_FALSE(pc_is_null(p));
  // Every second block goes first, leaving isolated holes; each later free then has free space on
  // both sides to join.
  for (size_t i = 0; i < blocks.size(); i += 2) pc_far_free(blocks[i]);
  for (size_t i = 1; i < blocks.size(); i += 2) pc_far_free(blocks[i]);
  EXPECT_EQ(pc_far_free_bytes(), 400000u);
  // The arena holds 589824 bytes, so only 229824 lie beyond the 90 blocks: 360000 fits only if the
  // holes were merged.
  EXPECT_FALSE(pc_is_null(pc_far_alloc(360000)));
}

TEST(Heap, NearHeapCountsAndRefuses) {
  pc_machine_reset(pc_config_vga());
  EXPECT_EQ(pc_near_free_bytes(), 40000);
  void* a = pc_near_alloc(1000);
  ASSERT_NE(a, nullptr);
  static_cast<char*>(a)[999] = 1;
  EXPECT_EQ(pc_near_free_bytes(), 39000);
  EXPECT_EQ(pc_near_alloc(39001), nullptr);
  EXPECT_EQ(pc_near_blocks(), 1u);
  pc_near_free(a);
  pc_near_free(nullptr);
  EXPECT_EQ(pc_near_free_bytes(), 40000);
  EXPECT_EQ(pc_near_blocks(), 0u);

  void* old = pc_near_alloc(10);  // a block from before power-on
  // The reset starts a new generation, so freeing the old block must not credit its 10 bytes,
  // which would give 40010.
  pc_machine_reset(pc_config_vga());
  pc_near_free(old);
  EXPECT_EQ(pc_near_free_bytes(), 40000);
}

TEST(Heap, LimitsCapWhatIsLeft) {
  pc_machine_reset(pc_config_vga());
  const FarPtr kept = pc_far_alloc(100);
  // The cap sets what is still free, not the total, so the 100 bytes already held are not deducted
  // from it.
  pc_heap_limit(1520, 40960);
  EXPECT_EQ(pc_near_free_bytes(), 1520);
  EXPECT_EQ(pc_far_free_bytes(), 40960u);
  EXPECT_TRUE(pc_is_null(pc_far_alloc(40961)));
  EXPECT_EQ(pc_near_alloc(1521), nullptr);
  const FarPtr p = pc_far_alloc(40960);
  EXPECT_FALSE(pc_is_null(p));
  EXPECT_EQ(pc_far_free_bytes(), 0u);
  pc_far_free(p);
  pc_far_free(kept);  // its bytes come back on top of the cap
  EXPECT_EQ(pc_far_free_bytes(), 41060u);
  // With a budget of zero even one byte is refused, however much of the arena is free.
  pc_heap_limit(0, 0);
  EXPECT_TRUE(pc_is_null(pc_far_alloc(1)));
  EXPECT_EQ(pc_near_alloc(1), nullptr);
  pc_heap_limit(100000, 0);
  EXPECT_EQ(pc_near_free_bytes(), 0xFFFF);  // the figure is 16 bits wide
}

}  // namespace
