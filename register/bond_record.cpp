#include "register/bond_record.h"

#include <cstring>

#include "platform/cp437.h"

namespace {

struct Field {
  int offset;
  int width;
};

// The four fields of a record of this size, in file order.
void fields_of(int record_size, Field out[4]) {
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
