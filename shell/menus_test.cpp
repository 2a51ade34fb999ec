// Where each key sequence lands, screen-exact: the title window, the main
// menu, the three introduction pages and both submenus, on 25 and on 50
// rows, for both editions.
#include "shell/menus.h"

#include <gtest/gtest.h>

#include <string>

#include "edition_ee/edition_series_ee.h"
#include "platform/script_host.h"
#include "shell/bond_file.h"
#include "shell/expected_screen.h"
#include "shell/menu_key.h"
#include "shell/scratch_dir_testing.h"
#include "shell/title_screen.h"
#include "windows/window.h"

namespace {

// Intro1 to Intro3 must stay next to each other and in this order, because expected() turns them
// into a page index by subtraction.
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

// The members with defaults come last, so a case names them only when it departs from 25 rows,
// Series E and an unchecked menu key.
struct NavCase {
  const char* name;
  std::string keys;  // the first key dismisses the title
  Shown shown;
  bool prompt;        // "press any key ..." still on the last row
  char last_key = 0;  // the remembered menu key, when checked
  int rows = 25;
  const Edition& (*edition)() = edition_series_e;
};

// GoogleTest finds this by the argument's type and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const NavCase& c, std::ostream* os) { *os << c.name; }

std::string ext(uint8_t scan) { return pc_key_extended(scan); }
// Built at start-up, so it must stay above nav_cases, which joins it into its key strings; globals
// of one source file are initialised from top to bottom.
const std::string esc(1, '\x1b');

// These menu texts are written out again instead of taken from the program, so a changed word or
// position there makes a test fail.
constexpr ScreenLine main_lines[] = {
    {2, 0, "BOND ANALYSIS AND VALUATION"},
    {5, 0, "I (Introduction)   S (Savings Bond Entry)"},
    {8, 0, "R (Reports)       ESC (Quit)"},
};
constexpr ScreenLine entry_lines[] = {
    {2, 4, "B  (Enter Bond Information)"},
    {4, 4, "X  (Delete a Bond)"},
    {6, 4, "U  (Update a Bond)"},
    {8, 4, "ESC  (Quit)"},
};
constexpr ScreenLine reports_lines[] = {
    {2, 4, "A  (Calculate interest on single bond)"},
    {4, 4, "B  (Calculate interest on all bonds)"},
    {6, 4, "ESC  (Quit)"},
};

constexpr ScreenLine bond_entry_lines[] = {
    {2, 2, "Enter Bond Serial Number: "},
    {6, 0, "    ENTER key to exit "},
};
constexpr ScreenLine serial_prompt[] = {{2, 2, "Enter Bond Serial Number: "}};

// The script runner takes a function without arguments, so the test passes the edition through
// this pointer. It must be set before the run starts.
const Edition* run_edition = nullptr;

// title_screen has to come before main_menu because it starts the window system. The run normally
// stops in the middle of a screen, when the keys run out, and that screen is what gets compared.
void run_shell_screens() {
  pc_on_quit([](int) {});  // leave the screen as it was at end of input
  vid_detect();
  open_bond_file(*run_edition);
  title_screen(*run_edition);
  main_menu(*run_edition);
}

// Builds the whole screen from nothing: the blank base, the prompt if it is still there, then the
// single window that should be open, given by row, column, height and width as in
// shell_window_open.
ExpectedScreen expected(const NavCase& c) {
  const Edition& ed = c.edition();
  ExpectedScreen s(c.rows, 80, 0x70);
  if (c.prompt) s.prompt();
  switch (c.shown) {
    case Shown::Title: s.window(3, 20, 21, 40, nullptr, ed.title_lines); break;
    case Shown::Main: s.window(5, 14, 11, 53, " Main ", main_lines); break;
    case Shown::Intro1:
    case Shown::Intro2:
    case Shown::Intro3:
      // Intro1 gives index 0 and Intro3 index 2.
      s.window(4, 14, 17, 49, " Introduction ",
               ed.intro_pages[int(c.shown) - int(Shown::Intro1)]);
      break;
    case Shown::Entry:
    case Shown::EntryNoCursor:
    case Shown::EntryNoCursorNoShadow:
      // The window takes whatever options the previous screen left, so the shadow is missing only
      // after one that set WIN_NO_CURSOR alone.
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

// TearDown runs before the members are destroyed, so close_bond_file is called while the scratch
// folder still exists and is the current one.
class Navigation : public testing::TestWithParam<NavCase> {
 protected:
  ScratchDir scratch;
  void TearDown() override { close_bond_file(); }
};

TEST_P(Navigation, LandsOnScreen) {
  const NavCase& c = GetParam();
  run_edition = &c.edition();
  pc_script_start(pc_config_vga(uint8_t(c.rows)), c.keys);
  pc_script_run(run_shell_screens);
  // With no key left over, the screen is the one the last key led to, not one where the run
  // stopped early.
  EXPECT_EQ(pc_script_keys_left(), 0u);
  expect_screen(expected(c));

  const uint16_t shape = pc_peekw(BDA_SEG, BDA_CURSOR_SHAPE);
  // delete_bond leaves the window options alone, so its cursor stays visible when it is opened
  // from a fresh entry menu; Delete is therefore not in this list.
  const bool hidden = c.shown == Shown::Title || c.shown == Shown::Reports ||
                      c.shown == Shown::BondEntry || c.shown == Shown::Update ||
                      c.shown == Shown::EntryNoCursor ||
                      c.shown == Shown::EntryNoCursorNoShadow;
  EXPECT_EQ((shape & 0x2000) != 0, hidden) << "cursor shape " << shape;
  if (c.shown == Shown::Main) {
    // Just after "ESC (Quit)": row 13, column 54.
    EXPECT_EQ(pc_peekb(BDA_SEG, BDA_CURSOR_POS), 53);
    // The BIOS data area counts from 0 and holds the column before the row, so 53 and 12 mean
    // column 54 and row 13.
    EXPECT_EQ(pc_peekb(BDA_SEG, BDA_CURSOR_POS + 1), 12);
  }
  // 0 stands for "not checked", so a case whose last menu key is an extended one, read as 0,
  // proves nothing about the remembered key.
  if (c.last_key != 0) {
    EXPECT_EQ(menu_last_key(), uint8_t(c.last_key));
  }
}

// Keys read from left to right. In " sxNONE\r " the first space leaves the title, s opens the
// entry menu, x the delete window, NONE and Enter give a serial number that is not found, and the
// last space answers the notice. The prompt is then false because delete_bond clears the base
// screen before it returns. In " i   " the three spaces after i turn all three pages and land on
// the main menu.
const NavCase nav_cases[] = {
    {"title", "", Shown::Title, true},
    {"title_50_rows", "", Shown::Title, true, 0, 50},
    {"main", " ", Shown::Main, true},
    {"main_50_rows", " ", Shown::Main, true, 0, 50},
    {"title_extended_key_read_whole", ext(SCAN_DEL), Shown::Main, true},
    {"main_unlisted_key", " z", Shown::Main, true},
    {"main_enter", " \r", Shown::Main, true},
    {"main_pgup_is_not_I", " " + ext(SCAN_PGUP), Shown::Main, true},
    {"main_del_is_not_S", " " + ext(SCAN_DEL), Shown::Main, true},
    {"main_ins_is_not_R", " " + ext(SCAN_INS), Shown::Main, true},
    {"intro_upper", " I", Shown::Intro1, true},
    {"intro_lower", " i", Shown::Intro1, true},
    {"intro_page2", " i ", Shown::Intro2, true},
    {"intro_letter_turns_page", " ix", Shown::Intro2, true},
    {"intro_page3_after_two_keys", " i  ", Shown::Intro3, true},
    {"intro_done_after_three_keys", " i   ", Shown::Main, true},
    {"intro_extended_turns_one_page", " i" + ext(SCAN_DEL), Shown::Intro2,
     true},
    {"intro_extended_keys_three_pages",
     " i" + ext(SCAN_DOWN) + ext(SCAN_F1) + ext(SCAN_PGDN), Shown::Main, true},
    {"intro_50_rows", " i", Shown::Intro1, true, 0, 50},
    {"intro_page3_50_rows", " i  ", Shown::Intro3, true, 0, 50},
    {"entry_upper", " S", Shown::Entry, true},
    {"entry_lower", " s", Shown::Entry, true},
    {"entry_50_rows", " s", Shown::Entry, true, 0, 50},
    {"entry_b", " sb", Shown::BondEntry, true, 'B'},
    {"entry_B", " sB", Shown::BondEntry, true, 'B'},
    {"entry_x", " sx", Shown::Delete, true, 'X'},
    {"entry_X", " sX", Shown::Delete, true, 'X'},
    {"entry_u", " su", Shown::Update, true, 'U'},
    {"entry_U", " sU", Shown::Update, true, 'U'},
    {"entry_after_bond_entry", " sb\r", Shown::EntryNoCursorNoShadow, true,
     'B'},
    {"entry_after_delete", " sxNONE\r ", Shown::Entry, false, 'X'},
    {"entry_after_update", " suNONE\r ", Shown::EntryNoCursor, false, 'U'},
    {"entry_unlisted", " s7", Shown::Entry, true, '7'},
    {"entry_extended", " s" + ext(SCAN_PGUP), Shown::Entry, true, 0},
    {"entry_several_then_esc", " sb\rxNONE\r uNONE\r z" + esc, Shown::Main,
     false, 27},
    {"entry_esc", " s" + esc, Shown::Main, true, 27},
    {"reports_upper", " R", Shown::Reports, true},
    {"reports_lower", " r", Shown::Reports, true},
    {"reports_50_rows", " r", Shown::Reports, true, 0, 50},
    {"reports_unlisted", " rq", Shown::Main, false, 'Q'},
    {"reports_esc", " r" + esc, Shown::Main, false, 27},
    {"reports_extended", " r" + ext(SCAN_DEL), Shown::Main, false},
    {"reports_cleared_50_rows", " r" + esc, Shown::Main, false, 27, 50},
    {"reports_then_entry", " r" + esc + "s", Shown::Entry, false},
    {"reports_then_intro", " r" + esc + "i", Shown::Intro1, true},
    {"mirtle_title", "", Shown::Title, true, 0, 25, edition_series_ee},
    {"mirtle_intro1", " i", Shown::Intro1, true, 0, 25, edition_series_ee},
    {"mirtle_intro2", " i ", Shown::Intro2, true, 0, 25, edition_series_ee},
    {"mirtle_intro3", " i  ", Shown::Intro3, true, 0, 25, edition_series_ee},
};

// The case name becomes part of the test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shell, Navigation, testing::ValuesIn(nav_cases),
                         [](const testing::TestParamInfo<NavCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
