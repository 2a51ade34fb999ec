// " Select Redemption Month ": one key, echoed, folded to upper case and
// remembered as the last menu key. The caller goes on only for a
// redemption_month_valid key.
#pragma once

#include "reports/report_description.h"

char select_redemption_month(const ReportDescription& d);
