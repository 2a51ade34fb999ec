// The Series E edition: the kopra program.
#include "editions/series_e/edition_series_e.h"

#include "editions/series_e/series_e_report.h"
#include "screens/entry_description.h"

namespace {

// Every line has col 0 and is centred. The edition's test repeats rows 3, 5, 7 and 19 word for
// word and lists all the rows in use, so a change here may need one there.
constexpr ScreenLine title_lines[] = {
    {3, 0, "SERIES E SAVINGS BOND"},
    {5, 0, "INTEREST CALCULATION"},
    {7, 0, "Version 3.0"},
    {10, 0, "(c) 1991 by the author of KOPRA"},
    {13, 0, "The author's name and address"},
    {14, 0, "are given in the documentation"},
    {15, 0, "file KOPRA.DOC"},
    {17, 0, "Not issued by the U.S. Treasury"},
    {19, 0, "Dedicated to U.S. Veterans"},
};

// The edition's test holds a copy of each line of this page, down to the trailing blank in row 8.
// The month in row 11 comes again in row 8 of intro_page2, so the two change together.
constexpr ScreenLine intro_page1[] = {
    {2, 0, "Savings Bond Valuation and Analysis"},
    {4, 0, "KOPRA"},
    {5, 0, "version 3.0"},
    {7, 4, ""},
    {8, 4, "is to maintain a file and determine the "},
    {9, 4, "value of variable rate Series E Savings"},
    {10, 4, "Bonds.  The data is current through"},
    {11, 4, "October 1991.  The Tables of Redemption"},
    {12, 4, "Values are issued from the Bureau of the"},
    {13, 4, "Public Debt every six months.  As a result,"},
    {14, 4, "I must issue my program every six months."},
};

// Only the heading is compared word for word. The other lines may be reworded as long as they stay
// at column 4, on the rows the layout test lists, and fit the window.
constexpr ScreenLine intro_page2[] = {
    {2, 0, "Savings Bond Valuation and Analysis"},
    {5, 4, "Each new set of Tables of Redemption Values"},
    {6, 4, "brings a new edition of this program.  To"},
    {7, 4, "value your bonds for the months after"},
    {8, 4, "October 1991, ask the source of your copy"},
    {9, 4, "for the most current version."},
    {10, 4, ""},
    {11, 4, "The documentation file KOPRA.DOC tells"},
    {12, 4, "more about entering and updating bonds,"},
    {13, 4, "the reports, and the files the program"},
    {14, 4, "keeps in the current directory."},
};

// The deeper indents are blanks inside the text, because the layout test expects every line below
// the heading at column 6.
constexpr ScreenLine intro_page3[] = {
    {2, 0, "Savings Bond Valuation and Analysis"},
    {4, 6, "Suggestions for this program are welcome,"},
    {5, 6, "and so are requests for the latest copy."},
    {6, 6, "Send them by electronic or postal mail"},
    {7, 6, "to the contact named in KOPRA.DOC:"},
    {8, 6, "  Electronic mail:"},
    {9, 6, "    see the contact list in KOPRA.DOC"},
    {11, 6, "  Postal mail:"},
    {12, 6, "    see the contact list in KOPRA.DOC"},
    {13, 6, "    (please name the program version)"},
    {15, 6, "All suggestions and orders are welcome."},
};

// Each string holds both columns of its row: keys 1 to 5 run down the left, 6 to 9 down the right.
// This is only the picture; the value behind a key is in face_values, so the two must agree.
constexpr ScreenLine face_value_lines[] = {
    {2, 2, "1)  $25           6)  $500"},
    {4, 2, "2)  $50           7)  $1000"},
    {6, 2, "3)  $75           8)  $5000"},
    {8, 2, "4)  $100          9)  $10000"},
    {10, 2, "5)  $200"},
};

// The bond entry tests expect a key that is not listed, such as 0 or Escape, to store 10000, which
// is the last entry here.
constexpr MenuChoice face_values[] = {
    {'1', "25"},  {'2', "50"},   {'3', "75"},   {'4', "100"},   {'5', "200"},
    {'6', "500"}, {'7', "1000"}, {'8', "5000"}, {'9', "10000"},
};

// Ten years to a column, read downwards from row 2. For 1967, 26 years after 1941, that gives the
// third column (26 / 10 = 2, from 0) and row 2 + 6 = 8, beside key Q.
constexpr ScreenLine issue_year_lines[] = {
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

// Key 0 is 1941, Z is 1976, $ is 1980.
constexpr MenuChoice issue_years[] = {
    {'0', "41"}, {'1', "42"}, {'2', "43"}, {'3', "44"}, {'4', "45"},
    {'5', "46"}, {'6', "47"}, {'7', "48"}, {'8', "49"}, {'9', "50"},
    {'A', "51"}, {'B', "52"}, {'C', "53"}, {'D', "54"}, {'E', "55"},
    {'F', "56"}, {'G', "57"}, {'H', "58"}, {'I', "59"}, {'J', "60"},
    {'K', "61"}, {'L', "62"}, {'M', "63"}, {'N', "64"}, {'O', "65"},
    {'P', "66"}, {'Q', "67"}, {'R', "68"}, {'S', "69"}, {'T', "70"},
    {'U', "71"}, {'V', "72"}, {'W', "73"}, {'X', "74"}, {'Y', "75"},
    {'Z', "76"}, {'!', "77"}, {'@', "78"}, {'#', "79"}, {'$', "80"},
};

// Ties each menu's text to the table for its keys. The bond entry test's Windows case repeats 12,
// 14, 52 and 40, so they change together.
constexpr EntryDescription entry = {
    .face_value = {12, 45, face_value_lines, face_values},
    .issue_year = {14, 52, issue_year_lines, issue_years},
    .month_width = 40,
};

// Records have a fixed width, so bond n, counted from 0, starts at byte n * 25 of the data file:
// the third at 50. Another width would no longer match files already written. serial_max leaves
// out the zero byte: X12345678901 fills all 12 characters and its zero takes a 13th byte.
constexpr RegisterDescription files = {
    .data_file = "kopra.dat",
    .index_file = "kopra.idx",
    .sort_data_file = "esort.dat",
    .record_size = 25,
    .serial_max = 12,
};

// Designated initializers have to follow the order in which Edition declares its members. The
// order of intro_pages matters too, as the edition's test addresses the pages by index, 0 for
// intro_page1.
constexpr Edition series_e = {
    .program_name = "kopra",
    .printer_file = "kopra.prn",
    .files = &files,
    .title_lines = title_lines,
    .intro_pages = {intro_page1, intro_page2, intro_page3},
    .entry = &entry,
    .report = &series_e_report,
};

}  // namespace

// A reference to the one constant object, which lasts for the whole run, as do the tables it
// points to.
const Edition& edition_series_e() { return series_e; }
