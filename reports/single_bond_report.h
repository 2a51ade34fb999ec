// The single-bond report (reports menu A): a redemption month, a serial
// number and an output (screen or printer), then that bond's value,
// interest and percent. A serial number not in the index gives a notice on
// the screen, and on the printer a page with the title block only. Leaves
// no window open.
#pragma once

#include "reports/report_description.h"

void report_single_bond(const ReportDescription& d);
