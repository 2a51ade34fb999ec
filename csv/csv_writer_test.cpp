/*
 * Checks the writer against exact bytes, first single fields and then whole records, and after
 * that together with csv_parse, which must give back the rows that were written. The read-back
 * test gathers header and records into one list, because the writer makes no difference between
 * them.
 */
#include "csv/csv_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "csv/csv_reader.h"

namespace {

TEST(CsvWriter, QuotesExactlyWhenAFieldNeedsIt) {
  const struct {
    std::string field, written;
  } cases[] = {
      {"Q123456789A", "Q123456789A"},
      {"", ""},
      {" spaced ", " spaced "},
      {"1991-05", "1991-05"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"lf\n", "\"lf\n\""},
  };
  for (const auto& c : cases) {
    std::string out;
    csv_append_field(&out, c.field);
    EXPECT_EQ(out, c.written) << c.field;
    // Quoting adds at least two characters and an unquoted field is written unchanged, so output
    // that differs from the field means that quotes were needed.
    EXPECT_EQ(csv_needs_quotes(c.field), c.written != c.field) << c.field;
  }
}

TEST(CsvWriter, RecordsEndInCrLf) {
  std::string out;
  csv_append_record(&out, {"serial", "face_value", "issue_date"});
  // An empty field among others stays bare, as in Q1,,1980-06; only the record of a single empty
  // field below is written as "".
  csv_append_record(&out, std::vector<std::string>{"Q1", "", "1980-06"});
  csv_append_record(&out, {""});
  EXPECT_EQ(out, "serial,face_value,issue_date\r\nQ1,,1980-06\r\n\"\"\r\n");
  std::ostringstream s;
  csv_write_record(s, {"a,b", "c"});
  EXPECT_EQ(s.str(), "\"a,b\",c\r\n");
}

// What is written reads back field for field, whatever the fields hold.
TEST(CsvWriter, WhatIsWrittenReadsBackTheSame) {
  // The byte order mark stands in the last row on purpose: as the first field it would open the
  // text, and the reader would pass over it. The zero byte is built by count because a string made
  // from a literal would end at it.
  const std::vector<std::vector<std::string>> rows = {
      {"h1", "h2", "h3"},
      {"", "", ""},
      {"\"", ",", "\r\n"},
      {"\n\n", "\r", "a\"b,c\rd\ne"},
      {" ", "\xef\xbb\xbf", std::string(1, '\0')},
  };
  std::string out;
  for (const auto& r : rows) csv_append_record(&out, r);
  CsvTable t;
  CsvError e;
  ASSERT_TRUE(csv_parse(out, &t, &e)) << e.message;
  std::vector<std::vector<std::string>> back = {t.header.fields};
  for (const CsvRecord& rec : t.records) back.push_back(rec.fields);
  EXPECT_EQ(back, rows);
  // One column, one empty value: still a record, not a blank line.
  std::string single;
  csv_append_record(&single, {"h"});
  csv_append_record(&single, {""});
  ASSERT_TRUE(csv_parse(single, &t, &e)) << e.message;
  ASSERT_EQ(t.records.size(), 1u);
  EXPECT_EQ(t.records[0].fields, std::vector<std::string>{""});
}

}  // namespace
