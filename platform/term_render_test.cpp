// The renderer writes what changed and only that: a full picture once, a
// few bytes for one cell, nothing for nothing; glyphs as UTF-8, colours as
// SGR, the cursor as the BIOS says.
#include "platform/term_render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

struct Frame {
  int rows = 25, cols = 80;
  std::vector<uint8_t> cells = std::vector<uint8_t>(25 * 80 * 2);
  int cursor_row = 0, cursor_col = 0;
  bool hidden = false, block = false;

  Frame() {
    for (size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = ' ';
      cells[i + 1] = 0x70;
    }
  }
  void put(int row, int col, uint8_t ch, uint8_t attr) {
    cells[(size_t(row) * cols + col) * 2] = ch;
    cells[(size_t(row) * cols + col) * 2 + 1] = attr;
  }
  PcDisplay display() const {
    PcDisplay d;
    d.cells = cells.data();
    d.rows = rows;
    d.cols = cols;
    d.cursor_row = cursor_row;
    d.cursor_col = cursor_col;
    d.cursor_hidden = hidden;
    d.cursor_block = block;
    return d;
  }
};

// A small terminal as the host sets it up (no autowrap): cursor moves
// (CUP, CUF, CUB, CR), SGR, erase, cursor shape and visibility, and glyphs.
// Anything else it is sent is kept in `unknown`, so that a test sees it.
// Writing the last column leaves the cursor there, as a terminal does.
struct Screen {
  int rows = 25, cols = 80;
  std::vector<std::string> glyph =
      std::vector<std::string>(size_t(rows * cols), " ");
  std::vector<int> fg = std::vector<int>(size_t(rows * cols), 39),
                   bg = std::vector<int>(size_t(rows * cols), 49);
  std::vector<bool> blink = std::vector<bool>(size_t(rows * cols), false);
  int row = 0, col = 0, cur_fg = 39, cur_bg = 49;
  bool cur_blink = false, cursor_on = true;
  int cursor_style = 0;  // DECSCUSR number; 0 the terminal's own
  std::string unknown;

  void apply(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
      if (s[i] == '\x1b') {
        ASSERT_EQ(s[i + 1], '[');
        size_t j = i + 2;
        std::string params;
        while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7E))
          params += s[j++];
        ASSERT_LT(j, s.size()) << "sequence cut short";
        csi(params, s[j]);
        i = j + 1;
      } else if (s[i] == '\r') {
        col = 0;
        ++i;
      } else {
        ASSERT_GE(uint8_t(s[i]), 0x20) << "control byte in output";
        size_t n = uint8_t(s[i]) < 0x80 ? 1 : uint8_t(s[i]) >= 0xE0 ? 3 : 2;
        const size_t at = size_t(row * cols + col);
        glyph[at] = s.substr(i, n);
        fg[at] = cur_fg;
        bg[at] = cur_bg;
        blink[at] = cur_blink;
        if (col < cols - 1) ++col;
        i += n;
      }
    }
  }
  void csi(const std::string& p, char f) {
    std::vector<int> n;
    int v = -1;
    for (char c : p) {
      if (c >= '0' && c <= '9')
        v = (v < 0 ? 0 : v * 10) + (c - '0');
      else if (c == ';') {
        n.push_back(v);
        v = -1;
      }
    }
    n.push_back(v);
    auto arg = [&](size_t k, int d) {
      return k < n.size() && n[k] >= 0 ? n[k] : d;
    };
    auto clamp = [](int x, int hi) { return x < 0 ? 0 : x > hi ? hi : x; };
    if (f == 'H') {
      row = clamp(arg(0, 1) - 1, rows - 1);
      col = clamp(arg(1, 1) - 1, cols - 1);
    } else if (f == 'C') {
      col = clamp(col + arg(0, 1), cols - 1);
    } else if (f == 'D') {
      col = clamp(col - arg(0, 1), cols - 1);
    } else if (f == 'J' && p == "2") {
      glyph.assign(glyph.size(), " ");
      fg.assign(fg.size(), 39);
      bg.assign(bg.size(), cur_bg);
      blink.assign(blink.size(), false);
    } else if (f == 'm') {
      for (int x : n) {
        if (x <= 0) {
          cur_fg = 39;
          cur_bg = 49;
          cur_blink = false;
        } else if (x == 5)
          cur_blink = true;
        else if (x == 25)
          cur_blink = false;
        else if ((x >= 30 && x <= 37) || (x >= 90 && x <= 97))
          cur_fg = x;
        else if (x >= 40 && x <= 47)
          cur_bg = x;
        else
          unknown += "SGR " + std::to_string(x) + " ";
      }
    } else if (f == 'h' && p == "?25")
      cursor_on = true;
    else if (f == 'l' && p == "?25")
      cursor_on = false;
    else if (f == 'q' && !p.empty() && p.back() == ' ')
      cursor_style = arg(0, 0);
    else
      unknown += p + f + " ";
  }

  // "" when the terminal shows frame exactly: every glyph and colour, and
  // the cursor where, and as, the BIOS has it; else the first difference.
  std::string differs_from(const PcDisplay& d) const {
    static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (!unknown.empty()) return "unknown sequences: " + unknown;
    for (int r = 0; r < d.rows; ++r)
      for (int c = 0; c < d.cols; ++c) {
        const uint8_t* cell =
            d.cells + (size_t(r) * size_t(d.cols) + size_t(c)) * 2;
        const size_t at = size_t(r * cols + c);
        const int want_fg = ((cell[1] & 8) ? 90 : 30) + ansi[cell[1] & 7];
        const int want_bg = 40 + ansi[(cell[1] >> 4) & 7];
        const std::string where =
            " at " + std::to_string(r) + "," + std::to_string(c);
        if (glyph[at] != cp437_utf8(cell[0])) return "glyph" + where;
        if (fg[at] != want_fg) return "foreground" + where;
        if (bg[at] != want_bg) return "background" + where;
        if (blink[at] != ((cell[1] & 0x80) != 0)) return "blink" + where;
      }
    const bool visible =
        !d.cursor_hidden && d.cursor_row < d.rows && d.cursor_col < d.cols;
    if (cursor_on != visible) return "cursor visibility";
    if (!visible) return "";
    if (row != d.cursor_row || col != d.cursor_col)
      return "cursor at " + std::to_string(row) + "," + std::to_string(col);
    if (cursor_style != (d.cursor_block ? 1 : 3)) return "cursor shape";
    return "";
  }
};

