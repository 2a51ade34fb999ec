// An edition description: everything in which the two programs differ.
//
// The program entry picks one description (editions/series_e for kopra,
// editions/series_ee for mirtle) and hands it to shell_main; that is the one
// way an edition reaches the common code. From there each piece of common
// code is handed, as an argument, the part of the description it uses: the
// register its files and record width (once, when it opens them), the
// bond entry its menus, the reports their layouts and valuation. None of
// the common code has an edition of its own. Descriptions are constant data
// that live for the whole run.
#pragma once

#include <span>

#include "dialog/screen_line.h"
#include "register/register_description.h"
#include "reports/report_description.h"
#include "screens/entry_description.h"

enum : int { INTRO_PAGE_COUNT = 3 };

struct Edition {
  const char* program_name;  // "kopra", "mirtle"
  const char* printer_file;  // the printer's spool file
  const RegisterDescription* files;
  std::span<const ScreenLine> title_lines;
  std::span<const ScreenLine> intro_pages[INTRO_PAGE_COUNT];
  // Bond entry: the face value, issue year and issue month menus.
  const EntryDescription* entry;
  // Valuation and reports: tables, value rule, layouts of every output.
  const ReportDescription* report;
};
