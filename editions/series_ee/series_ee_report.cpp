/*
 * Holds the constants that turn the common valuation and reports into those of Series EE. The
 * valuation says how a table value becomes a bond's value, price and interest; the report
 * description points to it and adds file names, headings, columns and printf formats for screen,
 * printer and text file. Within each output the headings, lines and totals share their columns, so
 * a width changed in one has to be changed in the others.
 */
#include "editions/series_ee/series_ee_report.h"

#include "editions/series_ee/series_ee_tables.h"

// For $100 of January 1985 in October 1991 the value is 80.72, the price 100 x 1 / 2 = 50.00 and
// the interest 30.72. Without the floor at zero, a $50 bond still worth 0.00 would show interest
// of -25.00.
const SeriesValuation series_ee_valuation = {
    .tables = &series_ee_tables,
    .table_face = 50.0f,
    .purchase_factor = 1.0f,
    .purchase_divisor = 2.0f,
    .percent_factor = 0.0f,
    .interest_floor_zero = true,
    .has_percent = false,
    .value_file_series = 'N',
};

// The line formats take serial, face, year, month, value and interest in that order, and the
// literal 19 completes the two-digit year. The printer's line is the text file's with five more
// spaces in front. No percent format and a 0 as the fourth total column go with has_percent being
// false.
const ReportDescription series_ee_report = {
    .valuation = &series_ee_valuation,
    .report_file = "mirtle.asc",
    .sort_index_file = "sort.idx",

    .month_window_col = 14,
    .month_text_col = 2,

    .printer_title =
        "\n\n                       Savings Bond Interest Earned Report\n",
    .printer_series = "                                    Series  EE\n",
    .printer_period = "                         For the Period Ending %s ",
    .printer_headings =
        {"\n\n\n     Serial        Face     Year    Month    Current   "
         "Interest\n",
         "     Number        Value    Purch   Purch    Value     Earned\n",
         "     -----------   ------   -----   -----    --------  --------\n"},
    .file_title = "\n\n                  Savings Bond Interest Earned Report\n",
    .file_series = "                               Series  EE\n",
    .file_headings =
        {"\n\n\nSerial        Face     Year    Month    Current   Interest\n",
         "Number        Value    Purch   Purch    Value     Earned\n",
         "-----------   ------   -----   -----    --------  --------\n"},

    .report_window_width = 60,
    .screen_headings = {" Serial     Face    Year   Month   Current   Interest",
                        " Number     Value   Purch  Purch   Value     Earned"},
    .counter_col = 68,

    .screen_line = "%-13s %-7s 19%-5s %-6s %-9.2f %-9.2f",
    .printer_line = "     %-13s $%-7s 19%-6s %-7s %-9.2f %-11.2f\n",
    .file_line = "%-13s $%-7s 19%-6s %-7s %-9.2f %-11.2f\n",

    .screen_money = "$%-9.2f",
    .screen_percent = nullptr,
    .screen_total_cols = {21, 44, 54, 0},
    .printer_rule =
        "    -----------------------------------------------------------\n",
    .printer_totals =
        "\n                   $%-10.2f              $%-9.2f$%-12.2f\n ",
    .file_rule =
        "-----------------------------------------------------------\n",
    .file_totals = "\n              $%-10.2f              $%-9.2f$%-12.2f\n ",

    .file_notice = "FILE MIRTLE.ASC BEING CREATED",
};