TEST(TermRender, FullPaintThenOnlyChanges) {
  Frame f;
  for (int c = 0; c < 256; ++c) f.put(c / 80, c % 80, uint8_t(c), uint8_t(c));
  f.put(24, 79, 0xBC, 0x13);  // the last cell must not scroll the screen
  TermState state;
  Screen screen;
  const std::string full = term_render(state, f.display());
  screen.apply(full);
  EXPECT_EQ(screen.unknown, "");
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    const size_t at = size_t(c);
    EXPECT_EQ(screen.glyph[at], cp437_utf8(uint8_t(c)));
    // PC order blue, green, cyan, red ... becomes ANSI 4, 2, 6, 1 ...
    static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    EXPECT_EQ(screen.fg[at], ((c & 8) ? 90 : 30) + ansi[c & 7]);
    EXPECT_EQ(screen.bg[at], 40 + ansi[(c >> 4) & 7]);
    EXPECT_EQ(screen.blink[at], (c & 0x80) != 0);
  }
  EXPECT_EQ(screen.glyph[24 * 80 + 79], "\u255D");

  EXPECT_EQ(term_render(state, f.display()), "");  // nothing changed

  f.put(12, 40, 'X', 0x1F);
  const std::string one = term_render(state, f.display());
  screen.apply(one);
  EXPECT_EQ(screen.glyph[12 * 80 + 40], "X");
  EXPECT_EQ(screen.fg[12 * 80 + 40], 97);
  EXPECT_EQ(screen.bg[12 * 80 + 40], 44);
  EXPECT_LE(one.size(), 32u) << "one cell costs a few bytes, not a screen";
  EXPECT_GT(full.size(), 2000u);
}

