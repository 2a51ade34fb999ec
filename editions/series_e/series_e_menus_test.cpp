// Where each key sequence lands in kopra, screen-exact.
#include <gtest/gtest.h>

#include <vector>

#include "editions/series_e/edition_series_e.h"
#include "screens/menus_testing.h"

namespace {

// The leading blank in most sequences is the key that leaves the title screen. An extended key is
// two codes, and the second can equal a letter: PgUp ends in the code of I, Del in that of S, Ins
// in that of R. Read as two keys, Del on the title would go on to the entry menu instead of
// stopping at the main menu.
std::vector<NavCase> cases() {
  // The introduction has three pages and one key turns each, so three keys after i end in the main
  // menu. Where a letter follows the expected screen, it is in upper case for either case typed:
  // sb and sB both give 'B'.
  std::vector<NavCase> all = {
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
       " i" + ext(SCAN_DOWN) + ext(SCAN_F1) + ext(SCAN_PGDN), Shown::Main,
       true},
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
  };
  // Set here once for the whole table, by reference so that the elements themselves change. The
  // function is stored, not the result of calling it.
  for (NavCase& c : all) c.edition = edition_series_e;
  return all;
}

// Each test takes its name from the printed case. The test library wants these names unique and
// made of letters, digits and underscores, so a new case must keep to that; entry_b and entry_B
// count as different.
INSTANTIATE_TEST_SUITE_P(Kopra, Navigation, testing::ValuesIn(cases()),
                         testing::PrintToStringParamName());

}  // namespace
