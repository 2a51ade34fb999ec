/*
 * Checks the reader from both sides: texts it must accept, compared as rows and starting lines,
 * and texts it must refuse, compared by code and exact message. parse_ok flattens a table with the
 * header first, so that one list of rows covers header and records alike. The stream tests drive
 * csv_read with a good buffer and with one that throws midway. The last test calls csv_next
 * directly, where no width is checked.
 */
#include "csv/csv_reader.h"

#include <gtest/gtest.h>

#include <ios>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

struct Read {
  Rows rows;  // the header first
  std::vector<long> lines;
};

// Uses EXPECT_TRUE because the ASSERT macros need a function that returns void. A refused text
// leaves an empty table, so the result is then one empty header row and the caller's comparison
// fails too, naming its case.
Read parse_ok(const std::string& text) {
  CsvTable t;
  CsvError e;
  Read r;
  EXPECT_TRUE(csv_parse(text, &t, &e)) << e.message;
  r.rows.push_back(t.header.fields);
  r.lines.push_back(t.header.line);
  for (const CsvRecord& rec : t.records) {
    r.rows.push_back(rec.fields);
    r.lines.push_back(rec.line);
  }
  return r;
}

// In the case of one empty field, the line holding "" and the wholly empty line after it both read
// as a record of one empty field, so two records are expected under the one-column header.
TEST(CsvParse, ReadsFieldsAsRfc4180HasThem) {
  const struct {
    const char* what;
    std::string text;
    Rows rows;
  } cases[] = {
      {"plain, CR LF", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"LF", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
      {"no final line end", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"header alone",
       "serial,face_value,issue_date\r\n",
       {{"serial", "face_value", "issue_date"}}},
      {"empty fields", "a,b,c\r\n,,\r\n", {{"a", "b", "c"}, {"", "", ""}}},
      {"quoted comma and quote",
       "a,b\r\n\"x,y\",\"say \"\"hi\"\"\"\r\n",
       {{"a", "b"}, {"x,y", "say \"hi\""}}},
      {"quoted line breaks kept",
       "a\r\n\"one\r\ntwo\nthree\"\r\n",
       {{"a"}, {"one\r\ntwo\nthree"}}},
      {"quoted empty", "a,b\r\n\"\",x\r\n", {{"a", "b"}, {"", "x"}}},
      {"one empty field", "a\r\n\"\"\r\n\r\n", {{"a"}, {""}, {""}}},
      {"spaces belong to the field",
       "a,b\r\n 1 , 2\r\n",
       {{"a", "b"}, {" 1 ", " 2"}}},
      {"byte order mark",
       "\xEF\xBB\xBF"
       "a,b\r\n1,2\r\n",
       {{"a", "b"}, {"1", "2"}}},
      {"bytes as they are",
       "a\r\n\xc3\xa9\t\x01\r\n",
       {{"a"}, {"\xc3\xa9\t\x01"}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_ok(c.text).rows, c.rows) << c.what;
}

// A record is counted by the line it starts on; line breaks inside quotes
// move the next record's line on.
TEST(CsvParse, RecordsCarryTheLineTheyStartOn) {
  const Read r = parse_ok(
      "serial,note\r\nA1,\"two\r\nlines\"\r\nA2,x\nA3,\"\n\n\"\r\nA4,y");
  EXPECT_EQ(r.lines, (std::vector<long>{1, 2, 4, 5, 8}));
}

TEST(CsvParse, BrokenTextsNameTheLineAndWhatWasExpected) {
  const struct {
    const char* what;
    std::string text;
    CsvErrorCode code;
    const char* message;
  } cases[] = {
      {"empty", "", CSV_NO_HEADER,
       "line 1: expected a header line, found an empty text"},
      {"a byte order mark alone", "\xEF\xBB\xBF", CSV_NO_HEADER,
       "line 1: expected a header line, found an empty text"},
      {"quote inside a field", "a,b\r\n1,2\"3\r\n", CSV_QUOTE_IN_FIELD,
       "line 2, field 2: expected a quoted field (\"...\", each quote in it "
       "doubled), found a quote inside an unquoted field"},
      {"text after the closing quote", "a,b\r\n\"1\"x,2\r\n", CSV_AFTER_QUOTE,
       "line 2, field 1: expected a comma or the end of the line after the "
       "closing quote, found 'x'"},
      {"a lone carriage return after the closing quote", "a\r\n\"1\"\r2\r\n",
       CSV_AFTER_QUOTE,
       "line 2, field 1: expected a comma or the end of the line after the "
       "closing quote, found a carriage return"},
      {"quote never closed, counted from the record's line",
       "a,b\r\n1,\"open\r\n2,3\r\n", CSV_UNCLOSED_QUOTE,
       "line 2, field 2: expected the closing quote of the field, found the "
       "end of the text"},
      {"a lone carriage return", "a,b\r\n1,2\r3,4\r\n", CSV_BARE_CR,
       "line 2, field 2: expected a line feed after the carriage return, "
       "found '3'"},
      {"a carriage return last", "a,b\r\n1,2\r", CSV_BARE_CR,
       "line 2, field 2: expected a line feed after the carriage return, "
       "found the end of the text"},
      {"too few fields", "a,b,c\r\n1,2,3\r\n4,5\r\n", CSV_FIELD_COUNT,
       "line 3: expected 3 fields as in the header, found 2"},
      {"too many fields", "a\r\n1,2\r\n", CSV_FIELD_COUNT,
       "line 2: expected 1 field as in the header, found 2"},
      {"an empty line", "a,b\r\n1,2\r\n\r\n3,4\r\n", CSV_FIELD_COUNT,
       "line 3: expected 2 fields as in the header, found 1"},
      {"after a record over two lines", "a,b\r\n\"1\r\n\",2\r\n3\r\n",
       CSV_FIELD_COUNT, "line 4: expected 2 fields as in the header, found 1"},
      {"in the header", "a,\"b\"c\r\n", CSV_AFTER_QUOTE,
       "line 1, field 2: expected a comma or the end of the line after the "
       "closing quote, found 'c'"},
  };
  for (const auto& c : cases) {
    CsvTable t;
    CsvError e;
    EXPECT_FALSE(csv_parse(c.text, &t, &e)) << c.what;
    EXPECT_EQ(e.message, c.message) << c.what;
    EXPECT_EQ(e.code, c.code) << c.what;
    // Records stored before the fault must go as well: with too few fields, 1,2,3 has already been
    // added when 4,5 is refused.
    EXPECT_TRUE(t.records.empty() && t.header.fields.empty()) << c.what;
  }
}

TEST(CsvRead, ReadsAStreamWhole) {
  std::istringstream in("serial,face_value\r\nQ1,25\r\n");
  CsvTable t;
  CsvError e;
  ASSERT_TRUE(csv_read(in, &t, &e)) << e.message;
  // ASSERT stops the test here, since the next line indexes the first record.
  ASSERT_EQ(t.records.size(), 1u);
  EXPECT_EQ(t.records[0].fields, (std::vector<std::string>{"Q1", "25"}));
}

// A stream buffer that gives some text, then fails as a broken disk does.
struct FailingBuffer : std::streambuf {
  char text[16] = "serial\r\nQ1\r\n";
  bool given = false;
  // The first call hands out the text and the second throws. The read in csv_read asks for far
  // more than these bytes, so it comes back here for more and meets the exception, which
  // istream::read turns into the bad bit without passing it on.
  int_type underflow() override {
    if (given) throw std::ios_base::failure("read error");
    given = true;
    // 12 is the text without its closing zero: 6 for serial, 2 for Q1 and 2 for each of the two
    // line ends.
    setg(text, text, text + 12);
    return traits_type::to_int_type(text[0]);
  }
};

// The bytes given before the failure would make a whole table by themselves, a header and one
// record, so nothing in the text itself shows that it was cut off. Only the state of the stream
// tells.
TEST(CsvRead, AStreamThatFailsIsAnErrorNotAShortText) {
  FailingBuffer buffer;
  std::istream in(&buffer);
  CsvTable t;
  CsvError e;
  EXPECT_FALSE(csv_read(in, &t, &e));
  EXPECT_EQ(e.code, CSV_READ_FAILED);
  EXPECT_EQ(e.message, "line 1: expected a text to read, found a read error");
  EXPECT_TRUE(t.records.empty());
}

TEST(CsvNext, GivesRecordsOneAtATimeWhateverTheirWidth) {
  CsvReader r = csv_reader("a,b\n1\n2,3,4");
  CsvRecord rec;
  CsvError e;
  std::vector<size_t> widths;
  while (csv_next(&r, &rec, &e) == CSV_RECORD)
    widths.push_back(rec.fields.size());
  EXPECT_EQ(widths, (std::vector<size_t>{2, 1, 3}));
  // The loop would stop on an error as well as at the end. Asking once more shows that the text
  // was used up, and that a finished reader keeps answering CSV_END.
  EXPECT_EQ(csv_next(&r, &rec, &e), CSV_END);
}

}  // namespace
