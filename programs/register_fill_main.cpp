// register_fill: writes a Series E register of N bonds into the current
// folder (kopra.dat and kopra.idx, replaced), with serial numbers and issue
// dates drawn from a fixed seed, for terminal tests that need a register
// large enough for the reports to take a moment. Nothing is synced: a test
// register need not survive a crash.
// Usage: register_fill N
#include <cstdio>
#include <cstdlib>
#include <random>
#include <span>

#include "editions/series_e/edition_series_e.h"
#include "index/index.h"
#include "register/bond_record.h"
#include "screens/entry_description.h"

int main(int argc, char** argv) {
  const long count = argc == 2 ? std::strtol(argv[1], nullptr, 10) : -1;
  if (count < 0) {
    std::fprintf(stderr, "usage: %s N\n", argv[0]);
    return 2;
  }
  const Edition& edition = edition_series_e();
  const RegisterDescription& files = *edition.files;
  const int record_size = files.record_size;
  const std::span<const MenuChoice> faces = edition.entry->face_value.choices;
  std::FILE* data = std::fopen(files.data_file, "wb");
  if (data == nullptr) {
    std::perror(files.data_file);
    return 1;
  }
  IndexFile index{};
  index_create(files.index_file, &index, 1);
  std::mt19937 rng(1991);
  for (long i = 0; i < count; ++i) {
    BondRecord bond{};
    std::snprintf(bond.serial, sizeof bond.serial, "Q%08luE",
                  static_cast<unsigned long>(rng() % 100000000));
    std::snprintf(bond.face_value, sizeof bond.face_value, "%s",
                  faces[rng() % faces.size()].stored);
    std::snprintf(bond.issue_year, sizeof bond.issue_year, "%02u",
                  static_cast<unsigned>(41 + rng() % 40));
    std::snprintf(bond.issue_month, sizeof bond.issue_month, "%u",
                  static_cast<unsigned>(1 + rng() % 12));
    uint8_t bytes[BOND_RECORD_BYTES_MAX];
    bond_record_encode(bond, record_size, bytes);
    IndexEntry entry{};
    std::snprintf(entry.key, sizeof entry.key, "%s", bond.serial);
    entry.record_pos = static_cast<int32_t>(i * record_size);
    if (std::fwrite(bytes, size_t(record_size), 1, data) != 1 ||
        index_insert(&entry, &index) != 1) {
      std::fprintf(stderr, "register_fill: bond %ld not stored\n", i);
      return 1;
    }
  }
  index_close(&index);
  if (std::fclose(data) != 0) {
    std::perror(files.data_file);
    return 1;
  }
  return 0;
}
