// The Series E edition: the kopra program.
#include "shell/edition.h"
#include "valuation/series_e_report.h"

namespace {

// Rows and columns count inside the frame of the 21 by 40 title window, which leaves 19 rows of 38
// columns; row 19 is the last that fits. Column 0 sends a line to win_print_centered.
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

// From column 4 of the 47 inside the frame a line can hold 44 characters; the longest here, on row
// 13, has 43 and ends in column 46. Row 7 prints nothing, but the edition test expects the entry
// to be there.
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

// Text starts in column 6 here, two further in than on the other pages, so a line can hold 42
// characters. Row 15 is the last one inside the frame.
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

// The spans point at the arrays above without copying them, so those arrays must live as long as
// this description. Designated initialisers must keep the member order of Edition. A page left out
// of intro_pages would be an empty span, and introduction would show a blank page and still wait
// for a key.
constexpr Edition series_e = {
    .program_name = "kopra",
    .printer_file = "kopra.prn",
    .data_file = "kopra.dat",
    .index_file = "kopra.idx",
    .sort_data_file = "esort.dat",
    .sort_index_file = "esort.idx",
    .report_file = "kopra.asc",
    .record_size = 25,
    .serial_max = 12,
    .title_lines = title_lines,
    .intro_pages = {intro_page1, intro_page2, intro_page3},
    .entry = nullptr,  // bond entry menus: with the entry dialog
    .report = &series_e_report,
};

}  // namespace

// Returns the one constant object, so a caller may keep its address for the whole run.
const Edition& edition_series_e() { return series_e; }
