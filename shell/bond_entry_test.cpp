// Entering bonds: what each key of the three menus stores in either
// edition, the five windows of the dialog where they belong, and that only
// Y on the check screen stores anything.
#include "shell/bond_entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <deque>

#include "edition_ee/edition_series_ee.h"
#include "shell/dialog_testing.h"
#include "shell/expected_screen.h"

namespace {

// The values index the keys and fields arrays in EveryKeyStoresItsText, so they must follow the
// order in which the dialog opens its menus.
enum Menu { FACE, YEAR, MONTH };

// stored is not owned: it points to a literal or to a text kept by year_cases.
struct KeyCase {
  Menu menu;
  std::string key;
  const char* stored;
};

const std::string esc(1, '\x1b');
// An extended key, which no menu lists, so each menu is expected to store its last choice for it.
const std::string del = pc_key_extended(SCAN_DEL);

// The remainder keeps the result to two digits, as the issue year is stored: 1941 and 41 both give
// "41".
std::string two_digits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

// Keys in list order store first, first + 1, ...; the extra cases are keys
// the menus do not list, and lower-case letters.
std::vector<KeyCase> year_cases(const char* keys, int first,
                                std::vector<KeyCase> extra) {
  // A deque does not move its elements on push_back, so the c_str() pointers handed out earlier
  // stay valid. In a vector, growth would move short strings and leave those pointers dangling.
  static std::deque<std::string> texts;  // alive as long as the cases
  // With first 41 and the series E keys, "0" gives "41", "A" at position 10 gives "51" and "$" at
  // position 39 gives "80".
  for (int i = 0; keys[i] != 0; ++i) {
    texts.push_back(two_digits(first + i));
    extra.push_back({YEAR, std::string(1, keys[i]), texts.back().c_str()});
  }
  return extra;
}

// "1" to "9" and A to C are the listed keys, in either case. The other keys, such as "0", "D" and
// Enter, fall to the last choice, "12".
std::vector<KeyCase> month_cases() {
  return {{MONTH, "1", "1"},   {MONTH, "2", "2"},  {MONTH, "3", "3"},
          {MONTH, "4", "4"},   {MONTH, "5", "5"},  {MONTH, "6", "6"},
          {MONTH, "7", "7"},   {MONTH, "8", "8"},  {MONTH, "9", "9"},
          {MONTH, "A", "10"},  {MONTH, "B", "11"}, {MONTH, "C", "12"},
          {MONTH, "a", "10"},  {MONTH, "b", "11"}, {MONTH, "c", "12"},
          {MONTH, "0", "12"},  {MONTH, "D", "12"}, {MONTH, esc, "12"},
          {MONTH, "\r", "12"}, {MONTH, del, "12"}};
}

// The lower-case years check the upper-casing: "x" counts as X, position 33 in the key list, and
// 41 + 33 is 74. Unlisted keys give the last choices, "10000" and "80".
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
  cases = year_cases("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$", 41, cases);
  for (const KeyCase& c : month_cases()) cases.push_back(c);
  return cases;
}

// This list has eight face values, so "9" is unlisted here and falls to "10000". The years start
// at key "1", so "0" is unlisted too and gives "91", the same text as "C".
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

// Starts the dialog past the serial prompt by putting a serial number into the shared record. The
// null argument stands where an update passes the entry it found.
void details_for_a1() {
  std::strcpy(current_bond().serial, "A1");
  bond_details_dialog(nullptr);
}

// Holds functions and not values, so the case list is built when the test runs.
struct EditionCases {
  const Edition& (*edition)();
  std::vector<KeyCase> (*cases)();
};

// GoogleTest finds this by argument type and prints the program name in place of the structure's
// raw bytes.
void PrintTo(const EditionCases& c, std::ostream* os) {
  *os << c.edition().program_name;
}

class MenuKeys : public DialogTest,
                 public testing::WithParamInterface<EditionCases> {
 protected:
  const Edition& edition() const override { return GetParam().edition(); }
};

