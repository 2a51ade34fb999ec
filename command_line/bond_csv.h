// The register's bonds as CSV, in the one layout export writes and import
// reads, so that an export imports again unchanged:
//   serial,face_value,issue_date
// face value in whole dollars, issue date YYYY-MM; serial numbers in UTF-8.
#pragma once

#include <string>
#include <vector>

#include "register/bond_record.h"
#include "screens/edition.h"

inline constexpr const char* BOND_CSV_HEADER[] = {"serial", "face_value",
                                                  "issue_date"};

// The three fields of record.
std::vector<std::string> bond_csv_fields(const BondRecord& record);

// What an import may add: the face values the edition sells, and the issue
// years its entry dialog offers.
struct BondCsvRules {
  int serial_max;
  std::vector<std::string> faces;  // "25", "50", ...
  int first_year, last_year;       // four digits
};
BondCsvRules bond_csv_rules(const Edition& edition);

// The bond of one row, as the entry dialog would store it (serial in upper
// case); false with every fault of the row in faults.
bool bond_csv_record(const BondCsvRules& rules,
                     const std::vector<std::string>& fields, BondRecord* record,
                     std::vector<std::string>* faults);
