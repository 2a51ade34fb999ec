// Raising a covered window, and the stack as a whole: after any sequence of
// opening, closing, hiding, showing, raising and moving windows, and of
// scrolling and resizing views, every window's save buffer holds what lies
// under it.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>

#include "windows/window_ops.h"
#include "windows/window_stack.h"
#include "windows/window_state.h"
#include "windows/window_testing.h"

namespace {

struct Box {
  uint16_t id;
  uint16_t row, col, height, width;
};

// A window whose inside no other window's matches: its id in every cell.
void open_box(const Box& b, uint16_t options = 0) {
  // The options stay pending until set again, so each box sets its own, even 0; otherwise it would
  // open with those of the box before.
  win_set_options(options);
  // Boxes whose letters repeat still differ in attribute: ids 1 and 27 both print B, but get 0x11
  // and 0x2B.
  win_open(b.row, b.col, b.height, b.width, uint16_t(0x10 + b.id % 0x60), 0x13,
           uint16_t(b.id % 5), b.id);
  // win_open leaves a hidden window built but not current, so its buffer has to be selected before
  // the printing. The win_top at the end undoes that.
  if (options & WIN_HIDDEN) win_select_hidden(b.id);
  const std::string text(size_t(b.width), char('A' + b.id % 26));
  for (int r = 1; r <= b.height - 2; r += 2)
    win_print_count_at(r, 1, b.width - 2, text.c_str());
  if (options & WIN_HIDDEN) win_top();
}

// Rows 5 to 14, 8 to 17 and 11 to 20, columns 5 to 34, 15 to 44 and 25 to 54. All three share rows
// 11 to 14, columns 25 to 34; there c saves cells of b, and b those of a.
const Box box_a{1, 5, 5, 10, 30}, box_b{2, 8, 15, 10, 30},
    box_c{3, 11, 25, 10, 30};

std::vector<uint8_t> picture_with(std::initializer_list<Box> boxes) {
  start_windows();
  scribble_screen();
  for (const Box& b : boxes) open_box(b);
  return screen_bytes();
}

TEST(WinRaise, WindowUnderTwoOthersComesToTheFrontWhole) {
  // After the raise the order from the bottom is b, c, a. Closing from the top must then pass
  // through the pictures that b and c make as if a had never been opened.
  const std::vector<uint8_t> with_b_c = picture_with({box_b, box_c});
  const std::vector<uint8_t> with_b = picture_with({box_b});
  const std::vector<uint8_t> base = picture_with({});
  start_windows();
  scribble_screen();
  open_box(box_a);
  const std::vector<uint8_t> image_a = screen_rect(5, 5, 10, 30);
  open_box(box_b);
  open_box(box_c);
  // Raising may change what the save buffers hold, but must end with as many blocks as it found,
  // near and far.
  const size_t blocks = pc_far_blocks(), near_blocks = pc_near_blocks();

  win_raise(1);
  EXPECT_EQ(screen_rect(5, 5, 10, 30), image_a);
  EXPECT_EQ(win_current().id, 1);
  EXPECT_EQ(win_count(), 3);
  EXPECT_EQ(win_find(1), 3);
  EXPECT_EQ(win_find(2), 1);
  EXPECT_EQ(win_find(3), 2);
  EXPECT_EQ(pc_far_blocks(), blocks);
  EXPECT_EQ(pc_near_blocks(), near_blocks);

  win_close();
  EXPECT_EQ(screen_bytes(), with_b_c);
  win_close();
  EXPECT_EQ(screen_bytes(), with_b);
  win_close();
  EXPECT_EQ(screen_bytes(), base);
}

TEST(WinRaise, WhatStaysWhereItIs) {
  start_windows();
  open_box(box_a, WIN_NO_RAISE);
  open_box(box_b);
  const std::vector<uint8_t> picture = screen_bytes();
  win_raise(1);   // refuses
  win_raise(77);  // no such window
  win_raise(2);   // already on top
  win_raise(0);   // the base window is permanent
  EXPECT_EQ(screen_bytes(), picture);
  EXPECT_EQ(win_find(1), 1);
  EXPECT_EQ(win_find(2), 2);
}

// ---- the stack as a whole ------------------------------------------------

class StackModel {
 public:
  explicit StackModel(uint32_t seed) : rng_(seed) {
    start_windows();
    scribble_screen();
    base_ = screen_bytes();
    blocks_ = pc_far_blocks();
  }

