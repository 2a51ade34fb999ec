// The record's own rules: its issue-date key, and which records are as the
// entry dialog makes them.
#include "register/bond_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

namespace {

BondRecord record(const char* serial, const char* face, const char* year,
                  const char* month) {
  BondRecord r{};
  std::snprintf(r.serial, sizeof r.serial, "%s", serial);
  std::snprintf(r.face_value, sizeof r.face_value, "%s", face);
  std::snprintf(r.issue_year, sizeof r.issue_year, "%s", year);
  std::snprintf(r.issue_month, sizeof r.issue_month, "%s", month);
  return r;
}

TEST(BondIssueDateKey, YearThenOneMonthCharacter) {
  const std::pair<const char*, const char*> cases[] = {
      {"7", "657"},  {"10", "65A"}, {"11", "65B"},
      {"12", "65C"}, {"1", "651"},  {"9", "659"},
  };
  for (const auto& [month, want] : cases) {
    char key[4];
    bond_issue_date_key(record("X", "25", "65", month), key);
    EXPECT_STREQ(key, want);
  }
}

TEST(BondRecordWellFormed, AsTheEntryDialogMakesThem) {
  struct Case {
    BondRecord r;
    bool well_formed;
  };
  const Case cases[] = {
      {record("Q1234567E", "25", "41", "5"), true},
      {record("ABCDEFGHIJKL", "10000", "80", "12"), true},
      {record("A", "0", "00", "1"), true},
      {record("", "25", "41", "5"), false},       // no serial
      {record("A\x01", "25", "41", "5"), false},  // a control code
      {record("A", "", "41", "5"), false},
      {record("A", "2x", "41", "5"), false},
      {record("A", "25", "4", "5"), false},
      {record("A", "25", "4a", "5"), false},
      {record("A", "25", "41", "0"), false},
      {record("A", "25", "41", "13"), false},
      {record("A", "25", "41", "05"), false},
      {record("A", "25", "41", ""), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.r.serial) + "/" + c.r.face_value + "/" +
                 c.r.issue_year + "/" + c.r.issue_month);
    EXPECT_EQ(bond_record_well_formed(c.r, 12), c.well_formed);
  }
  // A serial longer than the edition keeps was not made by its dialog.
  EXPECT_FALSE(
      bond_record_well_formed(record("ABCDEFGHIJKL", "50", "91", "1"), 11));
}

// In the index's order: bytes compared unsigned, so the PC's letters above
// 127 come after Z; lower case as upper case; cut to the record's field;
// equal keys in the order given.
TEST(BondSerialOrder, AsTheIndexOrdersTheKeys) {
  const BondRecord records[] = {
      record("\x80X", "25", "41", "1"),         // 0
      record("ZZ", "25", "41", "1"),            // 1
      record("b2", "25", "41", "1"),            // 2
      record("ABCDEFGHIJKL", "25", "41", "1"),  // 3
      record("B2", "25", "41", "1"),            // 4
      record("A", "25", "41", "1"),             // 5
      record("ABCDEFGHIJKM", "25", "41", "1"),  // 6
      record("", "25", "41", "1"),              // 7
  };
  const struct {
    int record_size;
    std::vector<std::pair<const char*, uint32_t>> keys;
  } cases[] = {
      {25,
       {{"", 7},
        {"A", 5},
        {"ABCDEFGHIJKL", 3},
        {"ABCDEFGHIJKM", 6},
        {"B2", 2},
        {"B2", 4},
        {"ZZ", 1},
        {"\x80X", 0}}},
      {24,
       {{"", 7},
        {"A", 5},
        {"ABCDEFGHIJK", 3},
        {"ABCDEFGHIJK", 6},
        {"B2", 2},
        {"B2", 4},
        {"ZZ", 1},
        {"\x80X", 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record_size);
    const std::vector<BondSerialKey> keys =
        bond_serial_order(records, std::size(records), c.record_size);
    ASSERT_EQ(keys.size(), c.keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      EXPECT_STREQ(keys[i].key, c.keys[i].first) << i;
      EXPECT_EQ(keys[i].number, c.keys[i].second) << i;
    }
  }
}

}  // namespace
