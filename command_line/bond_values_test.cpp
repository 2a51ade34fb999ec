// Money as the reports write it: whole cents as dollars with two decimals.
#include "command_line/bond_values.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(CentsText, DollarsAndTwoDecimalsWithTheSignKept) {
  const struct {
    int64_t cents;
    const char* text;
  } cases[] = {
      {0, "0.00"},
      {5, "0.05"},
      {10, "0.10"},
      {100, "1.00"},
      {12345, "123.45"},
      {100000000, "1000000.00"},
      {-3, "-0.03"},
      {-12345, "-123.45"},
      {std::numeric_limits<int64_t>::max(), "92233720368547758.07"},
      {std::numeric_limits<int64_t>::min(), "-92233720368547758.08"},
  };
  for (const auto& c : cases) EXPECT_EQ(cents_text(c.cents), c.text) << c.cents;
}

}  // namespace
