/*
 * Makes the Series E rows generated at build time available as one table set, checking their
 * number and entry size at compile time.
 */
#include "editions/series_e/series_e_tables.h"

#include <iterator>

namespace {
// series_e_rows, generated at build time from data/series_e.tsv.
#include "series_e_rows.inc"

static_assert(std::size(series_e_rows) ==
              REDEMPTION_TABLE_COUNT * SERIES_E_ROWS_PER_TABLE);
static_assert(sizeof(RedemptionEntry) == 8);
}  // namespace

const RedemptionTableSet series_e_tables = {series_e_rows,
                                            SERIES_E_ROWS_PER_TABLE};
