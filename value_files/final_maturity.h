// When a bond stops earning: Series E issued before December 1965, 40 years
// after issue; Series E issued from December 1965 on, 30 years; Series EE,
// 30 years. From that month on its value never changes. Other series have
// no rule here.
#pragma once

#include <optional>

#include "value_files/value_file.h"
#include "value_files/year_month.h"

std::optional<YearMonth> final_maturity(ValueSeries series, YearMonth issue);
