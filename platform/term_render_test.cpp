// The renderer writes what changed and only that: a full picture once, a
// few bytes for one cell, nothing for nothing; glyphs as UTF-8, colours as
// SGR, the cursor as the BIOS says; erase and repeat only where the
// terminal takes them. What it sends is replayed into a model terminal.
#include "platform/term_render.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/frame_testing.h"

namespace {

// A small terminal as the host sets it up (no autowrap): cursor moves
// (CUP, CUF, CUB, CR), SGR, erase in the background in force, cursor shape
// and visibility, glyphs, and where caps has them erase-character and
// repeat, the latter only right after an ASCII character, as tmux takes
// it. Anything else it is sent is kept in `unknown`, so that a test sees
// it. Writing the last column leaves the cursor there, as a terminal does.
struct Screen {
  TermCaps caps;
  int rows = 25, cols = 80;
  std::vector<std::string> glyph =
      std::vector<std::string>(size_t(rows * cols), " ");
  std::vector<int> fg = std::vector<int>(size_t(rows * cols), 39),
                   bg = std::vector<int>(size_t(rows * cols), 49);
  std::vector<bool> blink = std::vector<bool>(size_t(rows * cols), false);
  int row = 0, col = 0, cur_fg = 39, cur_bg = 49;
  bool cur_blink = false, cursor_on = true;
  std::string last_ascii;  // the character REP would repeat
  int cursor_style = 0;    // DECSCUSR number; 0 the terminal's own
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
        last_ascii.clear();
        ++i;
      } else {
        ASSERT_GE(uint8_t(s[i]), 0x20) << "control byte in output";
        size_t n = uint8_t(s[i]) < 0x80 ? 1 : uint8_t(s[i]) >= 0xE0 ? 3 : 2;
        print(s.substr(i, n));
        last_ascii = n == 1 ? s.substr(i, 1) : "";
        i += n;
      }
    }
  }
  void print(const std::string& g) {
    const size_t at = size_t(row * cols + col);
    glyph[at] = g;
    fg[at] = cur_fg;
    bg[at] = cur_bg;
    blink[at] = cur_blink;
    if (col < cols - 1) ++col;
  }
  void csi(const std::string& p, char f) {
    const std::string repeated = last_ascii;
    last_ascii.clear();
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
    } else if (f == 'X' && caps.erase_chars) {
      const int end = std::min(cols, col + arg(0, 1));
      for (int c = col; c < end; ++c) {
        const size_t at = size_t(row * cols + c);
        glyph[at] = " ";
        fg[at] = 39;
        bg[at] = cur_bg;
        blink[at] = false;
      }
    } else if (f == 'b' && caps.repeat) {
      if (repeated.empty()) unknown += "REP not after an ASCII character ";
      const int times = std::min(arg(0, 1), cols - col);
      for (int k = 0; k < times && !repeated.empty(); ++k) print(repeated);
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
    else if (f == 'q' && !p.empty() && p.back() == ' ' && caps.cursor_style)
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
        if (glyph[at] != " " && fg[at] != want_fg) return "foreground" + where;
        if (bg[at] != want_bg) return "background" + where;
        if (blink[at] != ((cell[1] & 0x80) != 0)) return "blink" + where;
      }
    const bool visible =
        !d.cursor_hidden && d.cursor_row < d.rows && d.cursor_col < d.cols;
    if (cursor_on != visible) return "cursor visibility";
    if (!visible) return "";
    if (row != d.cursor_row || col != d.cursor_col)
      return "cursor at " + std::to_string(row) + "," + std::to_string(col);
    if (caps.cursor_style && cursor_style != (d.cursor_block ? 1 : 3))
      return "cursor shape";
    return "";
  }
};

// The terminals the renderer meets: one that takes nothing beyond moves,
// SGR and glyphs; the Linux console (erase, no repeat, no cursor style);
// tmux (erase and repeat).
struct Terminal {
  const char* name;
  TermCaps caps;
};
const Terminal TERMINALS[] = {
    {"plain", TermCaps{}},
    {"linux", TERM_CAPS_LINUX},
    {"tmux", TERM_CAPS_TMUX},
};

// A renderer and the terminal it draws on, both knowing what it takes.
struct Drawn {
  TermState state;
  Screen screen;
  explicit Drawn(const TermCaps& caps) {
    state.caps = caps;
    screen.caps = caps;
  }
  // What the renderer sent for f, after the terminal has taken it.
  std::string draw(const Frame& f) {
    const std::string out = term_render(state, f.display());
    screen.apply(out);
    return out;
  }
};

