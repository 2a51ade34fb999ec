// The published values of every value file found in a list of folders.
//
// Only files named sbYYYYMM.asc are read (other files, such as the report
// texts kopra.asc and mirtle.asc, are not value files); a folder's files
// are read in name order, the folders in the order given, and a folder
// reached twice is read once. Loading succeeds only when every file parses
// whole and no two files give different values (or one a value, the other
// NO PAY or a blank) for one bond and month; otherwise the set stays empty
// and every fault is reported: each broken file, and each pair of files
// that disagree, naming both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "value_files/value_file.h"
#include "value_files/value_folders.h"
#include "value_files/year_month.h"

struct ValueSetLine {
  ValueLine line;
  int file;  // index into ValueSet::files
};

struct ValueSet {
  std::vector<std::string> files;  // the files read, in the order read
  // One line per series, issue year and redemption month, in that order.
  std::vector<ValueSetLine> lines;
};

// A published value per $25 for one series, redemption month and issue
// month.
struct ValueSlot {
  int32_t cents;     // or VALUE_SLOT_NO_PAY, VALUE_SLOT_BLANK (none)
  const char* file;  // the file that gives it (the set's own text, valid
                     // while the set is unchanged); nullptr for none
  long line;
};

// "sb" four digits of year, two of month 01..12, ".asc".
bool value_file_name_valid(std::string_view name);

bool value_set_load(const std::vector<ValueFolder>& folders, ValueSet* set,
                    std::vector<std::string>* errors);
// The same for files already read, taken in this order.
bool value_set_build(std::vector<ValueFile> files, ValueSet* set,
                     std::vector<std::string>* errors);

ValueSlot value_set_lookup(const ValueSet& set, ValueSeries series,
                           YearMonth redemption, YearMonth issue);
// The earliest redemption month at or after from for which some file gives
// a value in cents for the bond; false when none does.
bool value_set_first_value(const ValueSet& set, ValueSeries series,
                           YearMonth issue, YearMonth from, ValueSlot* slot,
                           YearMonth* month);
