#include "platform/term_minimal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/term_sequences.h"

namespace {

constexpr size_t NONE = std::numeric_limits<size_t>::max();
constexpr int ATTRS = 257;  // the 256 attributes and "not known" last

int attr_of(int index) { return index == 256 ? -1 : index; }
int index_of(int attr) { return attr < 0 ? 256 : attr; }

// The length of each step, worked out once.
struct Lengths {
  std::vector<size_t> sgr;            // [from index * ATTRS + to index]
  std::vector<size_t> cuf, ech, rep;  // [count]

  explicit Lengths(int cols) : sgr(size_t(ATTRS) * ATTRS) {
    for (int from = 0; from < ATTRS; ++from)
      for (int to = 0; to < 256; ++to) {
        std::string out;
        term_put_sgr(out, attr_of(from), to);
        sgr[size_t(from) * ATTRS + size_t(to)] = out.size();
      }
    for (int n = 0; n <= cols; ++n) {
      cuf.push_back(counted(term_put_cuf, n));
      ech.push_back(counted(term_put_ech, n));
      rep.push_back(counted(term_put_rep, n));
    }
  }
  static size_t counted(void (*put)(std::string&, int), int count) {
    std::string out;
    put(out, count);
    return out.size();
  }
  size_t sgr_bytes(int from, int to) const {
    return sgr[size_t(index_of(from)) * ATTRS + size_t(index_of(to))];
  }
};

size_t cup_bytes(int row, int col) {
  std::string out;
  term_put_cup(out, row, col);
  return out.size();
}

void lower(size_t& cost, size_t candidate) {
  if (candidate < cost) cost = candidate;
}

// One row: from the cost of each attribute in force when the row begins,
// the cost of each when it ends.
struct Row {
  const PcDisplay& f;
  const TermCaps& caps;
  const Lengths& len;
  int row;
  uint32_t known;  // every cell after the clear
  bool pen_home;   // the pen is at the row's first cell

  uint32_t cell(int col) const { return term_frame_cell(f, row, col); }
  bool clean(int col) const { return term_looks_same(known, cell(col)); }

  std::vector<size_t> run(const std::vector<size_t>& in) const {
    const int cols = f.cols;
    // cost[col][attr][repeatable]: the cells before col drawn, the pen on
    // col with attr in force, and REP free to go on (or not).
    std::vector<size_t> cost(size_t(cols + 1) * ATTRS * 2, NONE);
    auto at = [&](int col, int a, int rep) -> size_t& {
      return cost[(size_t(col) * ATTRS + size_t(index_of(a))) * 2 +
                  size_t(rep)];
    };
    std::vector<int> clean_until(size_t(cols) + 1, cols);
    for (int col = cols - 1; col >= 0; --col)
      clean_until[size_t(col)] =
          clean(col) ? clean_until[size_t(col) + 1] : col;
    std::vector<size_t> out(ATTRS, NONE);
    auto finish = [&](int a, size_t v) { lower(out[size_t(index_of(a))], v); };
    for (int i = 0; i < ATTRS; ++i) {
      if (in[size_t(i)] == NONE) continue;
      const int a = attr_of(i);
      for (int c = 0; c <= clean_until[0]; ++c) {
        if (c == cols) {
          finish(a, in[size_t(i)]);
          break;
        }
        const size_t move =
            pen_home ? (c == 0 ? 0 : len.cuf[size_t(c)]) : cup_bytes(row, c);
        lower(at(c, a, 0), in[size_t(i)] + move);
      }
    }
    for (int c = 0; c < cols; ++c) {
      for (int i = 0; i < ATTRS; ++i)
        for (int rep = 0; rep < 2; ++rep) {
          const int a = attr_of(i);
          const size_t v = at(c, a, rep);
          if (v == NONE) continue;
          step(c, a, rep, v, at, clean_until, finish);
        }
    }
    for (int i = 0; i < ATTRS; ++i)
      for (int rep = 0; rep < 2; ++rep)
        lower(out[size_t(i)], at(cols, attr_of(i), rep));
    return out;
  }

  template <typename At, typename Finish>
  void step(int c, int a, int rep, size_t v, At& at,
            const std::vector<int>& clean_until, Finish& finish) const {
    const int cols = f.cols;
    const uint32_t target = cell(c);
    const size_t glyph = std::strlen(cp437_utf8(uint8_t(target)));
    // Written, in the attribute the renderer takes or in the cell's own.
    for (int a2 : {term_draw_attr(a, target), int(target >> 8)})
      lower(at(c + 1, a2, term_repeatable(target) ? 1 : 0),
            v + len.sgr_bytes(a, a2) + glyph);
    // Repeated: the character before, in the colours in force.
    if (rep && caps.repeat) {
      const uint32_t drawn = uint32_t(a) << 8 | (cell(c - 1) & 0xFF);
      for (int k = 1; c + k <= cols && term_looks_same(drawn, cell(c + k - 1));
           ++k)
        lower(at(c + k, a, 1), v + len.rep[size_t(k)]);
    }
    // Passed over: cells that show what they should already.
    for (int c2 = c + 1; c2 <= clean_until[size_t(c)]; ++c2) {
      if (c2 == cols)
        finish(a, v);
      else
        lower(at(c2, a, 0), v + len.cuf[size_t(c2 - c)]);
    }
    // Erased in place in the colours set for it, then passed over.
    if (!caps.erase_chars || !caps.erase_colour || !term_blank(target)) return;
    for (int a2 : {term_draw_attr(a, target), int(target >> 8)}) {
      if (a2 & 0x80) continue;  // erased cells do not blink
      const uint32_t erased = uint32_t(a2) << 8 | ' ';
      const size_t set = v + len.sgr_bytes(a, a2);
      for (int k = 1; c + k <= cols && term_looks_same(erased, cell(c + k - 1));
           ++k) {
        const size_t e = set + len.ech[size_t(k)];
        for (int c2 : {c + k, clean_until[size_t(c + k)]}) {
          if (c2 == cols)
            finish(a2, e);
          else
            lower(at(c2, a2, 0), e + len.cuf[size_t(c2 - c)]);
        }
      }
    }
  }
};

size_t after_clear(const PcDisplay& f, const TermCaps& caps, const Lengths& len,
                   int clear_attr) {
  std::string clear;
  term_put_clear(clear, clear_attr);
  const uint32_t known = term_cleared_cell(clear_attr);
  std::vector<size_t> cost(ATTRS, NONE);
  cost[size_t(index_of(clear_attr))] = clear.size();
  for (int row = 0; row < f.rows; ++row)
    cost = Row{f, caps, len, row, known, row == 0}.run(cost);
  return *std::min_element(cost.begin(), cost.end());
}

}  // namespace

size_t term_minimal_bytes(const PcDisplay& f, const TermCaps& caps) {
  const Lengths len(f.cols);
  size_t best = NONE;
  if (caps.erase_colour) {
    bool present[128] = {};
    for (size_t i = 0; i < size_t(f.rows) * size_t(f.cols); ++i)
      present[f.cells[i * 2 + 1] & 0x7F] = true;
    for (int a = 0; a < 128; ++a)
      if (present[a]) lower(best, after_clear(f, caps, len, a));
  } else {
    best = after_clear(f, caps, len, -1);
  }
  std::string cursor;
  const bool visible = term_cursor_visible(f);
  if (visible && caps.cursor_style)
    term_put_cursor_style(cursor, f.cursor_block);
  term_put_cursor_shown(cursor, visible);
  return best + cursor.size();
}
