/*
 * Converts a bond between four text fields in memory and the fixed-width bytes of a file record,
 * derives its serial and issue-date keys, and checks its text. The record size passed in changes
 * only the serial's width. Encoding and decoding take their offsets from one field table, so they
 * agree on the layout. Ordering many bonds builds each key with the single-record key function, so
 * both give the same bytes. Nothing is kept between calls.
 */
#include "register/bond_record.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"

namespace {

struct Field {
  int offset;
  int width;
};

// The four fields of a record of this size, in file order.
void fields_of(int record_size, Field out[4]) {
  // A 25-byte record has its fields at 0, 13, 19 and 22; a 24-byte one at 0, 12, 18 and 21.
  const int serial = bond_serial_bytes(record_size);
  out[0] = {0, serial};
  out[1] = {serial, BOND_FACE_BYTES};
  out[2] = {serial + BOND_FACE_BYTES, BOND_YEAR_BYTES};
  out[3] = {serial + BOND_FACE_BYTES + BOND_YEAR_BYTES, BOND_MONTH_BYTES};
}

}  // namespace

void serial_upper_case(char* serial) {
  for (; *serial != 0; ++serial) *serial = cp437_upper(*serial);
}

void bond_serial_key(const BondRecord& record, int record_size, char* key) {
  std::memset(key, 0, BOND_SERIAL_BYTES_MAX);
  // Stopping one short of the field leaves a zero from the memset as terminator: at 24 bytes
  // "ABCDEFGHIJKL" becomes "ABCDEFGHIJK".
  std::strncpy(key, record.serial, size_t(bond_serial_bytes(record_size) - 1));
  serial_upper_case(key);
}

std::vector<BondSerialKey> bond_serial_order(const BondRecord* records,
                                             size_t count, int record_size) {
  // A key is at most 12 characters and its zero byte. Its characters as a
  // big-endian number, zero-filled, compare as its bytes do; with the
  // record's number below them, two words a record sort without a call
  // per comparison, equal keys in the order given.
  constexpr int KEY_CHARS = BOND_SERIAL_BYTES_MAX - 1;
  // Eight characters fill one word and four the upper half of the other; a longer key would leave
  // no room for the number.
  static_assert(KEY_CHARS == 12);
  struct Sortable {
    uint64_t high;  // characters 0 to 7
    uint64_t low;   // characters 8 to 11, then the number
  };
  std::vector<Sortable> sorted(count);
  for (size_t i = 0; i < count; ++i) {
    char key[BOND_SERIAL_BYTES_MAX];
    bond_serial_key(records[i], record_size, key);
    uint64_t high = 0, low = 0;
    // Without the cast, a character above 127 could sign-extend and set all the bits above it.
    for (int b = 0; b < 8; ++b) high = high << 8 | uint8_t(key[b]);
    for (int b = 8; b < KEY_CHARS; ++b) low = low << 8 | uint8_t(key[b]);
    // "B2" as records 2 and 4 gives equal high words and low words 2 and 4, so record 2 comes
    // first.
    sorted[i] = {high, low << 32 | i};
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const Sortable& a, const Sortable& b) {
              // The number makes every low word different, so no two elements tie and an unstable
              // sort is enough.
              return a.high != b.high ? a.high < b.high : a.low < b.low;
            });
  std::vector<BondSerialKey> keys(count);
  for (size_t i = 0; i < count; ++i) {
    const Sortable& s = sorted[i];
    BondSerialKey& k = keys[i];
    for (int b = 0; b < 8; ++b) k.key[b] = char(s.high >> (8 * (7 - b)));
    for (int b = 8; b < KEY_CHARS; ++b)
      k.key[b] = char(s.low >> (8 * (11 - b) + 32));
    k.key[KEY_CHARS] = 0;
    k.number = uint32_t(s.low);
  }
  return keys;
}

void bond_record_encode(const BondRecord& record, int record_size,
                        uint8_t* out) {
  Field fields[4];
  fields_of(record_size, fields);
  const char* texts[4] = {record.serial, record.face_value, record.issue_year,
                          record.issue_month};
  std::memset(out, 0, size_t(record_size));
  for (int i = 0; i < 4; ++i) {
    // The text stops at its zero byte, or one byte short of the field so
    // that the zero byte always fits.
    size_t len = strnlen(texts[i], size_t(fields[i].width - 1));
    std::memcpy(out + fields[i].offset, texts[i], len);
  }
}

void bond_record_decode(const uint8_t* in, int record_size,
                        BondRecord* record) {
  Field fields[4];
  fields_of(record_size, fields);
  char* texts[4] = {record->serial, record->face_value, record->issue_year,
                    record->issue_month};
  std::memset(record, 0, sizeof *record);
  for (int i = 0; i < 4; ++i) {
    size_t len = strnlen(reinterpret_cast<const char*>(in + fields[i].offset),
                         size_t(fields[i].width - 1));
    std::memcpy(texts[i], in + fields[i].offset, len);
  }
}

void bond_issue_date_key(const BondRecord& record, char key[4]) {
  const char* month = record.issue_month;
  char month_char = month[0];
  // "10" becomes 'A', which sorts after '9'; "1" has a zero byte second, fails the range test and
  // stays '1'.
  if (month[0] == '1' && month[1] >= '0' && month[1] <= '2')
    month_char = static_cast<char>('A' + (month[1] - '0'));
  key[0] = cp437_upper(record.issue_year[0]);
  key[1] = cp437_upper(record.issue_year[1]);
  key[2] = cp437_upper(month_char);
  key[3] = 0;
}

namespace {

bool digits(const char* text, size_t least, size_t most) {
  const size_t n = std::strlen(text);
  if (n < least || n > most) return false;
  for (size_t i = 0; i < n; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

bool bond_record_well_formed(const BondRecord& record, int serial_max) {
  const size_t serial = std::strlen(record.serial);
  if (serial == 0 || serial > size_t(serial_max)) return false;
  // Where char is signed, letters above 127 would be negative and count as control codes without
  // the cast.
  for (size_t i = 0; i < serial; ++i)
    if (static_cast<uint8_t>(record.serial[i]) < 0x20) return false;
  if (!digits(record.face_value, 1, BOND_FACE_BYTES - 1)) return false;
  if (!digits(record.issue_year, 2, 2)) return false;
  if (!digits(record.issue_month, 1, 2)) return false;
  const int month = std::atoi(record.issue_month);
  // "05" passes the digit and range tests, so the leading zero is refused here; its date key would
  // otherwise hold '0' as the month.
  return month >= 1 && month <= 12 && record.issue_month[0] != '0';
}
