// What the register takes from an edition: the names of its files and the
// width of its records. The program entry hands one to open_bond_file, and
// the register answers for those files from then until it is closed.
#pragma once

#include <cstdint>

struct RegisterDescription {
  const char* data_file;       // bond data file
  const char* index_file;      // bond index
  const char* sort_data_file;  // copy of the register for the all-bonds report
  uint8_t record_size;         // bytes per BondRecord (24 or 25)
  uint8_t serial_max;          // characters kept of a serial number
};