  void step() {
    const WindowSystem& s = win_sys();
    // Opening weighs more, so that stacks grow deep enough to cover.
    static const int ops[] = {0, 0, 0, 1, 2, 3, 4, 4, 5, 6, 6, 7};
    switch (ops[pick(0, int(std::size(ops)) - 1)]) {
      case 0:
        // The same limit as in win_open, which ends in win_fatal when count equals top_free - 1:
        // stacked slots grow up from 1, hidden ones down from WIN_SLOTS.
        if (s.count < s.top_free - 1) open_random();
        break;
      case 1:
        if (s.count > 0) {
          images_.erase(s.slots[s.count].id);
          log("close");
          win_close();
        }
        break;
      case 2:
        log("hide");
        win_hide();
        break;
      case 3: {
        const uint16_t id = any_id();
        log("show " + std::to_string(id));
        win_show(id);
        break;
      }
      case 4: {
        const uint16_t id = any_id();
        log("raise " + std::to_string(id));
        win_raise(id);
        break;
      }
      case 5: {
        const int16_t dr = int16_t(pick(-30, 30)), dc = int16_t(pick(-90, 90));
        log("move " + std::to_string(dr) + "," + std::to_string(dc));
        win_move(dr, dc);
        break;
      }
      case 6: {  // a view scrolled, covered or not
        const int slot = win_find(any_id());
        // Only a stacked view is scrolled. win_find gives a slot above count for hidden or unknown
        // ids, and vs_select would end in win_fatal for a window without a virtual screen.
        if (slot < 1 || slot > s.count || !(s.slots[slot].flags & WIN_VIRTUAL))
          break;
        const int dr = pick(-20, 20), dc = pick(-60, 60);
        log("scroll " + std::to_string(s.slots[slot].id));
        vs_select(s.slots[slot].id);
        vs_scroll(dr, dc);
        win_top();
        break;
      }
      case 7: {
        const int16_t dr = int16_t(pick(-8, 8)), dc = int16_t(pick(-20, 20));
        log("resize " + std::to_string(dr) + "," + std::to_string(dc));
        win_resize(dr, dc);
        break;
      }
    }
  }

  // Peels the stack from the top: each window's full image shows once the
  // windows above are taken off, and taking off the last leaves the base.
  void check() const {
    SCOPED_TRACE(history_);
    const WindowSystem& s = win_sys();
    std::vector<uint8_t> screen = screen_bytes();
    for (int k = s.count; k >= 1; --k) {
      const WindowRecord& w = s.slots[k];
      // A view's image changes as it scrolls; the other windows' never.
      if (images_.count(w.id)) {
        ASSERT_EQ(cells(screen, w.row, w.col, w.height, w.width),
                  images_.at(w.id))
            << "window " << w.id;
      }
      // Every stacked window here has a save buffer, as open_random never asks for WIN_PERMANENT.
      // The buffer holds character and attribute pairs row by row, starting at save_col, which
      // lies two columns left of col with a left shadow.
      const uint8_t* saved = pc_mem(w.save_buffer);
      for (int r = 0; r < w.save_height; ++r)
        for (int c = 0; c < w.save_width; ++c)
          for (int b = 0; b < 2; ++b)
            screen[offset(w.row + r, w.save_col + c) + size_t(b)] =
                saved[(r * w.save_width + c) * 2 + b];
    }
    ASSERT_EQ(screen, base_);
    for (int k = s.top_free; k < WIN_SLOTS; ++k) {
      const WindowRecord& w = s.slots[k];
      if (!images_.count(w.id)) continue;
      const uint8_t* image = pc_mem(w.save_buffer);
      // Only the window's own cells are compared, not the room the buffer keeps for a shadow: a 10
      // x 30 window with a shadow has a save_size of 11 x 32 x 2 = 704 bytes, its image 600.
      ASSERT_EQ(std::vector<uint8_t>(image, image + w.height * w.width * 2),
                images_.at(w.id))
          << "hidden window " << w.id;
    }
  }

