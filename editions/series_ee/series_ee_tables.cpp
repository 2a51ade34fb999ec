#include "editions/series_ee/series_ee_tables.h"

#include <iterator>

namespace {
// series_ee_rows, generated at build time from data/series_ee.tsv.
#include "series_ee_rows.inc"

static_assert(std::size(series_ee_rows) ==
              REDEMPTION_TABLE_COUNT * SERIES_EE_ROWS_PER_TABLE);
}  // namespace

const RedemptionTableSet series_ee_tables = {series_ee_rows,
                                             SERIES_EE_ROWS_PER_TABLE};