TEST(TermRender, FullPaintThenOnlyChanges) {
  for (const Terminal& t : TERMINALS) {
    SCOPED_TRACE(t.name);
    Frame f;
    for (int c = 0; c < 256; ++c) f.put(c / 80, c % 80, uint8_t(c), uint8_t(c));
    f.put(24, 79, 0xBC, 0x13);  // the last cell must not scroll the screen
    Drawn d(t.caps);
    const Screen& screen = d.screen;
    d.draw(f);
    EXPECT_EQ(screen.differs_from(f.display()), "");
    for (int c = 0; c < 256; ++c) {
      SCOPED_TRACE(c);
      const size_t at = size_t(c);
      EXPECT_EQ(screen.glyph[at], cp437_utf8(uint8_t(c)));
      // PC order blue, green, cyan, red ... becomes ANSI 4, 2, 6, 1 ...
      static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
      if (c != 0 && c != ' ') {  // a blank shows no foreground
        EXPECT_EQ(screen.fg[at], ((c & 8) ? 90 : 30) + ansi[c & 7]);
      }
      EXPECT_EQ(screen.bg[at], 40 + ansi[(c >> 4) & 7]);
      EXPECT_EQ(screen.blink[at], (c & 0x80) != 0);
    }
    EXPECT_EQ(screen.glyph[24 * 80 + 79], "\u255D");

    EXPECT_EQ(d.draw(f), "");  // nothing changed

    f.put(12, 40, 'X', 0x1F);
    const std::string one = d.draw(f);
    EXPECT_EQ(screen.glyph[12 * 80 + 40], "X");
    EXPECT_EQ(screen.fg[12 * 80 + 40], 97);
    EXPECT_EQ(screen.bg[12 * 80 + 40], 44);
    EXPECT_LE(one.size(), 32u) << "one cell costs a few bytes, not a screen";
    EXPECT_EQ(screen.differs_from(f.display()), "");
  }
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
      {"a run of one letter, then its middle",
       {[](Frame& f) {
          for (int c = 5; c < 40; ++c) f.put(14, c, 'x', 0x1E);
        },
        [](Frame& f) { f.put(14, 20, 'y', 0x1E); }}},
      {"a run of box lines", {[](Frame& f) {
         for (int c = 5; c < 60; ++c) f.put(15, c, 0xCD, 0x13);
       }}},
      {"blanks on another background to the row's end",
       {[](Frame& f) {
          for (int c = 30; c < 80; ++c) f.put(16, c, ' ', 0x40);
        },
        [](Frame& f) { f.put(16, 50, 'x', 0x4F); }}},
      {"blanks on another background, then text", {[](Frame& f) {
         for (int c = 10; c < 50; ++c) f.put(17, c, ' ', 0x40);
         f.put(17, 60, 'q', 0x40);
       }}},
      {"blanks that blink, and code 0 blanks", {[](Frame& f) {
         for (int c = 10; c < 20; ++c) f.put(18, c, ' ', 0xC0);
         for (int c = 20; c < 30; ++c) f.put(18, c, 0, 0x40);
       }}},
      {"cursor off the screen", {[](Frame& f) {
         f.cursor_row = 25;
         f.put(1, 1, 'k', 0x70);
       }}},
  };
  for (const Case& c : cases) {
    for (const Terminal& t : TERMINALS)
      for (const bool hidden : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + ", " + t.name +
                     (hidden ? ", cursor hidden" : ""));
        Frame f;
        f.hidden = hidden;
        f.cursor_row = 20;
        f.cursor_col = 40;
        for (int col = 0; col < 12; ++col)
          f.put(0, col, "base screen "[col], 0x70);
        Drawn d(t.caps);
        const Screen& screen = d.screen;
        d.draw(f);
        ASSERT_EQ(screen.differs_from(f.display()), "");
        int n = 0;
        for (Step step : c.steps) {
          step(f);
          d.draw(f);
          EXPECT_EQ(screen.differs_from(f.display()), "") << "after step " << n;
          ++n;
        }
      }
  }
}

