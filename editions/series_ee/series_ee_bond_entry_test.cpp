// Entering Series EE bonds: what each key of the three menus stores, the
// five windows of the dialog, and records of 24 bytes.
#include <gtest/gtest.h>

#include "editions/series_ee/edition_series_ee.h"
#include "screens/bond_entry_testing.h"

namespace {

// An unlisted key takes the last choice of its menu: 9, 0, Esc and Del store 10000 as the face,
// and 0, D, Esc and Del store 91 as the year. Letters work in either case.
std::vector<KeyCase> series_ee_cases() {
  std::vector<KeyCase> cases = {
      {FACE, "1", "50"},    {FACE, "2", "75"},    {FACE, "3", "100"},
      {FACE, "4", "200"},   {FACE, "5", "500"},   {FACE, "6", "1000"},
      {FACE, "7", "5000"},  {FACE, "8", "10000"}, {FACE, "9", "10000"},
      {FACE, "0", "10000"}, {FACE, esc, "10000"}, {FACE, del, "10000"},
      {YEAR, "a", "89"},    {YEAR, "c", "91"},    {YEAR, "0", "91"},
      {YEAR, "D", "91"},    {YEAR, "d", "91"},    {YEAR, esc, "91"},
      {YEAR, del, "91"},
  };
  cases = year_cases("123456789ABC", 80, cases);
  for (const KeyCase& c : month_cases()) cases.push_back(c);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Mirtle, MenuKeys,
                         testing::Values(EditionCases{edition_series_ee,
                                                      series_ee_cases}));

// A second copy of the edition's menu text, so a change made in only one of the two places fails
// the window test.
constexpr ScreenLine ee_faces[] = {
    {2, 2, "1)  $50           5)  $500"},
    {4, 2, "2)  $75           6)  $1000"},
    {6, 2, "3)  $100          7)  $5000"},
    {8, 2, "4)  $200          8)  $10000"},
};
constexpr ScreenLine ee_years[] = {
    {2, 2, "1)  1980     5)  1984     9)  1988"},
    {4, 2, "2)  1981     6)  1985     A)  1989"},
    {6, 2, "3)  1982     7)  1986     B)  1990"},
    {8, 2, "4)  1983     8)  1987     C)  1991"},
};

// The numbers are those of the edition's entry description, and "50" and "80" are what key 1
// stores in the face and year menus.
INSTANTIATE_TEST_SUITE_P(Mirtle, Windows,
                         testing::Values(Stack{edition_series_ee, ee_faces,
                                               ee_years, 11, 13, 45, 45, "50",
                                               "80"}));

class BondEntryEE : public DialogTest {
 protected:
  const Edition& edition() const override { return edition_series_ee(); }
};

TEST_F(BondEntryEE, ThreeBondsOf24BytesAndSerialsOf11) {
  // Each bond is a serial with Enter, then a key each for face, year and month, then y and a
  // space. The first serial has twelve characters and loses its last.
  run("x12345678901\r123y b2\r9d1y c3\r8c5y \r", bond_entry);
  EXPECT_EQ(pc_script_keys_left(), 0u);
  // The index is in serial order with letters in capitals, while the offsets keep the order of
  // entry: X1234567890 was typed first and lies at 0.
  EXPECT_EQ(index_entries(),
            (IndexEntries{{"B2", 24}, {"C3", 48}, {"X1234567890", 0}}));
  EXPECT_EQ(file_size("bonds.dat"), 72);
  // Offset 24 is B2, typed with 9 and d. Neither is listed, so it holds the last choices, 10000
  // and 91.
  ASSERT_EQ(read_bond(24), 1);
  EXPECT_STREQ(current_bond().face_value, "10000");
  EXPECT_STREQ(current_bond().issue_year, "91");
  EXPECT_STREQ(current_bond().issue_month, "1");
}

}  // namespace
