// BondRecord: one bond as four text fields, each a string ended by a zero
// byte inside its field.
//
// On disk a record is the four fields one after another, no gaps, no
// header, no line ends:
//   serial       record_size - 12 bytes (13 in Series E, 12 in Series EE)
//   face_value   6 bytes   "25" .. "10000", whole dollars
//   issue_year   3 bytes   year - 1900, two digits
//   issue_month  3 bytes   "1" .. "12"
// Bytes after a field's zero byte mean nothing; they are written as zeros,
// and readers stop at the zero byte, so files that hold old bytes there read
// alike. A record is encoded and decoded field by field, never copied as a
// struct.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int BOND_SERIAL_BYTES_MAX = 13;  // widest serial field (Series E)
constexpr int BOND_FACE_BYTES = 6;
constexpr int BOND_YEAR_BYTES = 3;
constexpr int BOND_MONTH_BYTES = 3;
constexpr int BOND_RECORD_BYTES_MAX = BOND_SERIAL_BYTES_MAX + BOND_FACE_BYTES +
                                      BOND_YEAR_BYTES + BOND_MONTH_BYTES;

struct BondRecord {
  char serial[BOND_SERIAL_BYTES_MAX];
  char face_value[BOND_FACE_BYTES];
  char issue_year[BOND_YEAR_BYTES];
  char issue_month[BOND_MONTH_BYTES];
};

// Width of the serial field for a record of record_size bytes (24 or 25).
constexpr int bond_serial_bytes(int record_size) {
  return record_size - (BOND_FACE_BYTES + BOND_YEAR_BYTES + BOND_MONTH_BYTES);
}

// Serial numbers are kept and looked up in upper case: a to z become A to Z,
// nothing else changes.
void serial_upper_case(char* serial);
// The key of record in the bond index: its serial, at most the serial field
// of a record_size record holds, in upper case; key has room for
// BOND_SERIAL_BYTES_MAX bytes, and its bytes after the zero byte are zero.
void bond_serial_key(const BondRecord& record, int record_size, char* key);
// The keys of count records (fewer than 2^32) in the order of the bond
// index (bytes compared unsigned), each with the record's number (0 to
// count - 1); records with equal keys keep the order they are given in.
struct BondSerialKey {
  char key[BOND_SERIAL_BYTES_MAX];  // as bond_serial_key makes it
  uint32_t number;
};
std::vector<BondSerialKey> bond_serial_order(const BondRecord* records,
                                             size_t count, int record_size);

// The issue-date key of the sort index: the two-digit year, then the month
// as one character ('1'..'9', 'A', 'B', 'C'), then a zero byte; so keys in
// order are bonds oldest first.
void bond_issue_date_key(const BondRecord& record, char key[4]);

// A record as the entry dialog makes it: a serial number of 1 to
// serial_max characters, none of them a control code; a face value of 1
// to 5 digits; a two-digit year; a month "1" to "12".
bool bond_record_well_formed(const BondRecord& record, int serial_max);

// Writes the record_size bytes of record to out; every byte after a field's
// zero byte is zero.
void bond_record_encode(const BondRecord& record, int record_size,
                        uint8_t* out);
// Reads record_size bytes. A field that holds no zero byte (a damaged file)
// is cut at its last byte, so every field of the result is a string.
void bond_record_decode(const uint8_t* in, int record_size, BondRecord* record);
