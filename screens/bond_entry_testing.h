// The bond entry dialog as either edition shows it: what each key of the
// three menus stores, and the five windows of the dialog where they
// belong. Each edition's tests give their cases and instantiate the tests
// below.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "dialog/expected_screen_testing.h"
#include "platform/key_codes.h"
#include "screens/bond_entry.h"
#include "screens/screens_testing.h"

// The values index the keys and fields arrays in EveryKeyStoresItsText, so their order must stay
// the order in which the dialog opens its menus.
enum Menu { FACE, YEAR, MONTH };

// stored is not owned: it points to a literal or to a text kept by year_cases.
struct KeyCase {
  Menu menu;
  std::string key;
  const char* stored;
};

inline const std::string esc(1, '\x1b');
inline const std::string del = pc_key_extended(SCAN_DEL);

// The remainder keeps two digits: 41 gives "41" and 105 gives "05".
inline std::string two_digits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

// Keys in list order store first, first + 1, ...; the extra cases are keys
// the menus do not list, and lower-case letters.
inline std::vector<KeyCase> year_cases(const char* keys, int first,
                                       std::vector<KeyCase> extra) {
  // A deque leaves its elements in place when it grows, so the c_str pointers already handed out
  // stay valid; a vector could move them.
  static std::deque<std::string> texts;  // alive as long as the cases
  for (int i = 0; keys[i] != 0; ++i) {
    texts.push_back(two_digits(first + i));
    extra.push_back({YEAR, std::string(1, keys[i]), texts.back().c_str()});
  }
  return extra;
}

// Keys the menu does not list (0, D, Esc, Enter, Del) are expected to store "12", the text of the
// last choice, and small letters to act as capitals.
inline std::vector<KeyCase> month_cases() {
  return {{MONTH, "1", "1"},   {MONTH, "2", "2"},  {MONTH, "3", "3"},
          {MONTH, "4", "4"},   {MONTH, "5", "5"},  {MONTH, "6", "6"},
          {MONTH, "7", "7"},   {MONTH, "8", "8"},  {MONTH, "9", "9"},
          {MONTH, "A", "10"},  {MONTH, "B", "11"}, {MONTH, "C", "12"},
          {MONTH, "a", "10"},  {MONTH, "b", "11"}, {MONTH, "c", "12"},
          {MONTH, "0", "12"},  {MONTH, "D", "12"}, {MONTH, esc, "12"},
          {MONTH, "\r", "12"}, {MONTH, del, "12"}};
}

// Puts the serial number straight into current_bond, so the script needs no keys for the prompt;
// the null entry means no bond is replaced.
inline void details_for_a1(const Edition& edition) {
  std::strcpy(current_bond().serial, "A1");
  bond_details_dialog(edition, nullptr);
}

// Held as functions, so the cases, which use the strings esc and del, are built when a test runs
// and not during static initialization.
struct EditionCases {
  const Edition& (*edition)();
  std::vector<KeyCase> (*cases)();
};

// GoogleTest finds this by argument type and names the edition in its messages instead of dumping
// the bytes of the pointers.
inline void PrintTo(const EditionCases& c, std::ostream* os) {
  *os << c.edition().program_name;
}

class MenuKeys : public DialogTest,
                 public testing::WithParamInterface<EditionCases> {
 protected:
  const Edition& edition() const override { return GetParam().edition(); }
};

TEST_P(MenuKeys, EveryKeyStoresItsText) {
  for (const KeyCase& c : GetParam().cases()) {
    SCOPED_TRACE("menu " + std::to_string(c.menu) + " key code " +
                 std::to_string(unsigned(uint8_t(c.key.back()))));
    // The case's key in its menu, a listed key in the others; N at the end.
    std::string keys[3] = {"1", "1", "1"};
    // For the month key A the script becomes "11AN " once the ending is added: face value 1, year
    // 1, month A, N at the check screen, and a space for the closing pause.
    keys[c.menu] = c.key;
    run(keys[0] + keys[1] + keys[2] + "N ", details_for_a1);
    EXPECT_EQ(pc_script_keys_left(), 0u);
    const char* fields[3] = {current_bond().face_value,
                             current_bond().issue_year,
                             current_bond().issue_month};
    // N skips the store but leaves the chosen texts in current_bond, where they can be compared.
    EXPECT_STREQ(fields[c.menu], c.stored);
    EXPECT_EQ(win_count(), 0);
  }
  // N was answered in every case, so no record may have reached the data file.
  EXPECT_EQ(file_size(edition().files->data_file), 0);
}

// The spans do not own their lines; the arrays behind them must outlive the test parameters.
struct Stack {
  const Edition& (*edition)();
  std::span<const ScreenLine> face_lines, year_lines;
  int face_height;
  int year_height, year_width;
  int month_width;
  const char* face;  // stored by key 1
  const char* year;
};

inline void PrintTo(const Stack& s, std::ostream* os) {
  *os << s.edition().program_name;
}

class Windows : public DialogTest, public testing::WithParamInterface<Stack> {
 protected:
  const Edition& edition() const override { return GetParam().edition(); }
};

TEST_P(Windows, FiveStackedAtTheirCells) {
  const Stack& s = GetParam();
  // The keys run out at the Y or N question, which leaves the entry window, the three menus and
  // the check screen open.
  run("a1\r111", bond_entry);
  EXPECT_EQ(win_count(), 5);

  // Windows are added in the order the dialog opens them, since a later one covers those beneath
  // it.
  ExpectedScreen want(25, 80, 0x70);
  const ScreenLine prompt[] = {{2, 2, "Enter Bond Serial Number: a1"},
                               {6, 0, "    ENTER key to exit "}};
  want.window(5, 19, 11, 45, " Savings Bond Entry ", prompt, false);
  want.window(6, 18, s.face_height, 45, "Select Face Value", s.face_lines,
              false);
  want.window(8, 14, s.year_height, s.year_width, " Select Issue Year ",
              s.year_lines, false);
  // Written out again rather than shared with the dialog, so a changed month line there makes this
  // test fail.
  const ScreenLine months[] = {
      {2, 2, "1)  January         7)  July"},
      {4, 2, "2)  February        8)  August"},
      {6, 2, "3)  March           9)  September"},
      {8, 2, "4)  April           A)  October"},
      {10, 2, "5)  May             B)  November"},
      {12, 2, "6)  June            C)  December"},
  };
  want.window(10, 12, 15, s.month_width, " Select Issue Month", months, false);
  std::string texts[4];
  const ScreenLine check[] = {
      field_line(2, 45, "Serial Number= ", &texts[0], "A1"),
      field_line(4, 45, "Value = ", &texts[1], s.face),
      field_line(6, 45, "Year = ", &texts[2], s.year),
      field_line(8, 45, "Month = ", &texts[3], "1"),
      {11, 0, "Is this record O.K.? (Y or N)"},
  };
  // The serial number typed as a1 is expected here as A1, while the prompt still shows it as
  // typed.
  want.window(10, 12, 15, 45, " Check Data", check, false);
  expect_screen(want);
}
