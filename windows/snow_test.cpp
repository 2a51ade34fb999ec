// How the writers wait on a snowing adapter. The emulated status port runs
// a fixed cycle: 16 scan lines of three display reads and one horizontal
// retrace read, then 8 reads of vertical retrace.
#include <gtest/gtest.h>

#include "windows/screen.h"
#include "windows/window_testing.h"

namespace {

constexpr uint32_t VERTICAL_PHASE =
    PC_RETRACE_LINES * (PC_RETRACE_LINE_READS + 1);

struct Waits {
  uint32_t reads, clis, cells_cli;
};

// Counts what a writer did with the port and the interrupt flag.
template <class Write>
Waits measure(uint32_t phase, Write&& write) {
  pc_watch_cli_writes(true);
  pc_port_set_phase(phase);
  const uint32_t reads = pc_port_reads(), clis = pc_cli_count(),
                 cells = pc_cells_written_cli();
  write();
  EXPECT_FALSE(pc_interrupts_off());
  return {pc_port_reads() - reads, pc_cli_count() - clis,
          pc_cells_written_cli() - cells};
}

std::string text_of(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += char('A' + i % 26);
  return s;
}

class Snow : public ::testing::Test {
 protected:
  void SetUp() override { start_windows(pc_config_cga()); }
};

TEST_F(Snow, EachCellWaitsForAHorizontalRetrace) {
  const std::string text = text_of(10);
  const Waits w = measure(0, [&] { scr_print_at(2, 1, 0x1F, text.c_str()); });
  EXPECT_EQ(w.clis, 10u);
  EXPECT_EQ(w.cells_cli, 10u);  // every cell with interrupts off
  EXPECT_EQ(w.reads, 10u * (PC_RETRACE_LINE_READS + 1));
  EXPECT_EQ(screen_text(2, 1, 10), text);
}

TEST_F(Snow, VerticalRetraceLetsShortTextsThroughAtOnce) {
  struct Case {
    size_t length;
    uint16_t attr;
    uint32_t clis;  // one burst, or one wait per cell
  };
  const Case cases[] = {
      {100, 0x1F, 1},   {144, 0x1F, 1},     {145, 0x1F, 145}, {150, 0x1F, 150},
      {128, 0x8000, 1}, {130, 0x8000, 130}, {130, 0x1F, 1},
  };
  for (const Case& c : cases) {
    start_windows(pc_config_cga());
    const std::string text = text_of(c.length);
    const Waits w = measure(VERTICAL_PHASE,
                            [&] { scr_print_at(3, 1, c.attr, text.c_str()); });
    EXPECT_EQ(w.clis, c.clis) << c.length << "/" << c.attr;
    EXPECT_EQ(w.cells_cli, c.length) << c.length;
    if (c.clis == 1)
      EXPECT_EQ(w.reads, 1u) << c.length;
    else
      EXPECT_GE(w.reads, c.length) << c.length;
    EXPECT_EQ(screen_text(3, 1, 40), text.substr(0, 40));
  }
}

TEST_F(Snow, CountedTextComparesWhatIsLeft) {
  // 16 cells per line cycle and 8 more during each vertical retrace; at the
  // third vertical retrace only 136 of 200 are left, which then go at once.
  const std::string text = text_of(200);
  const Waits counted =
      measure(0, [&] { scr_print_count_at(2, 1, 0x1F, 200, text.c_str()); });
  EXPECT_EQ(counted.clis, 65u);
  EXPECT_EQ(counted.cells_cli, 200u);
  const Waits whole =
      measure(0, [&] { scr_print_at(5, 1, 0x2F, text.c_str()); });
  EXPECT_EQ(whole.clis, 200u);
}

TEST_F(Snow, FillsTakeTheRestOfTheRowDuringVerticalRetrace) {
  const Waits cells =
      measure(VERTICAL_PHASE, [] { scr_fill(2, 1, 3, 80, 0x4E, '*'); });
  EXPECT_EQ(cells.clis, 3u);  // one wait per row
  EXPECT_EQ(cells.reads, 3u);
  EXPECT_EQ(cells.cells_cli, 240u);
  const Waits attrs =
      measure(VERTICAL_PHASE, [] { scr_attr_fill(2, 1, 3, 80, 0x2E); });
  EXPECT_EQ(attrs.clis, 3u);
  const Waits chars =
      measure(VERTICAL_PHASE, [] { scr_fill(2, 1, 3, 80, 0x8000, '+'); });
  EXPECT_EQ(chars.clis, 240u);  // character-only fills wait for every cell
  EXPECT_EQ(chars.cells_cli, 240u);
  EXPECT_EQ(screen_text(4, 1, 80), std::string(80, '+'));
  EXPECT_EQ(pc_screen_attr(4, 80), 0x2E);
}

TEST_F(Snow, BlockCopiesWaitForEveryScreenAccess) {
  scr_print_at(2, 1, 0x1F, "abcdef");
  const FarPtr block = pc_far_alloc(2 * 3 * 2);
  const Waits save = measure(0, [&] { scr_save_rect(2, 1, 2, 3, block); });
  EXPECT_EQ(save.clis, 6u);
  scr_fill(2, 1, 2, 3, 0x07, ' ');
  const Waits restore =
      measure(0, [&] { scr_restore_rect(2, 1, 2, 3, block); });
  EXPECT_EQ(restore.clis, 6u);
  EXPECT_EQ(screen_text(2, 1, 3), "abc");
  pc_far_free(block);
}

TEST(SnowScroll, OlderProcessorsWaitForReadAndWriteApart) {
  struct Case {
    uint8_t cpu_class;
    uint32_t move_waits;  // 2 rows of 4 cells move
  };
  for (const Case& c : {Case{0, 16}, Case{1, 16}, Case{2, 8}, Case{3, 8}}) {
    PcConfig config = pc_config_cga();
    config.cpu_class = c.cpu_class;
    start_windows(config);
    scr_print_at(2, 1, 0x1F, "abcd");
    scr_print_at(3, 1, 0x1F, "efgh");
    scr_print_at(4, 1, 0x1F, "ijkl");
    const Waits w = measure(0, [] { scr_scroll_up(2, 1, 3, 4, 0x4F); });
    // The freed row is a fill of 4 cells: one to four waits.
    EXPECT_GE(w.clis, c.move_waits + 1) << int(c.cpu_class);
    EXPECT_LE(w.clis, c.move_waits + 4) << int(c.cpu_class);
    EXPECT_EQ(screen_text(3, 1, 4), "ijkl");
  }
}

TEST(SnowFree, AdaptersThatDoNotSnowNeverWait) {
  for (const PcConfig& config :
       {pc_config_vga(), pc_config_mda(), pc_config_pcjr(), pc_config_zds()}) {
    start_windows(config);
    const std::string text = text_of(150);
    const Waits w = measure(0, [&] {
      scr_print_at(2, 1, 0x1F, text.c_str());
      scr_fill(5, 1, 3, 80, 0x8000, '+');
      scr_scroll_up(2, 1, 5, 80, 0x07);
    });
    EXPECT_EQ(w.reads, 0u);
    EXPECT_EQ(w.clis, 0u);
  }
}

}  // namespace
