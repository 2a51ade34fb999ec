/*
 * Tests the value file parser on text in memory and on files on disk. Two sample lines, FULL with
 * all twelve slots and EE ending after eleven, are joined or damaged to make the inputs. The parse
 * tests pass strings under the name sb.asc; the read tests work in a ScratchDir of their own and
 * expect its path in the messages. Refusals are largely compared by their exact message, so
 * rewording an error in the parser means changing the texts here.
 */
#include "value_files/value_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "value_files/value_files_testing.h"

namespace {

// A whole line: Series E, November 1992, issued 1980.
const std::string FULL =
    "E1992111980005080005080005080005080005132004946005080005080005080005080"
    "005080005080";
// Series EE issued 1992: five months payable, six not yet, December not
// issued yet (the line ends early).
const std::string EE =
    "N1992111992001294001289001285001280001276NO PAYNO PAYNO PAYNO PAYNO PAY"
    "NO PAY";

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a refusal
// the caller gets a file without lines, so tests assert the line count before they index into it.
ValueFile parsed(const std::string& text) {
  ValueFile f;
  ValueFileError e;
  EXPECT_TRUE(value_file_parse("sb.asc", text, &f, &e)) << e.message;
  return f;
}

TEST(ValueFileParse, ReadsEveryField) {
  const ValueFile f = parsed(FULL + "\r\n" + EE + "\r\n");
  ASSERT_EQ(f.lines.size(), 2u);
  const ValueLine& e = f.lines[0];
  EXPECT_EQ(e.series, VALUE_SERIES_E);
  EXPECT_EQ(e.redemption, (YearMonth{1992, 11}));
  EXPECT_EQ(e.issue_year, 1980);
  EXPECT_EQ(e.slots[0], 5080);
  EXPECT_EQ(e.slots[4], 5132);
  EXPECT_EQ(e.slots[5], 4946);
  EXPECT_EQ(e.line, 1);
  const ValueLine& n = f.lines[1];
  EXPECT_EQ(n.series, VALUE_SERIES_EE);
  EXPECT_EQ(n.slots[4], 1276);
  EXPECT_EQ(n.slots[5], VALUE_SLOT_NO_PAY);
  EXPECT_EQ(n.slots[10], VALUE_SLOT_NO_PAY);
  // EE has 11 + 11 * 6 = 77 characters, so it stops exactly where slot 11 would start and that
  // slot is filled in as blank.
  EXPECT_EQ(n.slots[11], VALUE_SLOT_BLANK);
  EXPECT_EQ(n.line, 2);
}

TEST(ValueFileParse, LinesEndingEarlyLeaveTheRestBlank) {
  // The second line stops right after the issue year, before slot 0. In the third, six spaces fill
  // January, February holds 009059 and the other ten slots are left out.
  const ValueFile f = parsed("N1993011993NO PAY\r\nS1992111980\r\n" +
                             std::string("E1992111941      009059\r\n"));
  ASSERT_EQ(f.lines.size(), 3u);
  EXPECT_EQ(f.lines[0].slots[0], VALUE_SLOT_NO_PAY);
  EXPECT_EQ(f.lines[1].slots[0], VALUE_SLOT_BLANK);
  EXPECT_EQ(f.lines[2].slots[0], VALUE_SLOT_BLANK);
  EXPECT_EQ(f.lines[2].slots[1], 9059);
  for (int i = 2; i < VALUE_SLOTS; ++i)
    EXPECT_EQ(f.lines[2].slots[i], VALUE_SLOT_BLANK) << i;
}

TEST(ValueFileParse, LineEndsMayBeCrLfOrLfOrMissingAtTheEnd) {
  // The third text mixes both line ends and the fourth has no final one. Each line's end is
  // handled by itself, so the records and line numbers come out alike.
  for (const std::string& text :
       {FULL + "\r\n" + EE + "\r\n", FULL + "\n" + EE + "\n",
        FULL + "\r\n" + EE + "\n", FULL + "\n" + EE}) {
    const ValueFile f = parsed(text);
    ASSERT_EQ(f.lines.size(), 2u);
    EXPECT_EQ(f.lines[1].slots[0], 1294);
    EXPECT_EQ(f.lines[1].line, 2);
  }
}

struct Broken {
  const char* what;
  std::string text;
  ValueFileErrorCode code;
  const char* message;
};

// Each fault the file can have, with the message that names it.
TEST(ValueFileParse, BrokenLinesAreRefusedWithTheirPlaceAndWhatWasExpected) {
  // Places follow from the layout: offset 23 is 11 + 2 * 6, hence March and column 24; offset 47
  // is 11 + 6 * 6, hence July and column 48. FULL cut to 80 characters keeps three of December's
  // six, which start at offset 77. The NUL among the control bytes is added as its own
  // std::string, since inside a literal it would end the text there.
  const Broken cases[] = {
      {"empty file", "", VALUE_FILE_SERIES,
       "sb.asc:1:1: expected a series letter E, N, S or I, found end of file"},
      {"empty line", FULL + "\r\n\r\n" + EE, VALUE_FILE_SERIES,
       "sb.asc:2:1: expected a series letter E, N, S or I, found end of line"},
      {"unknown series", "X" + FULL.substr(1), VALUE_FILE_SERIES,
       "sb.asc:1:1: expected a series letter E, N, S or I, found 'X'"},
      {"series in lower case", "e" + FULL.substr(1), VALUE_FILE_SERIES,
       "sb.asc:1:1: expected a series letter E, N, S or I, found 'e'"},
      {"redemption year", "E19x2" + FULL.substr(5), VALUE_FILE_REDEMPTION_YEAR,
       "sb.asc:1:2: expected the redemption year, four digits, found '19x2'"},
      {"line ends in the year", EE + "\nE199", VALUE_FILE_REDEMPTION_YEAR,
       "sb.asc:2:2: expected the redemption year, four digits, found '199', "
       "then end of file"},
      {"month 13", "E199213" + FULL.substr(7), VALUE_FILE_REDEMPTION_MONTH,
       "sb.asc:1:6: expected the redemption month, 01 to 12, found '13'"},
      {"month 00", "E199200" + FULL.substr(7), VALUE_FILE_REDEMPTION_MONTH,
       "sb.asc:1:6: expected the redemption month, 01 to 12, found '00'"},
      {"issue year", "E19921119 0" + FULL.substr(11), VALUE_FILE_ISSUE_YEAR,
       "sb.asc:1:8: expected the issue year, four digits, found '19 0'"},
      {"issued after the month", "E1992111993" + FULL.substr(11),
       VALUE_FILE_ISSUE_AFTER_REDEMPTION,
       "sb.asc:1:8: expected an issue year no later than the redemption year "
       "1992, found '1993'"},
      {"slot", FULL.substr(0, 23) + "0050 0" + FULL.substr(29), VALUE_FILE_SLOT,
       "sb.asc:1:24: expected six digits, \"NO PAY\" or six blanks for March "
       "1980, found '0050 0'"},
      {"slot cut short", FULL.substr(0, 80) + "\r\n", VALUE_FILE_SLOT,
       "sb.asc:1:78: expected six digits, \"NO PAY\" or six blanks for "
       "December 1980, found '005', then end of line"},
      {"NO PAY in lower case", EE.substr(0, 47) + "no pay" + EE.substr(53),
       VALUE_FILE_SLOT,
       "sb.asc:1:48: expected six digits, \"NO PAY\" or six blanks for July "
       "1992, found 'no pay'"},
      {"control bytes", "E1992111980\t\xff" + std::string(1, '\0') + "abc",
       VALUE_FILE_SLOT,
       "sb.asc:1:12: expected six digits, \"NO PAY\" or six blanks for "
       "January 1980, found '\\t\\xff\\x00abc'"},
      {"past column 83", FULL + " \r\n", VALUE_FILE_LINE_END,
       "sb.asc:1:84: expected the end of the line after twelve values, found "
       "' ', then end of line"},
      {"carriage return inside", FULL.substr(0, 30) + "\r" + FULL.substr(31),
       VALUE_FILE_LINE_FEED,
       "sb.asc:1:31: expected a line feed after the carriage return, found "
       "'5'"},
      {"carriage return last", FULL + "\r", VALUE_FILE_LINE_FEED,
       "sb.asc:1:84: expected a line feed after the carriage return, found "
       "end of file"},
      {"a line twice", FULL + "\r\n" + EE + "\r\n" + FULL + "\r\n",
       VALUE_FILE_REPEATED_LINE,
       "sb.asc:3:1: expected one line for E 1992-11 issue year 1980, found a "
       "second one (the first is line 1)"},
  };
  for (const Broken& c : cases) {
    ValueFile f;
    ValueFileError e;
    EXPECT_FALSE(value_file_parse("sb.asc", c.text, &f, &e)) << c.what;
    EXPECT_EQ(e.message, c.message) << c.what;
    EXPECT_EQ(e.code, c.code) << c.what;
    EXPECT_TRUE(f.lines.empty()) << c.what << ": a refused file is not used";
  }
}

// A fault in the middle refuses the lines before it too.
TEST(ValueFileParse, AFileIsReadWholeOrNotAtAll) {
  ValueFile f;
  ValueFileError e;
  // A line already in the caller's ValueFile must go too, not just those parsed in this call.
  f.lines.push_back({});
  EXPECT_FALSE(value_file_parse(
      "sb.asc", FULL + "\r\n" + EE + "\r\nE\r\n" + FULL + "\r\n", &f, &e));
  EXPECT_TRUE(f.lines.empty());
  EXPECT_EQ(e.line, 3);
  EXPECT_EQ(e.column, 2);
}

TEST(ValueFileRead, NamesTheFileItRefuses) {
  ScratchDir dir;
  const std::string path =
      put_file(dir.dir, "sb199211.asc", FULL + "\r\nN\r\n");
  ValueFile f;
  ValueFileError e;
  EXPECT_FALSE(value_file_read(path, &f, &e));
  EXPECT_EQ(e.message, path +
                           ":2:2: expected the redemption year, four "
                           "digits, found end of line");
  // The name is set before anything is read, and a refusal clears only the lines.
  EXPECT_EQ(f.name, path);
}

TEST(ValueFileRead, AMissingOrUnreadableFileIsAnError) {
  ScratchDir dir;
  ValueFile f;
  ValueFileError e;
  const std::string missing = (dir.dir / "sb199211.asc").string();
  EXPECT_FALSE(value_file_read(missing, &f, &e));
  EXPECT_EQ(e.code, VALUE_FILE_UNREADABLE);
  EXPECT_EQ(e.message, missing + ": cannot read: No such file or directory");
  // On Linux a directory opens for reading and fails at the first fread, so this takes the ferror
  // path, while the missing file above fails in fopen.
  EXPECT_FALSE(value_file_read(dir.dir.string(), &f, &e));
  EXPECT_EQ(e.message, dir.dir.string() + ": cannot read: Is a directory");
}

TEST(ValueFileRead, RefusesAFileFarLargerThanAnyPublished) {
  ScratchDir dir;
  std::string text;
  while (text.size() <= VALUE_FILE_MAX_BYTES) text += FULL + "\r\n";
  const std::string path = put_file(dir.dir, "sb199211.asc", text);
  ValueFile f;
  ValueFileError e;
  EXPECT_FALSE(value_file_read(path, &f, &e));
  EXPECT_EQ(e.code, VALUE_FILE_TOO_LARGE);
  // rfind from position 0 can match only at the front, which makes this a prefix test; the byte
  // count that follows is not compared.
  EXPECT_EQ(e.message.rfind(path + ": expected a value file of at most "
                                   "4194304 bytes, found ",
                            0),
            0u)
      << e.message;
  EXPECT_TRUE(f.lines.empty());
}

}  // namespace
