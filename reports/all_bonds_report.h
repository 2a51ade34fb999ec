// The all-bonds report (reports menu B, after the sort pass): a redemption
// month and an output, then every bond of the sort index in issue-date
// order, with totals. Screen: pages of 16 bonds, a key between pages.
// Printer: 66-line pages of 50 bonds, each under the title block, paper
// advanced by newlines only. Text file: the edition's report file, created
// anew; a file that cannot be created or written is reported on the screen,
// never as a finished report. Leaves no window open.
#pragma once

#include "reports/report_description.h"

void report_all_bonds(const ReportDescription& d);
