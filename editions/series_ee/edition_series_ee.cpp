// The Series EE edition: the mirtle program.
#include "editions/series_ee/edition_series_ee.h"

#include "editions/series_ee/series_ee_report.h"
#include "screens/entry_description.h"

namespace {

// Each line is a window row, a column and a text, and column 0 centres the text. The edition's
// test lists these rows and fixes some of the texts word for word, so a line moved or added here
// changes that test too.
constexpr ScreenLine title_lines[] = {
    {3, 0, "SERIES EE SAVINGS BOND"},
    {5, 0, "INTEREST CALCULATION"},
    {7, 0, "Version 5.0"},
    {10, 0, "(c) 1991 by the author of MIRTLE"},
    {13, 0, "The author's name and address"},
    {14, 0, "are given in the documentation"},
    {15, 0, "file MIRTLE.DOC"},
    {17, 0, "Not issued by the U.S. Treasury"},
    {19, 0, "Dedicated to U.S. Veterans"},
};

// The version repeats the one in the title window, and October 1991, here and on the second page,
// is the last month the redemption month dialog offers. New tables therefore mean new text in all
// these places.
constexpr ScreenLine intro_page1[] = {
    {2, 0, "Savings Bond Valuation and Analysis"},
    {4, 0, "MIRTLE"},
    {5, 0, "version 5.0"},
    {7, 4, ""},
    {8, 4, "is to maintain a file and determine the "},
    {9, 4, "value of variable rate Series EE Savings"},
    {10, 4, "Bonds.  The data is current through"},
    {11, 4, "October 1991.  The Tables of Redemption"},
    {12, 4, "Values are issued from the Bureau of the"},
    {13, 4, "Public Debt every six months.  As a result,"},
    {14, 4, "I must issue my program every six months."},
};

constexpr ScreenLine intro_page2[] = {
    {2, 0, "Savings Bond Valuation and Analysis"},
    {5, 4, "Each new set of Tables of Redemption Values"},
    {6, 4, "brings a new edition of this program.  To"},
    {7, 4, "value your bonds for the months after"},
    {8, 4, "October 1991, ask the source of your copy"},
    {9, 4, "for the most current version."},
    {10, 4, ""},
    {11, 4, "The documentation file MIRTLE.DOC tells"},
    {12, 4, "more about entering and updating bonds,"},
    {13, 4, "the reports, and the files the program"},
    {14, 4, "keeps in the current directory."},
};

// The body starts in column 6, against 4 on the two pages before. Deeper indents are spaces inside
// the strings, so the column stays 6 for the layout test.
constexpr ScreenLine intro_page3[] = {
    {2, 0, "Savings Bond Valuation and Analysis"},
    {4, 6, "Suggestions for this program are welcome,"},
    {5, 6, "and so are requests for the latest copy."},
    {6, 6, "Send them by electronic or postal mail"},
    {7, 6, "to the contact named in MIRTLE.DOC:"},
    {8, 6, "  Electronic mail:"},
    {9, 6, "    see the contact list in MIRTLE.DOC"},
    {10, 6, "  Contact: the program's maintainer"},
    {11, 6, "  Maker: the author of MIRTLE"},
    {12, 6, "  Postal address: as given in"},
    {13, 6, "  the file MIRTLE.DOC"},
    {15, 6, "All suggestions and orders are welcome."},
};

// This is only the text shown; face_values below decides what a key stores. The two must change
// together, or a key stores a face other than the one printed beside it.
constexpr ScreenLine face_value_lines[] = {
    {2, 2, "1)  $50           5)  $500"},
    {4, 2, "2)  $75           6)  $1000"},
    {6, 2, "3)  $100          7)  $5000"},
    {8, 2, "4)  $200          8)  $10000"},
};

// No $25 in Series EE: key 9 is an unlisted key.
constexpr MenuChoice face_values[] = {
    {'1', "50"},  {'2', "75"},   {'3', "100"},  {'4', "200"},
    {'5', "500"}, {'6', "1000"}, {'7', "5000"}, {'8', "10000"},
};

// The keys run down the columns and go on with A, B and C after 9, so twelve years need one
// keystroke each. The window shows four digits but issue_years stores two: C shows 1991 and stores
// 91.
constexpr ScreenLine issue_year_lines[] = {
    {2, 2, "1)  1980     5)  1984     9)  1988"},
    {4, 2, "2)  1981     6)  1985     A)  1989"},
    {6, 2, "3)  1982     7)  1986     B)  1990"},
    {8, 2, "4)  1983     8)  1987     C)  1991"},
};

// Key 1 is 1980; 0 is unlisted.
constexpr MenuChoice issue_years[] = {
    {'1', "80"}, {'2', "81"}, {'3', "82"}, {'4', "83"},
    {'5', "84"}, {'6', "85"}, {'7', "86"}, {'8', "87"},
    {'9', "88"}, {'A', "89"}, {'B', "90"}, {'C', "91"},
};

// The window tests repeat the numbers 11, 13 and 45, so a change here has to be made there as
// well.
constexpr EntryDescription entry = {
    .face_value = {11, 45, face_value_lines, face_values},
    .issue_year = {13, 45, issue_year_lines, issue_years},
    .month_width = 45,
};

// Records lie 24 bytes apart in bonds.dat, at 0, 24, 48 and so on, so a file written with another
// record size would be read at the wrong offsets. A serial longer than 11 characters is cut to 11.
constexpr RegisterDescription files = {
    .data_file = "bonds.dat",
    .index_file = "bonds.idx",
    .sort_data_file = "sort.dat",
    .record_size = 24,
    .serial_max = 11,
};

// Only the address of series_ee_report is used, which is a constant even though the report is
// defined in another source file, so the edition can be constexpr.
constexpr Edition series_ee = {
    .program_name = "mirtle",
    .printer_file = "mirtle.prn",
    .files = &files,
    .title_lines = title_lines,
    .intro_pages = {intro_page1, intro_page2, intro_page3},
    .entry = &entry,
    .report = &series_ee_report,
};

}  // namespace

// The reference stays valid for the whole run, since it names a constant with static storage.
const Edition& edition_series_ee() { return series_ee; }
