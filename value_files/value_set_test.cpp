/*
 * Tests the set of published values from file names through loading to lookup. The loading tests
 * write small files into a fresh ScratchDir, run them through load and compare the files read, the
 * lines kept or the exact messages. The lookup test parses its text in memory and builds the set
 * directly. e_line supplies a common line, and changing its March slot is the usual way to make
 * two files disagree.
 */
#include "value_files/value_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "value_files/value_files_testing.h"

namespace {

// Series E, December 2018, issued 1975: January 1975 worth 133.15.
std::string e_line(const std::string& march = "013315") {
  // A series letter, six digits of redemption month, four of issue year, then twelve slots of six
  // characters from January on. march is the third slot and must also be six characters long, or
  // the slots after it shift.
  return "E2018121975013315013315" + march +
         "013315013315013315013315013315013315013315013315013315\r\n";
}

struct Loaded {
  bool ok;
  ValueSet set;
  std::vector<std::string> errors;
};

// errors starts empty for each load, so a test can compare the whole vector.
Loaded load(const std::vector<ValueFolder>& folders) {
  Loaded l;
  l.ok = value_set_load(folders, &l.set, &l.errors);
  return l;
}

TEST(ValueFileName, OnlyTreasuryNamesAreValueFiles) {
  // The year may be any four digits, even 0000; only the month has a range.
  for (const char* name : {"sb199211.asc", "sb202305.asc", "sb000001.asc"})
    EXPECT_TRUE(value_file_name_valid(name)) << name;
  // Besides the report names these are near misses: months 13 and 00, upper case, a digit too few
  // or too many, a letter among the digits, and extra characters before or after.
  for (const char* name :
       {"kopra.asc", "mirtle.asc", "sb199213.asc", "sb199200.asc",
        "SB199211.ASC", "sb199211.ASC", "sb19921.asc", "sb1992111.asc",
        "sb1992x1.asc", "sb199211.asc~", "xsb199211.asc", "sb199211.txt"})
    EXPECT_FALSE(value_file_name_valid(name)) << name;
}

TEST(ValueSetLoad, ReadsOnlyValueFilesAndEachFolderOnce) {
  ScratchDir dir;
  put_file(dir.dir, "a/sb201812.asc", e_line());
  // If this file or one of the next three were read, it would show up in set.files or as an error.
  put_file(dir.dir, "a/kopra.asc", "a report, not values\r\n");
  put_file(dir.dir, "a/mirtle.asc", "a report, not values\r\n");
  put_file(dir.dir, "a/sb201813.asc", "not a month\r\n");
  put_file(dir.dir, "a/notes.txt", "anything\r\n");
  const std::string a = (dir.dir / "a").string();
  // Three spellings of one folder. It is read once, under the first spelling, which is why the
  // expected path has no dot parts.
  Loaded l = load({{a, true}, {a + "/.", true}, {a + "/../a", false}});
  ASSERT_TRUE(l.ok) << l.errors.front();
  EXPECT_EQ(l.set.files, std::vector<std::string>{a + "/sb201812.asc"});
  EXPECT_EQ(l.set.lines.size(), 1u);
}

// Folders in the order given, files by name within each.
TEST(ValueSetLoad, ReadsFoldersInOrderAndFilesByName) {
  ScratchDir dir;
  // The later month is written first, so the expected order within b has to come from the names.
  // Folder b is given before a, which shows that the folders themselves are not sorted.
  const std::string b1 =
      put_file(dir.dir, "b/sb201906.asc", "N2019061990005000\r\n");
  const std::string b0 = put_file(dir.dir, "b/sb201812.asc", e_line());
  const std::string a0 =
      put_file(dir.dir, "a/sb202001.asc", "N2020011990005000\r\n");
  Loaded l = load(
      {{(dir.dir / "b").string(), true}, {(dir.dir / "a").string(), true}});
  ASSERT_TRUE(l.ok) << l.errors.front();
  EXPECT_EQ(l.set.files, (std::vector<std::string>{b0, b1, a0}));
}

TEST(ValueSetLoad, OnlyFoldersTheUserNamedMustExist) {
  ScratchDir dir;
  const std::string missing = (dir.dir / "nowhere").string();
  // An absent optional folder is a success with an empty set, not an error.
  Loaded optional = load({{missing, false}});
  EXPECT_TRUE(optional.ok);
  EXPECT_TRUE(optional.set.files.empty());
  Loaded named = load({{missing, true}});
  EXPECT_FALSE(named.ok);
  EXPECT_EQ(named.errors,
            std::vector<std::string>{missing + ": no such folder"});
}

// Every broken file is named, and none of the files is used.
TEST(ValueSetLoad, ABrokenFileRefusesTheWholeSet) {
  ScratchDir dir;
  put_file(dir.dir, "sb201806.asc", e_line());
  const std::string bad1 = put_file(dir.dir, "sb201812.asc", "E2018\r\n");
  const std::string bad2 =
      put_file(dir.dir, "sb201906.asc", e_line() + "E20181219750133\r\n");
  Loaded l = load({{dir.dir.string(), true}});
  EXPECT_FALSE(l.ok);
  // Positions are line and column counted from 1. E2018 has five characters, so the month is
  // missed at column 6; series, month and year take eleven, so the January slot starts at column
  // 12.
  EXPECT_EQ(l.errors,
            (std::vector<std::string>{
                bad1 + ":1:6: expected the redemption month, 01 to 12, found "
                       "end of line",
                bad2 + ":2:12: expected six digits, \"NO PAY\" or six blanks "
                       "for January 1975, found '0133', then end of line"}));
  EXPECT_TRUE(l.set.files.empty());
  EXPECT_TRUE(l.set.lines.empty());
}

TEST(ValueSetLoad, TheSameValuesInTwoFilesAgree) {
  ScratchDir dir;
  put_file(dir.dir, "user/sb201812.asc", e_line());
  put_file(dir.dir, "installed/sb201812.asc", e_line());
  Loaded l = load({{(dir.dir / "user").string(), true},
                   {(dir.dir / "installed").string(), false}});
  ASSERT_TRUE(l.ok) << l.errors.front();
  // Both files stay listed even though the one line kept refers to the first of them.
  EXPECT_EQ(l.set.files.size(), 2u);
  EXPECT_EQ(l.set.lines.size(), 1u);
}

// Different values, or a value against NO PAY or a blank, for one bond
// and month: neither file is used, and the message names both.
TEST(ValueSetLoad, FilesThatDisagreeAreAnErrorNamingBoth) {
  const struct {
    const char* march;
    const char* shown;
  } cases[] = {
      {"013316", "133.16"}, {"NO PAY", "NO PAY"}, {"      ", "a blank"}};
  for (const auto& c : cases) {
    ScratchDir dir;
    const std::string a =
        put_file(dir.dir, "a/sb201812.asc", "N2018121990\r\n" + e_line());
    // This name sorts before sb201812.asc, but folder a is given first, so the value from a still
    // leads the message.
    const std::string b = put_file(dir.dir, "b/sb201809.asc", e_line(c.march));
    Loaded l = load(
        {{(dir.dir / "a").string(), true}, {(dir.dir / "b").string(), true}});
    EXPECT_FALSE(l.ok) << c.march;
    EXPECT_EQ(l.errors,
              std::vector<std::string>{
                  "values differ for series E issued 1975-03 in 2018-12: "
                  "133.15 in " +
                  a + " (line 2), " + c.shown + " in " + b + " (line 1)"});
    EXPECT_TRUE(l.set.lines.empty());
  }
}

TEST(ValueSetLoad, OneMessageForEachPairOfFilesThatDisagree) {
  ScratchDir dir;
  // 72 digits fill the twelve slots of six, each read as 1111.11 here and as 2222.22 in the other
  // file.
  const std::string a =
      put_file(dir.dir, "sb201806.asc",
               e_line() + "E2018121974" + std::string(72, '1') + "\r\n");
  const std::string b = put_file(
      dir.dir, "sb201812.asc",
      e_line("013316") + "E2018121974" + std::string(72, '2') + "\r\n");
  Loaded l = load({{dir.dir.string(), true}});
  ASSERT_EQ(l.errors.size(), 1u);
  EXPECT_EQ(l.errors[0],
            "values differ for series E issued 1974-01 in 2018-12: 1111.11 "
            "in " +
                a + " (line 2), 2222.22 in " + b +
                " (line 2); these two files differ in 12 more values");
}

TEST(ValueSetLookup, PublishedValueNoPayOrNone) {
  ValueSet set;
  std::vector<std::string> errors;
  ValueFile f;
  ValueFileError e;
  // For series EE, letter N, 2018-12 stands before 2018-11, so the lookups work only if
  // value_set_build sorts. The first N line stops after three slots, which leaves April 1992
  // blank.
  ASSERT_TRUE(value_file_parse(
      "sb.asc",
      e_line() + "N2018121992001294001289NO PAY\r\nN2018111992001290\r\n", &f,
      &e));
  ASSERT_TRUE(value_set_build({f}, &set, &errors));
  const struct {
    ValueSeries series;
    YearMonth month, issue;
    int32_t cents;
  } cases[] = {
      {VALUE_SERIES_E, {2018, 12}, {1975, 3}, 13315},
      {VALUE_SERIES_EE, {2018, 12}, {1992, 2}, 1289},
      {VALUE_SERIES_EE, {2018, 12}, {1992, 3}, VALUE_SLOT_NO_PAY},
      {VALUE_SERIES_EE, {2018, 12}, {1992, 4}, VALUE_SLOT_BLANK},
      {VALUE_SERIES_EE, {2018, 11}, {1992, 1}, 1290},
      {VALUE_SERIES_EE, {2018, 10}, {1992, 1}, VALUE_SLOT_BLANK},
      {VALUE_SERIES_EE, {2018, 12}, {1975, 3}, VALUE_SLOT_BLANK},
      {VALUE_SERIES_I, {2018, 12}, {1992, 1}, VALUE_SLOT_BLANK},
  };
  // The blanks have four causes: a slot past the end of its line, then a redemption month, an
  // issue year and a series that have no line in the set.
  for (const auto& c : cases) {
    const ValueSlot s = value_set_lookup(set, c.series, c.month, c.issue);
    EXPECT_EQ(s.cents, c.cents) << year_month_text(c.issue);
  }
  const ValueSlot found =
      value_set_lookup(set, VALUE_SERIES_EE, {2018, 11}, {1992, 1});
  EXPECT_STREQ(found.file, "sb.asc");
  // This is the line's number in the text; sorting moved the line ahead of the 2018-12 one without
  // changing it.
  EXPECT_EQ(found.line, 3);
  ValueSlot s;
  YearMonth m;
  // From 2018-01 the search moves on to 2018-11, the first month present; from 2018-12 it must not
  // go back, and finds 1294.
  ASSERT_TRUE(value_set_first_value(set, VALUE_SERIES_EE, {1992, 1}, {2018, 1},
                                    &s, &m));
  EXPECT_EQ(m, (YearMonth{2018, 11}));
  EXPECT_EQ(s.cents, 1290);
  ASSERT_TRUE(value_set_first_value(set, VALUE_SERIES_EE, {1992, 1}, {2018, 12},
                                    &s, &m));
  EXPECT_EQ(s.cents, 1294);
  // March 1992 is blank in the 2018-11 line and NO PAY in the 2018-12 line, so the search runs out
  // of lines.
  EXPECT_FALSE(
      value_set_first_value(set, VALUE_SERIES_EE, {1992, 3}, {2018, 1}, &s, &m))
      << "NO PAY is no value";
}

}  // namespace
