// Benchmark of the bond files: records of 25 bytes appended through the
// buffer (as the sort pass fills the sort data file), read back in file
// order and at random positions (as the reports read through an index), and
// the register's confirmed changes one by one, each made durable before the
// next: add_bond, then a delete (remove_bond) of every other bond and an
// update (replace_bond) of the rest.
// System calls are the read and write calls the kernel counted
// (/proc/self/io: syscr + syscw).
//
//   bond_file_bench [records] [stores]   default: 1000000 1000
//   TMPDIR chooses where the files go (default /tmp).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "bench/io_syscalls.h"
#include "editions/series_e/edition_series_e.h"
#include "register/bond_file.h"
#include "register/record_file.h"

namespace {

constexpr size_t RECORD = 25;

struct Clock {
  std::chrono::steady_clock::time_point start =
      std::chrono::steady_clock::now();
  long calls = io_syscalls();
  void report(const char* what, long count) const {
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count();
    std::printf("%-28s %9ld  %8.3f s  %8.0f ns each  %9ld syscalls\n", what,
                count, s, s * 1e9 / double(count), io_syscalls() - calls);
  }
};

[[noreturn]] void die(const char* what) {
  std::fprintf(stderr, "bond_file_bench: %s failed\n", what);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  const long records = argc > 1 ? std::atol(argv[1]) : 1000000;
  const long stores = argc > 2 ? std::atol(argv[2]) : 1000;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp ? tmp : "/tmp") + "/bond-bench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) die("mkdtemp");
  std::filesystem::current_path(pattern);

  RecordFile f;
  if (!record_file_open(&f, "records.dat", RECORD_FILE_CREATE)) die("create");
  uint8_t record[RECORD] = {};
  {
    Clock c;
    for (long i = 0; i < records; ++i) {
      std::snprintf(reinterpret_cast<char*>(record), 13, "S%ld", i % 100000000);
      if (!record_file_append_later(&f, record, RECORD)) die("append");
    }
    if (!record_file_flush(&f)) die("flush");
    c.report("append (buffered)", records);
  }
  {
    Clock c;
    for (long i = 0; i < records; ++i)
      if (!record_file_read(&f, int64_t(i) * RECORD, record, RECORD))
        die("read");
    c.report("read in file order", records);
  }
  {
    std::mt19937 rng(1);
    Clock c;
    for (long i = 0; i < records; ++i) {
      const int64_t at = int64_t(rng() % uint32_t(records)) * int64_t(RECORD);
      if (!record_file_read(&f, at, record, RECORD)) die("read");
    }
    c.report("read at random", records);
  }
  record_file_close(&f);

  open_bond_file(*edition_series_e().files);
  {
    Clock c;
    for (long i = 0; i < stores; ++i) {
      BondRecord& b = current_bond();
      std::snprintf(b.serial, sizeof b.serial, "Q%ld", i % 100000000);
      std::strcpy(b.face_value, "100");
      std::strcpy(b.issue_year, "65");
      std::strcpy(b.issue_month, "7");
      if (add_bond() != 1) die("add_bond");
    }
    c.report("add_bond (written through)", stores);
  }
  {
    Clock c;
    for (long i = 0; i < stores; i += 2) {
      IndexEntry e{};
      std::snprintf(e.key, sizeof e.key, "Q%ld", i % 100000000);
      if (index_find(&e, &bond_index()) != 1 || remove_bond(e) != 1)
        die("remove_bond");
    }
    c.report("remove_bond (written through)", (stores + 1) / 2);
  }
  {
    Clock c;
    for (long i = 1; i < stores; i += 2) {
      IndexEntry e{};
      std::snprintf(e.key, sizeof e.key, "Q%ld", i % 100000000);
      if (index_find(&e, &bond_index()) != 1) die("find");
      std::strcpy(current_bond().serial, e.key);
      std::strcpy(current_bond().face_value, "500");
      if (replace_bond(e) != 1) die("replace_bond");
    }
    c.report("replace_bond (written through)", stores / 2);
  }
  close_bond_file();

  std::filesystem::current_path("/");
  std::filesystem::remove_all(pattern);
  return 0;
}
