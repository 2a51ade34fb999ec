// The redemption month: the keys '1' to '6' for May to October 1991, the
// dialog that asks for one, and the period text of the printed title.
#pragma once

#include "valuation/report_description.h"

// " Select Redemption Month ": one key, echoed, folded to upper case and
// remembered as the last menu key. The caller goes on only for
// a redemption_month_valid key.
char select_redemption_month(const ReportDescription& d);
// "May 1991" .. "Oct 1991"; "" for any other key.
const char* redemption_period(char key);
