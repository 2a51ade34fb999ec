// Test support for the register: the two programs' files, the register
// opened as start-up opens it, what the bond index holds, in memory and on
// the disk, and bonds put into current_bond and stored.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "index/index_check.h"
#include "platform/script_host.h"
#include "register/bond_file.h"

// The two record widths the programs keep, under the programs' file names.
constexpr RegisterDescription KOPRA_FILES = {"kopra.dat", "kopra.idx",
                                             "esort.dat", 25, 12};
constexpr RegisterDescription MIRTLE_FILES = {"bonds.dat", "bonds.idx",
                                              "sort.dat", 24, 11};

// open_bond_file as start-up runs it; its fatal ends (index_fatal's too)
// come back as a status, -1 when it returned.
inline int open_register(const RegisterDescription& files) {
  static const RegisterDescription* opening;
  opening = &files;
  pc_script_start(pc_config_vga(), "");
  index_set_fatal_exit([](const char* line) {
    pc_exit_message(line);
    pc_exit(1);
  });
  return pc_script_run([] { open_bond_file(*opening); });
}

using IndexEntries = std::vector<std::pair<std::string, int32_t>>;

// The bond index in key order, as the program sees it.
inline IndexEntries index_entries() {
  IndexEntries out;
  IndexEntry e{};
  index_first(&bond_index());
  while (index_next(&e, &bond_index()) == 1)
    out.emplace_back(e.key, e.record_pos);
  return out;
}

// The index as it is on the disk now: it holds up and has entries keys.
inline void expect_index_on_disk(const char* name, long entries) {
  std::string why;
  IndexShape shape{};
  EXPECT_TRUE(index_check(name, &why, false, &shape)) << why;
  EXPECT_EQ(shape.entries, entries);
}

inline void set_bond(const char* serial, const char* face, const char* year,
                     const char* month) {
  BondRecord& b = current_bond();
  std::strcpy(b.serial, serial);
  std::strcpy(b.face_value, face);
  std::strcpy(b.issue_year, year);
  std::strcpy(b.issue_month, month);
}

inline void add_test_bond(const char* serial, const char* face,
                          const char* year, const char* month) {
  set_bond(serial, face, year, month);
  ASSERT_EQ(add_bond(), 1);
}

// Bonds S0, S1, ... of record_size bytes added while the data file stays
// within limit bytes; how many. Call it inside ASSERT_NO_FATAL_FAILURE.
inline int fill_data_file_to(long limit, int record_size) {
  char serial[16];
  int count = 0;
  while ((count + 1) * record_size <= limit &&
         !testing::Test::HasFatalFailure()) {
    std::snprintf(serial, sizeof serial, "S%d", count++);
    add_test_bond(serial, "25", "41", "1");
  }
  return count;
}
