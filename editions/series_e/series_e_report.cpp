/*
 * Supplies the constants by which the shared report code values a Series E bond and lays out its
 * line on the screen, the printer and in the text file. The layout points to the valuation, so a
 * caller that passes the layout hands over both. The objects are const, which alone would keep
 * them private to this source file; the extern declarations in the header make them visible to
 * others.
 */
#include "editions/series_e/series_e_report.h"

#include "editions/series_e/series_e_tables.h"

// A $100 bond is priced at 75. With a current value of 323.88 it has earned 248.88, which is
// 331.84 percent of the price.
const SeriesValuation series_e_valuation = {
    .tables = &series_e_tables,
    .table_face = 25.0f,
    .purchase_factor = 0.75f,
    .purchase_divisor = 1.0f,
    .percent_factor = 100.0f,
    .interest_floor_zero = false,
    .has_percent = true,
    .value_file_series = 'E',
};

// The year's two digits follow a literal 19 in the line formats. The widths must agree with the
// headings: in printer_line, 5 blanks, 13 for the serial and 1 blank put the dollar sign at column
// 19.
const ReportDescription series_e_report = {
    .valuation = &series_e_valuation,
    .report_file = "kopra.asc",
    .sort_index_file = "esort.idx",

    .month_window_col = 16,
    .month_text_col = 4,

    .printer_title =
        "\n\n                       Savings Bond Interest Earned Report\n",
    .printer_series = "                                    Series  E\n",
    .printer_period = "                         For the Period Ending %s ",
    .printer_headings =
        {"\n\n\n     Serial        Face     Year    Month    Current   "
         "Interest    Percent\n",
         "     Number        Value    Purch   Purch    Value     Earned      "
         "Earned\n",
         "     -----------   ------   -----   -----    --------  --------    "
         "-------\n"},
    .file_title = "\n\n                  Savings Bond Interest Earned Report\n",
    .file_series = "                               Series  E\n",
    .file_headings =
        {"\n\n\nSerial        Face     Year    Month    Current   Interest    "
         "Percent\n",
         "Number        Value    Purch   Purch    Value     Earned      "
         "Earned\n",
         "-----------   ------   -----   -----    --------  --------    "
         "-------\n"},

    .report_window_width = 68,
    .screen_headings =
        {" Serial     Face    Year   Month   Current   Interest  Percent",
         " Number     Value   Purch  Purch   Value     Earned    Earned"},
    .counter_col = 74,

    .screen_line = "%-13s %-7s 19%-5s %-6s %-9.2f %-9.2f %-4.2f",
    .printer_line = "     %-13s $%-7s 19%-6s %-7s %-9.2f %-11.2f %-6.2f\n",
    .file_line = "%-13s $%-7s 19%-6s %-7s %-9.2f %-11.2f %-6.2f\n",

    .screen_money = "$%-9.2f",
    .screen_percent = "%-7.2f",
    .screen_total_cols = {21, 44, 54, 65},
    .printer_rule =
        "    ----------------------------------------------------------------"
        "----\n",
    .printer_totals =
        "\n                   $%-10.2f              $%-9.2f$%-12.2f%-10.2f\n ",
    .file_rule =
        "----------------------------------------------------------------"
        "----\n",
    .file_totals =
        "\n              $%-10.2f              $%-9.2f$%-12.2f%-10.2f\n ",

    .file_notice = "FILE KOPRA.ASC BEING CREATED",
};
