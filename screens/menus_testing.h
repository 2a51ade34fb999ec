// Where each key sequence lands, screen-exact: the title window, the main
// menu, the three introduction pages and both submenus, on 25 and on 50
// rows. Each edition's tests give their cases and instantiate the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dialog/expected_screen_testing.h"
#include "dialog/menu_key.h"
#include "platform/key_codes.h"
#include "platform/script_host.h"
#include "register/bond_file.h"
#include "screens/menus.h"
#include "screens/title_screen.h"
#include "testing/file_testing.h"
#include "windows/window.h"

enum class Shown {
  Title,
  Main,
  Intro1,
  Intro2,
  Intro3,
  Entry,
  EntryNoCursor,          // after a screen that set WIN_NO_CURSOR and a shadow
  EntryNoCursorNoShadow,  // after one that set WIN_NO_CURSOR alone
  Reports,
  BondEntry,
  Delete,
  Update,
};

struct NavCase {
  const char* name;
  std::string keys;  // the first key dismisses the title
  Shown shown;
  bool prompt;        // "press any key ..." still on the last row
  char last_key = 0;  // the remembered menu key, when checked
  int rows = 25;
  const Edition& (*edition)() = nullptr;  // set by the edition's tests
};

inline void PrintTo(const NavCase& c, std::ostream* os) { *os << c.name; }

inline std::string ext(uint8_t scan) { return pc_key_extended(scan); }
inline const std::string esc(1, '\x1b');

inline constexpr ScreenLine main_lines[] = {
    {2, 0, "BOND ANALYSIS AND VALUATION"},
    {5, 0, "I (Introduction)   S (Savings Bond Entry)"},
    {8, 0, "R (Reports)       ESC (Quit)"},
};
inline constexpr ScreenLine entry_lines[] = {
    {2, 4, "B  (Enter Bond Information)"},
    {4, 4, "X  (Delete a Bond)"},
    {6, 4, "U  (Update a Bond)"},
    {8, 4, "ESC  (Quit)"},
};
inline constexpr ScreenLine reports_lines[] = {
    {2, 4, "A  (Calculate interest on single bond)"},
    {4, 4, "B  (Calculate interest on all bonds)"},
    {6, 4, "ESC  (Quit)"},
};

inline constexpr ScreenLine bond_entry_lines[] = {
    {2, 2, "Enter Bond Serial Number: "},
    {6, 0, "    ENTER key to exit "},
};
inline constexpr ScreenLine serial_prompt[] = {
    {2, 2, "Enter Bond Serial Number: "}};

inline const Edition*& run_edition() {
  static const Edition* edition = nullptr;
  return edition;
}

inline void run_shell_screens() {
  pc_on_quit([](int) {});  // leave the screen as it was at end of input
  vid_detect();
  open_bond_file(*run_edition()->files);
  title_screen(*run_edition());
  main_menu(*run_edition());
}

inline ExpectedScreen expected(const NavCase& c) {
  const Edition& ed = c.edition();
  ExpectedScreen s(c.rows, 80, 0x70);
  if (c.prompt) s.prompt();
  switch (c.shown) {
    case Shown::Title: s.window(3, 20, 21, 40, nullptr, ed.title_lines); break;
    case Shown::Main: s.window(5, 14, 11, 53, " Main ", main_lines); break;
    case Shown::Intro1:
    case Shown::Intro2:
    case Shown::Intro3:
      s.window(4, 14, 17, 49, " Introduction ",
               ed.intro_pages[int(c.shown) - int(Shown::Intro1)]);
      break;
    case Shown::Entry:
    case Shown::EntryNoCursor:
    case Shown::EntryNoCursorNoShadow:
      s.window(5, 14, 11, 42, " Savings Bond Entry ", entry_lines,
               c.shown != Shown::EntryNoCursorNoShadow);
      break;
    case Shown::Reports:
      s.window(5, 14, 10, 47, " Reports ", reports_lines);
      break;
    case Shown::BondEntry:
      s.window(5, 19, 11, 45, " Savings Bond Entry ", bond_entry_lines, false);
      break;
    case Shown::Delete:
      s.window(6, 17, 5, 44, " Delete a Bond ", serial_prompt);
      break;
    case Shown::Update:
      s.window(5, 14, 5, 44, " Update a Bond ", serial_prompt);
      break;
  }
  return s;
}

class Navigation : public testing::TestWithParam<NavCase> {
 protected:
  ScratchDir scratch;
  void TearDown() override { close_bond_file(); }
};

TEST_P(Navigation, LandsOnScreen) {
  const NavCase& c = GetParam();
  run_edition() = &c.edition();
  pc_script_start(pc_config_vga(uint8_t(c.rows)), c.keys);
  pc_script_run(run_shell_screens);
  EXPECT_EQ(pc_script_keys_left(), 0u);
  expect_screen(expected(c));

  const uint16_t shape = pc_peekw(BDA_SEG, BDA_CURSOR_SHAPE);
  const bool hidden = c.shown == Shown::Title || c.shown == Shown::Reports ||
                      c.shown == Shown::BondEntry || c.shown == Shown::Update ||
                      c.shown == Shown::EntryNoCursor ||
                      c.shown == Shown::EntryNoCursorNoShadow;
  EXPECT_EQ((shape & 0x2000) != 0, hidden) << "cursor shape " << shape;
  if (c.shown == Shown::Main) {
    // Just after "ESC (Quit)": row 13, column 54.
    EXPECT_EQ(pc_peekb(BDA_SEG, BDA_CURSOR_POS), 53);
    EXPECT_EQ(pc_peekb(BDA_SEG, BDA_CURSOR_POS + 1), 12);
  }
  if (c.last_key != 0) {
    EXPECT_EQ(menu_last_key(), uint8_t(c.last_key));
  }
}