TEST(TermRender, ChangesAfterAttributeRunsAndBlinkOff) {
  Frame f;
  TermState state;
  Screen screen;
  screen.apply(term_render(state, f.display()));
  f.put(3, 10, 'a', 0xF4);  // blinking
  f.put(3, 12, 'b', 0x74);  // not blinking: SGR must reset blink
  f.put(7, 0, 'c', 0x70);
  f.put(7, 79, 'd', 0x70);
  screen.apply(term_render(state, f.display()));
  EXPECT_TRUE(screen.blink[3 * 80 + 10]);
  EXPECT_FALSE(screen.blink[3 * 80 + 12]);
  EXPECT_EQ(screen.glyph[3 * 80 + 11], " ");
  EXPECT_EQ(screen.bg[3 * 80 + 11], 47);
  EXPECT_EQ(screen.glyph[7 * 80], "c");
  EXPECT_EQ(screen.glyph[7 * 80 + 79], "d");
  for (int r = 0; r < 25; ++r)  // and nothing else moved
    for (int c = 0; c < 80; ++c) {
      const std::string want(1, char(f.cells[(size_t(r) * 80 + c) * 2]));
      ASSERT_EQ(screen.glyph[size_t(r) * 80 + c], want) << r << "," << c;
    }
}

TEST(TermRender, CursorFollowsTheBios) {
  Frame f;
  TermState state;
  Screen screen;
  f.cursor_row = 4;
  f.cursor_col = 9;
  std::string out = term_render(state, f.display());
  screen.apply(out);
  EXPECT_TRUE(screen.cursor_on);
  EXPECT_EQ(screen.row, 4);
  EXPECT_EQ(screen.col, 9);
  EXPECT_NE(out.find("\x1b[3 q"), std::string::npos);  // underline

  f.block = true;
  out = term_render(state, f.display());
  EXPECT_EQ(out, "\x1b[1 q");
  f.hidden = true;
  out = term_render(state, f.display());
  screen.apply(out);
  EXPECT_FALSE(screen.cursor_on);
  EXPECT_EQ(term_render(state, f.display()), "");
  f.hidden = false;
  f.cursor_row = 30;  // off the screen: not shown either
  EXPECT_EQ(term_render(state, f.display()), "");
}

// Every kind of change, each after the ones before it, with the cursor
// hidden or not: the terminal must end up showing exactly the frame.
TEST(TermRender, EveryKindOfChangeLeavesTheTerminalShowingTheFrame) {
  using Step = void (*)(Frame&);
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"foreground",
       {[](Frame& f) { f.put(2, 5, 'a', 0x71); },
        [](Frame& f) { f.put(2, 6, 'b', 0x74); }}},
      {"background",
       {[](Frame& f) { f.put(2, 5, 'a', 0x17); },
        [](Frame& f) { f.put(2, 7, 'b', 0x47); }}},
      {"bright on and off",
       {[](Frame& f) { f.put(3, 1, 'a', 0x7F); },
        [](Frame& f) { f.put(3, 2, 'b', 0x77); },
        [](Frame& f) { f.put(3, 3, 'c', 0x0F); }}},
      {"blink then a new foreground", {[](Frame& f) {
         for (int c = 0; c < 8; ++c) f.put(11, 33 + c, "THINKING"[c], 0xF4);
         f.put(11, 41, 'x', 0x74);
       }}},
      {"blink then a new background", {[](Frame& f) {
         f.put(4, 10, 'a', 0xF4);
         f.put(4, 11, 'b', 0x14);
       }}},
      {"blink then the same colours still", {[](Frame& f) {
         f.put(4, 10, 'a', 0xF0);
         f.put(4, 14, 'b', 0x70);
         f.put(6, 0, 'c', 0x70);
       }}},
      {"blink off in a later frame",
       {[](Frame& f) { f.put(4, 10, 'a', 0x8E); },
        [](Frame& f) { f.put(4, 20, 'b', 0x0E); }}},
      {"blink on after plain", {[](Frame& f) {
         f.put(5, 1, 'a', 0x1F);
         f.put(5, 2, 'b', 0x9F);
       }}},
      {"last column, then the same row",
       {[](Frame& f) {
          f.hidden = true;
          f.put(7, 79, 'd', 0x70);
        },
        [](Frame& f) { f.put(7, 50, 'e', 0x70); },
        [](Frame& f) { f.put(7, 78, 'g', 0x70); }}},
      {"last column, then the cursor in that row", {[](Frame& f) {
         f.put(24, 79, 0xBC, 0x13);
         f.cursor_row = 24;
         f.cursor_col = 10;
       }}},
      {"last column and the next row's first", {[](Frame& f) {
         f.put(9, 79, 'y', 0x1F);
         f.put(10, 0, 'z', 0x1F);
         f.put(10, 1, 'w', 0x1F);
       }}},
      {"the whole row",
       {[](Frame& f) {
          for (int c = 0; c < 80; ++c)
            f.put(13, c, uint8_t('A' + c % 26), 0x1E);
        },
        [](Frame& f) { f.put(13, 40, '!', 0x1E); }}},
      {"cursor moves, shape and visibility",
       {[](Frame& f) {
          f.cursor_row = 3;
          f.cursor_col = 79;
        },
        [](Frame& f) { f.block = true; }, [](Frame& f) { f.hidden = true; },
        [](Frame& f) {
          f.put(0, 0, 'q', 0x70);
          f.hidden = false;
          f.block = false;
          f.cursor_row = 0;
          f.cursor_col = 1;
        }}},
      {"cursor off the screen", {[](Frame& f) {
         f.cursor_row = 25;
         f.put(1, 1, 'k', 0x70);
       }}},
  };
  for (const Case& c : cases) {
    for (const bool hidden : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (hidden ? ", cursor hidden" : ""));
      Frame f;
      f.hidden = hidden;
      f.cursor_row = 20;
      f.cursor_col = 40;
      for (int col = 0; col < 12; ++col)
        f.put(0, col, "base screen "[col], 0x70);
      TermState state;
      Screen screen;
      screen.apply(term_render(state, f.display()));
      ASSERT_EQ(screen.differs_from(f.display()), "");
      int n = 0;
      for (Step step : c.steps) {
        step(f);
        screen.apply(term_render(state, f.display()));
        EXPECT_EQ(screen.differs_from(f.display()), "") << "after step " << n;
        ++n;
      }
    }
  }
}