  // Hidden windows hold blocks too, so they are shown first and then closed with the rest; only
  // then can the block count return to its starting value.
  void close_all() {
    const WindowSystem& s = win_sys();
    while (s.top_free < WIN_SLOTS) win_show(s.slots[s.top_free].id);
    while (s.count > 0) win_close();
    EXPECT_EQ(screen_bytes(), base_);
    EXPECT_EQ(pc_far_blocks(), blocks_);
  }

 private:
  int pick(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng_);
  }

  static size_t offset(int row, int col) {
    return size_t(((row - 1) * 80 + col - 1) * 2);
  }

  static std::vector<uint8_t> cells(const std::vector<uint8_t>& screen, int row,
                                    int col, int rows, int cols) {
    std::vector<uint8_t> out;
    for (int r = row; r < row + rows; ++r)
      for (int c = col; c < col + cols; ++c) {
        out.push_back(screen[offset(r, c)]);
        out.push_back(screen[offset(r, c) + 1]);
      }
    return out;
  }

  // next_id_ itself is in the range, so an id not yet given out is tried as well as ids already
  // closed.
  uint16_t any_id() {
    return next_id_ == 1 ? 99 : uint16_t(pick(1, next_id_));  // may be gone
  }

  void open_random() {
    const uint16_t shadows[] = {0, WIN_SHADOW_RIGHT, WIN_SHADOW_LEFT};
    uint16_t options = shadows[pick(0, 2)];
    if (pick(0, 4) == 0) options |= WIN_HIDDEN;
    // A fourth virtual screen would end in win_fatal, and hidden views count towards the three.
    const bool view = views_open() < 3 && pick(0, 3) == 0;
    if (view) options |= WIN_VIRTUAL;
    if (pick(0, 6) == 0) options |= WIN_EXPLODE;
    const int sh = (options & (WIN_SHADOW_LEFT | WIN_SHADOW_RIGHT)) ? 1 : 0;
    Box b{next_id_++, 0, 0, uint16_t(pick(3, 12)), uint16_t(pick(4, 40))};
    // The ranges keep window and shadow on the screen: 12 rows with a shadow start at row 13 at
    // most, fill rows 13 to 24 and cast onto row 25.
    b.row = uint16_t(pick(1, 25 - b.height - sh + 1));
    const int left = (options & WIN_SHADOW_LEFT) ? 3 : 1;
    const int right_shadow = (options & WIN_SHADOW_RIGHT) ? 2 : 0;
    b.col = uint16_t(pick(left, 80 - b.width - right_shadow + 1));
    log("open " + std::to_string(b.id) +
        ((options & WIN_HIDDEN) ? " hidden" : ""));
    vs_set_size(30, 100);
    open_box(b, options);
    if (view) {
      vs_select(b.id);  // rows that tell their place
      for (int r = 1; r <= 30; r += 3) {
        const std::string line(100, char('a' + r % 26));
        win_print_count_at(r, 1, 100, line.c_str());
      }
      win_top();
      return;
    }
    const WindowRecord& w = win_sys().slots[win_find(b.id)];
    if (options & WIN_HIDDEN) {
      const uint8_t* image = pc_mem(w.save_buffer);
      images_[b.id] =
          std::vector<uint8_t>(image, image + b.height * b.width * 2);
    } else {
      images_[b.id] = screen_rect(b.row, b.col, b.height, b.width);
    }
  }

  // Slots between count and top_free may still hold the records of closed windows, WIN_VIRTUAL
  // included, so they are left out.
  static int views_open() {
    const WindowSystem& s = win_sys();
    int views = 0;
    for (int k = 1; k < WIN_SLOTS; ++k)
      if ((k <= s.count || k >= s.top_free) && (s.slots[k].flags & WIN_VIRTUAL))
        ++views;
    return views;
  }

  void log(const std::string& op) { history_ += op + "; "; }

  std::mt19937 rng_;
  std::vector<uint8_t> base_;
  size_t blocks_ = 0;
  std::map<uint16_t, std::vector<uint8_t>> images_;
  uint16_t next_id_ = 1;
  std::string history_;
};

TEST(WindowStackModel, EverySaveBufferHoldsWhatLiesUnderIt) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    StackModel model(seed);
    for (int i = 0; i < 100; ++i) {
      model.step();
      model.check();
      // A failed ASSERT leaves only check, so the loop has to stop itself before the next step
      // works on a broken stack.
      if (testing::Test::HasFatalFailure()) return;
    }
    model.close_all();
  }
}

}  // namespace
