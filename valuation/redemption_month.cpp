/*
 * Maps a month key to its title text; the validity check keeps the index within 0 to 5.
 */
#include "valuation/redemption_month.h"

#include "valuation/redemption_table.h"

namespace {

constexpr const char* periods[REDEMPTION_TABLE_COUNT] = {
    "May 1991", "Jun 1991", "Jul 1991", "Aug 1991", "Sep 1991", "Oct 1991"};

}  // namespace

const char* redemption_period(char key) {
  return redemption_month_valid(key) ? periods[key - '1'] : "";
}