// The cases share one register. That works because each run ends in N, which must leave the data
// file as it was.
TEST_P(MenuKeys, EveryKeyStoresItsText) {
  for (const KeyCase& c : GetParam().cases()) {
    SCOPED_TRACE("menu " + std::to_string(c.menu) + " key code " +
                 std::to_string(unsigned(uint8_t(c.key.back()))));
    // The case's key in its menu, a listed key in the others; N at the end.
    std::string keys[3] = {"1", "1", "1"};
    // For the case YEAR "x" the script becomes "1", "x", "1", then "N ": the N refuses the record
    // and the space answers the pause after it.
    keys[c.menu] = c.key;
    run(keys[0] + keys[1] + keys[2] + "N ", details_for_a1);
    // No key left over shows that each menu took exactly one key; a menu that asked again would
    // shift the rest of the script.
    EXPECT_EQ(pc_script_keys_left(), 0u);
    // The refused record is still in memory, so the choices can be read there although nothing
    // reached the file.
    const char* fields[3] = {current_bond().face_value,
                             current_bond().issue_year,
                             current_bond().issue_month};
    EXPECT_STREQ(fields[c.menu], c.stored);
    EXPECT_EQ(win_count(), 0);
  }
  EXPECT_EQ(file_size(edition().data_file), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Editions, MenuKeys,
    testing::Values(EditionCases{edition_series_e, series_e_cases},
                    EditionCases{edition_series_ee, series_ee_cases}),
    [](const testing::TestParamInfo<EditionCases>& p) {
      // GoogleTest makes this part of the test's name, so it must be unique and hold just letters,
      // digits or underscores.
      return std::string(p.param.edition().program_name);
    });

// The expected lines are spelled out here and not taken from the edition's description, so a slip
// in the description makes the test fail.
constexpr ScreenLine e_faces[] = {
    {2, 2, "1)  $25           6)  $500"},
    {4, 2, "2)  $50           7)  $1000"},
    {6, 2, "3)  $75           8)  $5000"},
    {8, 2, "4)  $100          9)  $10000"},
    {10, 2, "5)  $200"},
};
// Keys run down the columns, ten to each: "0" to "9", A to J, K to T, then U to Z followed by the
// four signs.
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

// What differs between the editions in the five stacked windows; positions and the month lines are
// the same for both and stand in the test.
struct Stack {
  const Edition& (*edition)();
  std::span<const ScreenLine> face_lines, year_lines;
  int face_height;
  int year_height, year_width;
  int month_width;
  const char* face;  // stored by key 1
  const char* year;
};

void PrintTo(const Stack& s, std::ostream* os) {
  *os << s.edition().program_name;
}

class Windows : public DialogTest, public testing::WithParamInterface<Stack> {
 protected:
  const Edition& edition() const override { return GetParam().edition(); }
};

TEST_P(Windows, FiveStackedAtTheirCells) {
  const Stack& s = GetParam();
  // The script stops at the check screen's question, so input ends with all five windows still
  // open and the whole stack can be compared.
  run("a1\r111", bond_entry);
  EXPECT_EQ(win_count(), 5);

  ExpectedScreen want(25, 80, 0x70);
  // The prompt keeps the serial number as typed, "a1", while the check window below expects the
  // upper-cased "A1".
  const ScreenLine prompt[] = {{2, 2, "Enter Bond Serial Number: a1"},
                               {6, 0, "    ENTER key to exit "}};
  // The windows overlap, so they are added in the order the dialog opens them, with later ones
  // covering earlier ones.
  want.window(5, 19, 11, 45, " Savings Bond Entry ", prompt, false);
  want.window(6, 18, s.face_height, 45, "Select Face Value", s.face_lines,
              false);
  want.window(8, 14, s.year_height, s.year_width, " Select Issue Year ",
              s.year_lines, false);
  const ScreenLine months[] = {
      {2, 2, "1)  January         7)  July"},
      {4, 2, "2)  February        8)  August"},
      {6, 2, "3)  March           9)  September"},
      {8, 2, "4)  April           A)  October"},
      {10, 2, "5)  May             B)  November"},
      {12, 2, "6)  June            C)  December"},
  };
  want.window(10, 12, 15, s.month_width, " Select Issue Month", months, false);
  // The lines made by field_line use these strings for their text, so they must live until the
  // screen has been compared.
  std::string texts[4];
  const ScreenLine check[] = {
      field_line(2, 45, "Serial Number= ", &texts[0], "A1"),
      field_line(4, 45, "Value = ", &texts[1], s.face),
      field_line(6, 45, "Year = ", &texts[2], s.year),
      field_line(8, 45, "Month = ", &texts[3], "1"),
      {11, 0, "Is this record O.K.? (Y or N)"},
  };
  want.window(10, 12, 15, 45, " Check Data", check, false);
  expect_screen(want);
}

// Key "1" picks a different year in each edition: the series E list starts at "0" for 1941, so "1"
// stores "42"; the other list starts at "1" and stores "80".
INSTANTIATE_TEST_SUITE_P(
    Editions, Windows,
    testing::Values(Stack{edition_series_e, e_faces, e_years, 12, 14, 52, 40,
                          "25", "42"},
                    Stack{edition_series_ee, ee_faces, ee_years, 11, 13, 45, 45,
                          "50", "80"}),
    [](const testing::TestParamInfo<Stack>& p) {
      return std::string(p.param.edition().program_name);
    });

using BondEntry = DialogTest;

// An empty serial number ends the entry loop before a record is begun.
TEST_F(BondEntry, EnterAtOnceOpensNoMenu) {
  EXPECT_EQ(run("\r", bond_entry), -1);
  EXPECT_EQ(win_count(), 0);
  EXPECT_EQ(file_size("kopra.dat"), 0);
}

TEST_F(BondEntry, OnlyYStores) {
  // Enter and ESC count as refusals too, so a stray key cannot store a record.
  const std::string refusals[] = {"n", "N", esc, "x", "\r", del};
  for (const std::string& key : refusals) {
    SCOPED_TRACE("key code " + std::to_string(unsigned(uint8_t(key.back()))));
    // No key is given for the pause, so the message is still on the screen when the script ends.
    run("A1\r111" + key, bond_entry);
    EXPECT_EQ(screen_text(23, 22, 25), "Record not added to file!");
    EXPECT_EQ(file_size("kopra.dat"), 0);
    EXPECT_TRUE(index_entries().empty());
  }
  run("A1\r111y", bond_entry);
  EXPECT_EQ(screen_text(23, 24, 21), "Record added to File!");
  // One series E record takes 25 bytes, so this size means exactly one was written.
  EXPECT_EQ(file_size("kopra.dat"), 25);
  expect_index_on_disk("kopra.idx", 1);
}

TEST_F(BondEntry, DataFileThatCannotSeekStoresNothing) {
  // A pipe in the data file's place opens for update but has no end to
  // seek to.
  close_bond_file();
  // The register had to be closed first: an open handle would go on using the removed file and
  // never meet the pipe.
  ASSERT_EQ(std::remove("kopra.dat"), 0);
  ASSERT_EQ(mkfifo("kopra.dat", 0600), 0);
  open_bond_file(edition());
  run("A1\r111y", bond_entry);
  // Centred on the screen's row 15, in the colours of the check screen.
  EXPECT_EQ(screen_text(15, 29, 24), " Seek Error - data file ");
  // The text fills columns 29 to 52 with a blank at either end; columns 30 to 51 are its 22
  // visible characters.
  for (int col = 30; col < 52; ++col) EXPECT_EQ(pc_screen_attr(15, col), 0x1F);
  EXPECT_EQ(screen_text(23, 22, 25), "Record not added to file!");
  // The failed seek must also keep the bond out of the index, or an entry would point to a record
  // that does not exist.
  EXPECT_TRUE(index_entries().empty());
  expect_index_on_disk("kopra.idx", 0);
}

// In each round the space answers the pause after storing, and the last Enter leaves the dialog.
// The records land at offsets 0, 25 and 50.
TEST_F(BondEntry, SerialsInUpperCaseAndCutToTheirField) {
  // Two bonds a visit, the second under the first's serial number.
  run("ab12cd\r123y x12345678901234\r999y ab12CD\r456Y \r", bond_entry);
  EXPECT_EQ(pc_script_keys_left(), 0u);
  // Entries come in key order and, under equal keys, the newest first: AB12CD at 50 stands before
  // the one at 0. The long serial number is cut to 12 characters.
  EXPECT_EQ(
      index_entries(),
      (IndexEntries{{"AB12CD", 50}, {"AB12CD", 0}, {"X12345678901", 25}}));
  EXPECT_EQ(file_size("kopra.dat"), 75);
  std::vector<uint8_t> data = file_bytes("kopra.dat");
  // The serial number is the record's first field and ends in a zero byte, so it can be read as a
  // string from the record's offset.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&data[25])),
            "X12345678901");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&data[50])), "AB12CD");
}

class BondEntryEE : public DialogTest {
 protected:
  const Edition& edition() const override { return edition_series_ee(); }
};

// The 12 characters typed first are cut to 11, one fewer than in series E, and the records start
// at 0, 24 and 48.
TEST_F(BondEntryEE, ThreeBondsOf24BytesAndSerialsOf11) {
  run("x12345678901\r123y b2\r9d1y c3\r8c5y \r", bond_entry);
  EXPECT_EQ(pc_script_keys_left(), 0u);
  EXPECT_EQ(index_entries(),
            (IndexEntries{{"B2", 24}, {"C3", 48}, {"X1234567890", 0}}));
  EXPECT_EQ(file_size("bonds.dat"), 72);
  // Offset 24 is B2, entered with "9", "d" and "1": two unlisted keys that store the last choices,
  // then January. The assertion stops the test if the read fails, as current_bond would then not
  // hold this record.
  ASSERT_EQ(read_bond(24), 1);
  EXPECT_STREQ(current_bond().face_value, "10000");
  EXPECT_STREQ(current_bond().issue_year, "91");
  EXPECT_STREQ(current_bond().issue_month, "1");
}

}  // namespace
