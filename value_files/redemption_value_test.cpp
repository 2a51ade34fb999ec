/*
 * Checks which source value_redemption picks for a bond and what amount it returns, using small
 * in-memory tables and the published value files. Tables builds an edition's valuation, published
 * loads the file set, and check runs one Case and compares the line that described makes of the
 * result. Since that line holds status, amount, source and source month, a case fails if any of
 * them is wrong, even when the cents are right.
 */
#include "value_files/redemption_value.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "value_files/value_files_testing.h"

namespace {

// The compiled tables of May to October 1991 cut down to the rows the cases
// value, laid out as the editions lay theirs out.
struct TableRow {
  // Two-digit years, as in RedemptionEntry: table_cents subtracts 1900 from the issue year before
  // comparing, so 70 matches 1970.
  int16_t year, month;
  float values[REDEMPTION_TABLE_COUNT];  // tables '1' to '6'
};

// Only the tables, their face and the series letter count for the value.
SeriesValuation valuation_of(const RedemptionTableSet* tables, float face,
                             char series) {
  // The values stand in the order of SeriesValuation's fields, so a field added or moved there
  // must be followed here.
  return {tables, face, 1.0f, 1.0f, 0.0f, false, false, series};
}

// Owns the rows and links them up: set points into rows, and valuation points at set. A copy would
// still point into the original, so the tests pass this type by reference.
struct Tables {
  std::vector<RedemptionEntry> rows;
  RedemptionTableSet set;
  SeriesValuation valuation;
  Tables(char series, float face, std::initializer_list<TableRow> in) {
    // The table loop is the outer one, because redemption_table expects each month's rows
    // together: with three rows per table, October's begin at index 5 x 3 = 15.
    for (int t = 0; t < REDEMPTION_TABLE_COUNT; ++t)
      for (const TableRow& r : in)
        rows.push_back({r.year, r.month, r.values[t]});
    // Taken only after the last push_back, since a growing vector may move its rows.
    set = {rows.data(), static_cast<int>(in.size())};
    valuation = valuation_of(&set, face, series);
  }
};

// Per $25 of face; 1950's row is the derived one the tables hold, which the
// Treasury's files put at 147.06.
const Tables E_TABLES(
    'E', 25.0f,
    {{70, 6, {80.97f, 80.97f, 80.97f, 80.97f, 80.97f, 84.01f}},
     {50, 1, {145.27f, 145.27f, 145.27f, 145.27f, 145.27f, 145.27f}},
     {41, 5, {90.59f, 90.59f, 90.59f, 90.59f, 90.59f, 90.59f}}});
// Per $50 of face; 0.00 in a bond's first six months.
const Tables EE_TABLES(
    'N', 50.0f,
    {{91, 6, {0, 0, 0, 0, 0, 0}},
     {91, 4, {0, 0, 0, 0, 0, 25.52f}},
     {85, 1, {38.90f, 38.90f, 40.36f, 40.36f, 40.36f, 40.36f}}});

const ValueSet& published() {
  // Loaded once, on the first call, and then shared by every test. It lives to the end of the run,
  // which keeps the source_file pointers in the results valid.
  static const ValueSet set = [] {
    ValueSet s;
    std::vector<std::string> errors;
    EXPECT_TRUE(value_set_load({{published_data(), true}}, &s, &errors));
    return s;
  }();
  return set;
}

// A result as one line: status, value, and where the value comes from.
std::string described(const RedemptionValue& r) {
  std::string s = value_status_name(r.status);
  if (r.status == VALUE_EARNING || r.status == VALUE_MATURED) {
    char money[32];
    // Two digits keep the zeros of the cents: 3623600 prints as 36236.00.
    std::snprintf(money, sizeof money, " %lld.%02lld",
                  static_cast<long long>(r.cents / 100),
                  static_cast<long long>(r.cents % 100));
    s += money;
  }
  // The source is written whatever the status, because a not payable answer can also come from a
  // table or a file. A bond issued after the month has no source, so its line ends at the status.
  if (r.source == VALUE_FROM_TABLES) s += ", tables";
  // The file name alone, so that the expected text does not depend on where the data directory is.
  if (r.source == VALUE_FROM_FILE)
    s += ", " + std::filesystem::path(r.source_file).filename().string();
  if (r.source != VALUE_FROM_NONE) s += " " + year_month_text(r.source_month);
  return s;
}

struct Case {
  const char* what;
  int face;
  const char* issue;
  const char* month;
  const char* result;
};

void check(const Tables& t, const Case& c) {
  // The parsed months are dereferenced directly, so a case must give both as valid year-month
  // text.
  const RedemptionValue r =
      value_redemption(published(), t.valuation, c.face,
                       *year_month_parse(c.issue), *year_month_parse(c.month));
  EXPECT_EQ(described(r), c.result) << c.what;
}

// Published figures are per $25 (sbYYYYMM.asc), the tables' per table face.
TEST(ValueRedemption, SeriesE) {
  // The bond of 1950-01 stands at 145.27 in the tables and 147.06 in the files, so its two cases
  // show the precedence. In October 1991 the tables answer first; in January 1992, with no figure
  // for the month itself, the matured bond takes the first file value.
  const Case cases[] = {
      {"1991 tables, 4 x 80.97", 100, "1970-06", "1991-05",
       "earning 323.88, tables 1991-05"},
      {"1991 tables, October's own figure, 4 x 84.01", 100, "1970-06",
       "1991-10", "earning 336.04, tables 1991-10"},
      {"1991 tables, matured in 1981", 25, "1941-05", "1991-05",
       "matured 90.59, tables 1991-05"},
      {"1991 tables, 400 x 90.59", 10000, "1941-05", "1991-10",
       "matured 36236.00, tables 1991-10"},
      {"1991 tables as they are, though the files say 147.06", 25, "1950-01",
       "1991-10", "matured 145.27, tables 1991-10"},
      {"a file, 2 x 50.80", 50, "1980-01", "1992-11",
       "earning 101.60, sb199211.asc 1992-11"},
      {"the month before final maturity, 4 x 130.54", 100, "1975-06", "2005-05",
       "earning 522.16, sb200412.asc 2005-05"},
      {"the month of final maturity (30 years), 4 x 133.15", 100, "1975-06",
       "2005-06", "matured 532.60, sb200506.asc 2005-06"},
      {"matured, in a month no file covers: the final value", 100, "1975-06",
       "2020-01", "matured 532.60, sb200506.asc 2005-06"},
      {"earning, in a month no file covers: no value", 100, "1975-06",
       "1994-01", "no_value"},
      {"matured before the files begin: the files before the tables", 25,
       "1950-01", "1992-01", "matured 147.06, sb199211.asc 1992-11"},
      {"December 1965, 30 years: final in December 1995, 3 x 128.12", 75,
       "1965-12", "1995-12", "matured 384.36, sb199511.asc 1995-12"},
      {"December 1965 a month before, 3 x 124.39", 75, "1965-12", "1995-11",
       "earning 373.17, sb199511.asc 1995-11"},
      {"November 1965, 40 years: still earning, 3 x 120.70", 75, "1965-11",
       "1995-12", "earning 362.10, sb199511.asc 1995-12"},
      {"cashed before it was issued", 25, "1980-06", "1980-05", "not_payable"},
  };
  for (const Case& c : cases) check(E_TABLES, c);
}

TEST(ValueRedemption, SeriesEE) {
  // The divisor depends on the source: the tables are per $50, so a $75 bond is 1.5 x 25.52 =
  // 38.28, while the files are per $25, so a $50 bond is 2 x 51.84 = 103.68. A 0.00 table row is
  // an answer in itself and ends the search before the files. The 2020-01 case reports a source
  // month later than the one asked for, as a matured value no longer changes.
  const Case cases[] = {
      {"1991 tables, per $50", 50, "1985-01", "1991-05",
       "earning 38.90, tables 1991-05"},
      {"1991 tables, 2 x 40.36", 100, "1985-01", "1991-10",
       "earning 80.72, tables 1991-10"},
      {"1991 tables, 1.5 x 25.52", 75, "1991-04", "1991-10",
       "earning 38.28, tables 1991-10"},
      {"1991 tables, in its first six months", 50, "1991-06", "1991-10",
       "not_payable, tables 1991-10"},
      {"issued after the month", 50, "1991-06", "1991-05", "not_payable"},
      {"a file's NO PAY", 50, "1992-07", "1992-11",
       "not_payable, sb199211.asc 1992-11"},
      {"a file, 8 x 35.10", 200, "1980-01", "1992-11",
       "earning 280.80, sb199211.asc 1992-11"},
      {"the month before final maturity, 4 x 56.53", 100, "1986-06", "2016-05",
       "earning 226.12, sb201512.asc 2016-05"},
      {"the month of final maturity, 4 x 57.66", 100, "1986-06", "2016-06",
       "matured 230.64, sb201606.asc 2016-06"},
      {"a month younger: still earning", 100, "1986-07", "2016-06",
       "earning 226.12, sb201606.asc 2016-06"},
      {"earning, in a month no file covers: no value", 50, "1990-01", "2019-06",
       "no_value"},
      {"final maturity in a month no file covers, 2 x 51.84", 50, "1990-01",
       "2020-01", "matured 103.68, sb202305.asc 2023-05"},
      {"after the newest file", 50, "1990-01", "2024-01",
       "matured 103.68, sb202305.asc 2023-05"},
  };
  for (const Case& c : cases) check(EE_TABLES, c);
}

// Without tables the 1991 months are as any month no file covers.
TEST(ValueRedemption, WithoutTables) {
  // Null tables make table_cents return nullopt for every month, so the search goes straight to
  // the files.
  const SeriesValuation none = valuation_of(nullptr, 25.0f, 'E');
  EXPECT_EQ(
      described(value_redemption(published(), none, 100, {1970, 6}, {1991, 5})),
      "no_value");
  // This bond matured in 1981-05, so a later file may stand in for May 1991; the one above runs
  // until 2000-06 and gets no value.
  EXPECT_EQ(
      described(value_redemption(published(), none, 25, {1941, 5}, {1991, 5})),
      "matured 90.59, sb199211.asc 1992-11");
}

// The screens print the single-precision figure with two decimals, which
// rounds an exact half to even: 1.5 x 25.75 = 38.625 shows as 38.62, and
// 1.5 x 25.25 = 37.875 as 37.88.
TEST(ValueRedemption, TableFiguresAreTheCentsTheScreensPrint) {
  // Quarters are exact in binary, so the products are true halves: 3862.5 cents goes to the even
  // 3862 and 3787.5 to the even 3788. Rounding halves up would give 3863 for the first.
  const Tables t('N', 50.0f,
                 {{91, 1, {25.75f, 25.25f, 25.25f, 25.25f, 25.25f, 25.25f}}});
  EXPECT_EQ(value_redemption(published(), t.valuation, 75, {1991, 1}, {1991, 5})
                .cents,
            3862);
  EXPECT_EQ(value_redemption(published(), t.valuation, 75, {1991, 1}, {1991, 6})
                .cents,
            3788);
}

TEST(ValueRedemption, FinalMaturityAndStatusNames) {
  // Final maturity is set before any value is looked up, so this check does not depend on a figure
  // for 2000-01. November 1965 plus 480 months is November 2005.
  const RedemptionValue r = value_redemption(published(), E_TABLES.valuation,
                                             25, {1965, 11}, {2000, 1});
  EXPECT_EQ(r.final_maturity, (YearMonth{2005, 11}));
  EXPECT_STREQ(value_status_name(VALUE_EARNING), "earning");
  EXPECT_STREQ(value_status_name(VALUE_MATURED), "matured");
  EXPECT_STREQ(value_status_name(VALUE_NOT_PAYABLE), "not_payable");
  EXPECT_STREQ(value_status_name(VALUE_NO_VALUE), "no_value");
}

}  // namespace
