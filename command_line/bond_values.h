// The bonds of the register valued for one month, as report and value show
// them: the value by the rules of redemption_value.h, the purchase price of
// the edition's series, the interest (value less price) and the status.
// Money is counted in whole cents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command_line/cli_command.h"
#include "register/bond_record.h"
#include "value_files/redemption_value.h"
#include "value_files/value_set.h"

struct BondValue {
  std::string serial;  // UTF-8
  int face;
  YearMonth issue;
  RedemptionValue value;
  int64_t price_cents;
  bool has_value() const {
    return value.status == VALUE_EARNING || value.status == VALUE_MATURED;
  }
  int64_t interest_cents() const { return value.cents - price_cents; }
};

// The month of the command's --month (YYYY-MM, or now: the local clock's);
// false, said, when it is neither.
bool cli_month(const CliCommand& c, YearMonth* month);
// The value files of the search folders; false, with every fault said,
// when one cannot be read or two disagree.
bool cli_value_set(const CliCommand& c, ValueSet* set);

// The face value and issue month of a record, as they are valued.
int bond_face(const BondRecord& record);
YearMonth bond_issue(const BondRecord& record);
BondValue bond_value_for(const CliCommand& c, const ValueSet& set,
                         const BondRecord& record, YearMonth month);

// 12345 -> "123.45"; negative amounts keep their sign.
std::string cents_text(int64_t cents);