// Screens of runs (blanks, letters, box lines) in a few colours, blink
// among them, changed again and again in random patches: whatever the
// terminal takes, it ends up showing each frame exactly.
TEST(TermRender, RandomRunsAndPatchesAlwaysShowTheFrame) {
  const uint8_t chars[] = {' ', ' ', 0, 'a', 'Z', 0xCD, 0xBA, 0xB0};
  const uint8_t attrs[] = {0x70, 0x1F, 0x13, 0x00, 0xF4, 0x4E, 0x07};
  for (const Terminal& t : TERMINALS) {
    SCOPED_TRACE(t.name);
    std::mt19937 random(7);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    Frame f;
    Drawn d(t.caps);
    for (int frame = 0; frame < 60; ++frame) {
      SCOPED_TRACE(frame);
      if (frame % 20 == 0) term_invalidate(d.state);
      for (int patch = pick(6); patch >= 0; --patch) {
        const int row = pick(25), col = pick(80), length = 1 + pick(80);
        const uint8_t ch = chars[pick(8)], attr = attrs[pick(7)];
        for (int c = col; c < col + length && c < 80; ++c)
          f.put(row, c, pick(10) == 0 ? uint8_t('a' + pick(26)) : ch, attr);
      }
      f.cursor_row = pick(26);
      f.cursor_col = pick(80);
      f.hidden = pick(4) == 0;
      f.block = pick(2) == 0;
      d.draw(f);
      ASSERT_EQ(d.screen.differs_from(f.display()), "");
    }
  }
}

// The environment that term_caps reads: "NAME=value" entries.
std::vector<std::string> environment;
const char* variable(const char* name) {
  const std::string prefix = std::string(name) + "=";
  for (const std::string& entry : environment)
    if (entry.rfind(prefix, 0) == 0) return entry.c_str() + prefix.size();
  return nullptr;
}

// Which terminals erase in colour, erase characters and repeat, as far as
// their names and their own variables tell.
TEST(TermRender, CapabilitiesFromTheTerminalsName) {
  struct Case {
    std::vector<std::string> environment;
    bool erase, repeat, cursor_style;
  };
  const std::string in_tmux = "TMUX=/tmp/tmux-0/default,7,0";
  const Case cases[] = {
      {{"TERM=tmux-256color"}, true, true, true},
      {{"TERM=screen", in_tmux}, true, true, true},
      {{"TERM=xterm-256color", in_tmux}, true, true, true},
      {{"TERM=screen"}, false, false, true},  // GNU screen
      {{"TERM=screen", in_tmux, "STY=1234.pts-1.host"}, false, false, true},
      {{"TERM=xterm-256color", "XTERM_VERSION=XTerm(379)"}, true, true, true},
      {{"TERM=xterm-256color"}, true, false, true},
      {{"TERM=xterm-kitty"}, true, true, true},
      {{"TERM=linux"}, true, false, false},
      {{"TERM=rxvt-unicode-256color"}, true, false, true},
      {{"TERM=vt100"}, false, false, true},
      {{"TERM=dumb", "TMUX=", "XTERM_VERSION="}, false, false, true},
      {{}, false, false, true},
  };
  for (const Case& c : cases) {
    environment = c.environment;
    SCOPED_TRACE(environment.empty() ? "nothing" : environment[0]);
    const TermCaps caps = term_caps(variable);
    EXPECT_EQ(caps.erase_colour, c.erase);
    EXPECT_EQ(caps.erase_chars, c.erase);
    EXPECT_EQ(caps.repeat, c.repeat);
    EXPECT_EQ(caps.cursor_style, c.cursor_style);
  }
}

// A repaint where the terminal erases in colour: cleared in the commonest
// colours, and only what differs from that drawn; a long run of blanks or
// of one letter costs a few bytes.
TEST(TermRender, RepaintDrawsOnlyWhatDiffersFromTheClearedScreen) {
  Frame f;  // blank in 0x70
  for (int c = 10; c < 70; ++c) f.put(5, c, ' ', 0x1F);
  for (int c = 10; c < 70; ++c) f.put(6, c, '-', 0x1F);
  f.hidden = true;
  for (const Terminal& t : TERMINALS) {
    SCOPED_TRACE(t.name);
    Drawn d(t.caps);
    const std::string full = d.draw(f);
    EXPECT_EQ(d.screen.differs_from(f.display()), "");
    if (!t.caps.erase_colour) {
      EXPECT_GT(full.size(), 2000u);  // every cell drawn
    } else {
      EXPECT_EQ(full.rfind("\x1b[0;30;47m\x1b[H\x1b[2J", 0), 0u) << full;
      EXPECT_LT(full.size(), t.caps.repeat ? 60u : 120u) << full;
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
