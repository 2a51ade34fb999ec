// The sort pass of the all-bonds report: the register's records copied, in
// serial-number order, into the sort data file, then the sort index over
// that copy keyed by issue date (two-digit year, then the month as '1'..'9',
// 'A', 'B', 'C'), so that a walk of it lists the bonds oldest first. Bonds
// of one month come out in descending serial order (a new duplicate goes
// before its equals).
//
// The sort index lives from sort_build_index to sort_close_index, one
// report; the sort data file stream stays with the bond register.
#pragma once

#include "index/index.h"
#include "register/register_description.h"
#include "reports/report_description.h"

// 1 when every bond was copied; 0 when the sort data file could not be
// created or written (a notice was shown and the report cannot run).
int sort_copy_records(const RegisterDescription& files);
// 1 when the sort index holds every whole record of the sort data file; 0
// when the sort data file could not be written out or opened again (notice
// shown, no sort index).
int sort_build_index(const RegisterDescription& files,
                     const ReportDescription& d);
IndexFile& sort_index();
// Closes the sort index when sort_build_index opened it.
void sort_close_index();
