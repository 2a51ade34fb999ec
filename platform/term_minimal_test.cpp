// The yardstick against the renderer: never more bytes than the renderer
// sends (the renderer's way is one of those it weighs), the fewest for
// frames small enough to count by hand, and kopra's title screen and main
// menu repainted in at most 1.3 times the fewest bytes.
#include "platform/term_minimal.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/frame_testing.h"
#include "platform/term_render.h"

namespace {

const TermCaps PLAIN{};
const TermCaps LINUX = TERM_CAPS_LINUX;
const TermCaps TMUX = TERM_CAPS_TMUX;

size_t repaint_bytes(const PcDisplay& d, const TermCaps& caps) {
  TermState state;
  state.caps = caps;
  return term_render(state, d).size();
}

TEST(TermMinimal, SmallFramesCountedByHand) {
  struct Case {
    const char* name;
    TermCaps caps;
    void (*fill)(Frame&);
    size_t bytes;
  };
  const Case cases[] = {
      // ESC[0;30;47m ESC[H ESC[2J, then ESC[?25l.
      {"blank: the clear alone", TMUX, [](Frame&) {}, 10 + 7 + 6},
      // ESC[0m ESC[H ESC[2J, ESC[0;30;47m and the whole row, ESC[?25l.
      {"three letters, nothing known after the clear", PLAIN,
       [](Frame& c) {
         for (int col = 0; col < 3; ++col)
           c.put(0, col, uint8_t('a' + col), 0x70);
       },
       11 + 10 + 80 + 6},
      // The clear, one x and ESC[79b.
      {"a row of one letter, repeated", TMUX,
       [](Frame& c) {
         for (int col = 0; col < 80; ++col) c.put(0, col, 'x', 0x70);
       },
       17 + 1 + 5 + 6},
      // The clear, ESC[44m ESC[30X: the rest was blank already.
      {"blanks on another background, erased", LINUX,
       [](Frame& c) {
         for (int col = 0; col < 30; ++col) c.put(0, col, ' ', 0x17);
       },
       17 + 5 + 5 + 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame cells(1, 80);
    cells.hidden = true;
    c.fill(cells);
    EXPECT_EQ(term_minimal_bytes(cells.display(), c.caps), c.bytes);
  }
}

TEST(TermMinimal, NeverAboveTheRenderer) {
  const uint8_t chars[] = {' ', 0, 'a', 'Z', 0xCD, 0xB0};
  const uint8_t attrs[] = {0x70, 0x1F, 0x13, 0x00, 0xF4, 0x4E};
  std::mt19937 random(11);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  for (int frame = 0; frame < 12; ++frame) {
    SCOPED_TRACE(frame);
    Frame cells;
    cells.hidden = true;
    for (int patch = 0; patch < 4 + pick(30); ++patch) {
      const int row = pick(25), col = pick(80), length = 1 + pick(40);
      const uint8_t ch = chars[pick(6)], attr = attrs[pick(6)];
      for (int c = col; c < col + length && c < 80; ++c)
        cells.put(row, c, ch, attr);
    }
    for (const TermCaps& caps : {PLAIN, LINUX, TMUX})
      EXPECT_LE(term_minimal_bytes(cells.display(), caps),
                repaint_bytes(cells.display(), caps));
  }
}

struct Recorded {
  const char* file;
  int cursor_row, cursor_col;  // -1: hidden
};

Frame load(const Recorded& r) {
  std::ifstream in(
      std::string(KOPRA_SOURCE_DIR) + "/platform/testdata/" + r.file,
      std::ios::binary);
  Frame f;
  f.cells.assign(std::istreambuf_iterator<char>(in), {});
  f.hidden = r.cursor_row < 0;
  f.cursor_row = r.cursor_row;
  f.cursor_col = r.cursor_col;
  return f;
}

// The goal for a repaint (Ctrl-L, a resize): at most 1.3 times the fewest
// bytes, where the terminal erases in colour.
TEST(TermMinimal, KopraScreensRepaintNearTheFewestBytes) {
  for (const Recorded& r : {Recorded{"kopra_title.screen", -1, -1},
                            Recorded{"kopra_main_menu.screen", 12, 53}}) {
    SCOPED_TRACE(r.file);
    const Frame recorded = load(r);
    ASSERT_EQ(recorded.cells.size(), 4000u);
    const PcDisplay d = recorded.display();
    for (const TermCaps& caps : {LINUX, TMUX}) {
      const size_t fewest = term_minimal_bytes(d, caps);
      EXPECT_LE(double(repaint_bytes(d, caps)), 1.3 * double(fewest));
    }
  }
}

}  // namespace
