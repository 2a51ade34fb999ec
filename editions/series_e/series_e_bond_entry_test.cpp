// Entering Series E bonds: what each key of the three menus stores, the
// five windows of the dialog where they belong, and that only Y on the
// check screen stores anything.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "editions/series_e/edition_series_e.h"
#include "screens/bond_entry_testing.h"

namespace {

// The rows written out by hand cover the keys a menu does not show. Such a key gives the last
// entry, 10000 for the face or 80 for the year, while a lower-case letter counts as its capital,
// so x gives 74.
std::vector<KeyCase> series_e_cases() {
  std::vector<KeyCase> cases = {
      {FACE, "1", "25"},    {FACE, "2", "50"},    {FACE, "3", "75"},
      {FACE, "4", "100"},   {FACE, "5", "200"},   {FACE, "6", "500"},
      {FACE, "7", "1000"},  {FACE, "8", "5000"},  {FACE, "9", "10000"},
      {FACE, "0", "10000"}, {FACE, esc, "10000"}, {FACE, "a", "10000"},
      {FACE, del, "10000"}, {YEAR, "x", "74"},    {YEAR, "a", "51"},
      {YEAR, "z", "76"},    {YEAR, "%", "80"},    {YEAR, esc, "80"},
      {YEAR, "\r", "80"},   {YEAR, del, "80"},    {YEAR, "^", "80"},
  };
  // The keys stand in year order from 41: A, at index 10, must give 51 and $, at index 39, must
  // give 80.
  cases = year_cases("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$", 41, cases);
  for (const KeyCase& c : month_cases()) cases.push_back(c);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Kopra, MenuKeys,
                         testing::Values(EditionCases{edition_series_e,
                                                      series_e_cases}));

// A second copy of the menu text, since comparing the edition's array with itself would not notice
// a changed line.
constexpr ScreenLine e_faces[] = {
    {2, 2, "1)  $25           6)  $500"},
    {4, 2, "2)  $50           7)  $1000"},
    {6, 2, "3)  $75           8)  $5000"},
    {8, 2, "4)  $100          9)  $10000"},
    {10, 2, "5)  $200"},
};
constexpr ScreenLine e_years[] = {
    {2, 2, "0)  1941     A)  1951     K)  1961     U)  1971 "},
    {3, 2, "1)  1942     B)  1952     L)  1962     V)  1972 "},
    {4, 2, "2)  1943     C)  1953     M)  1963     W)  1973 "},
    {5, 2, "3)  1944     D)  1954     N)  1964     X)  1974 "},
    {6, 2, "4)  1945     E)  1955     O)  1965     Y)  1975 "},
    {7, 2, "5)  1946     F)  1956     P)  1966     Z)  1976 "},
    {8, 2, "6)  1947     G)  1957     Q)  1967     !)  1977 "},
    {9, 2, "7)  1948     H)  1958     R)  1968     @)  1978 "},
    {10, 2, "8)  1949     I)  1959     S)  1969     #)  1979 "},
    {11, 2, "9)  1950     J)  1960     T)  1970     $)  1980 "},
};
// The closing 25 and 42 are what key 1 gives in the face menu and in the year menu.
INSTANTIATE_TEST_SUITE_P(Kopra, Windows,
                         testing::Values(Stack{edition_series_e, e_faces,
                                               e_years, 12, 14, 52, 40, "25",
                                               "42"}));

class BondEntry : public DialogTest {
 protected:
  const Edition& edition() const override { return edition_series_e(); }
};

// An empty serial number ends the entry before the face menu. Size 0 means that the data file
// exists but holds no record; a file that is not there gives -1.
TEST_F(BondEntry, EnterAtOnceOpensNoMenu) {
  EXPECT_EQ(run("\r", bond_entry), -1);
  EXPECT_EQ(win_count(), 0);
  EXPECT_EQ(file_size("kopra.dat"), 0);
}

TEST_F(BondEntry, OnlyYStores) {
  const std::string refusals[] = {"n", "N", esc, "x", "\r", del};
  for (const std::string& key : refusals) {
    SCOPED_TRACE("key code " + std::to_string(unsigned(uint8_t(key.back()))));
    // A1 and Enter give the serial number, the three 1s answer the face, year and month menus, and
    // key is the answer on the check screen.
    run("A1\r111" + key, bond_entry);
    EXPECT_EQ(screen_text(23, 22, 25), "Record not added to file!");
    EXPECT_EQ(file_size("kopra.dat"), 0);
    EXPECT_TRUE(index_entries().empty());
  }
  // The refusals left the file empty, so one stored bond makes it exactly one record of 25 bytes
  // long.
  run("A1\r111y", bond_entry);
  EXPECT_EQ(screen_text(23, 24, 21), "Record added to File!");
  EXPECT_EQ(file_size("kopra.dat"), 25);
  expect_index_on_disk("kopra.idx", 1);
}

TEST_F(BondEntry, DataFileThatCannotSeekStoresNothing) {
  // A pipe in the data file's place opens for update but has no end to
  // seek to.
  close_bond_file();
  // The file has to be closed before this, or the register would keep its handle on the removed
  // file and never meet the pipe, which is opened only by the open_bond_file call below.
  ASSERT_EQ(std::remove("kopra.dat"), 0);
  ASSERT_EQ(mkfifo("kopra.dat", 0600), 0);
  open_bond_file(*edition().files);
  run("A1\r111y", bond_entry);
  // Centred on the screen's row 15, in the colours of the check screen.
  EXPECT_EQ(screen_text(15, 29, 24), " Seek Error - data file ");
  // The notice fills columns 29 to 52; the loop leaves out the blank at each end.
  for (int col = 30; col < 52; ++col) EXPECT_EQ(pc_screen_attr(15, col), 0x1F);
  EXPECT_EQ(screen_text(23, 22, 25), "Record not added to file!");
  EXPECT_TRUE(index_entries().empty());
  expect_index_on_disk("kopra.idx", 0);
}

TEST_F(BondEntry, SerialsInUpperCaseAndCutToTheirField) {
  // Two bonds a visit, the second under the first's serial number.
  run("ab12cd\r123y x12345678901234\r999y ab12CD\r456Y \r", bond_entry);
  EXPECT_EQ(pc_script_keys_left(), 0u);
  // The numbers are byte offsets in the data file, 25 apart in the order of entry. The index goes
  // by serial number instead, and of two equal ones the bond added later, at 50, comes first.
  EXPECT_EQ(
      index_entries(),
      (IndexEntries{{"AB12CD", 50}, {"AB12CD", 0}, {"X12345678901", 25}}));
  EXPECT_EQ(file_size("kopra.dat"), 75);
  std::vector<uint8_t> data = file_bytes("kopra.dat");
  // Reading stops at the first zero byte, so this also shows that one follows the twelfth
  // character and that the typed 234 was dropped.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&data[25])),
            "X12345678901");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&data[50])), "AB12CD");
}

}  // namespace