// The picture left on the normal screen: every row in its colours, each
// ended by a reset and a new line so that the shell's text comes out plain.
TEST(TermRender, PictureShowsTheFrameRowByRow) {
  Frame f;
  for (int c = 0; c < 256; ++c) f.put(c / 80, c % 80, uint8_t(c), uint8_t(c));
  f.put(24, 79, 'z', 0xF4);
  const std::string picture = term_picture(f.display());
  Screen screen;
  size_t at = 0;
  for (int r = 0; r < 25; ++r) {
    const size_t end = picture.find("\x1b[0m\r\n", at);
    ASSERT_NE(end, std::string::npos) << "row " << r;
    screen.apply("\x1b[" + std::to_string(r + 1) + "H");
    screen.apply(picture.substr(at, end - at));
    at = end + 6;
  }
  EXPECT_EQ(at, picture.size());
  EXPECT_EQ(picture.find("?25"), std::string::npos);  // leaves the cursor be
  f.hidden = true;
  screen.cursor_on = false;
  EXPECT_EQ(screen.differs_from(f.display()), "");
}

TEST(TermRender, InvalidateRepaintsAndNoticeFits) {
  Frame f;
  TermState state;
  const size_t full = term_render(state, f.display()).size();
  term_invalidate(state);
  EXPECT_EQ(term_render(state, f.display()).size(), full);
  const std::string notice = term_notice(state, 20, 12, 25, 80);
  EXPECT_NE(notice.find("Terminal too"), std::string::npos);
  EXPECT_EQ(notice.find("Terminal too small"), std::string::npos);  // cut to 12
  EXPECT_EQ(term_render(state, f.display()).size(), full);
}

// The notice says what is missing and what to do, on lines that fit the
// terminal, as many as it has rows for.
TEST(TermRender, NoticeSaysWhatToDoInLinesThatFit) {
  struct Case {
    int rows, cols;
  };
  for (const Case c : {Case{24, 80}, Case{20, 30}, Case{3, 30}}) {
    SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
    TermState state;
    Screen screen;
    screen.apply(term_notice(state, c.rows, c.cols, 25, 80));
    EXPECT_FALSE(screen.cursor_on);
    std::string shown;
    for (int r = 0; r < screen.rows; ++r) {
      std::string line;
      for (int col = 0; col < screen.cols; ++col)
        line += screen.glyph[size_t(r * screen.cols + col)];
      while (!line.empty() && line.back() == ' ') line.pop_back();
      if (r >= c.rows) {
        EXPECT_EQ(line, "") << "below the terminal's rows";
      }
      EXPECT_LE(int(line.size()), c.cols) << line;
      shown += line + "\n";
    }
    EXPECT_NE(shown.find("Terminal too small"), std::string::npos) << shown;
    if (c.rows < 5) continue;
    EXPECT_NE(shown.find("needs 80 x 25, has " + std::to_string(c.cols) +
                         " x " + std::to_string(c.rows)),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Make the window larger"), std::string::npos);
  }
}

}  // namespace
