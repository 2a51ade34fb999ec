// An edition description: everything in which the two programs differ.
//
// The program entry picks one description (Series E for kopra, below; Series
// EE for mirtle, in edition_ee/) and hands it to shell_main; every piece of
// common shell code takes its file names, record layout and texts from the
// description it is given and has no edition of its own. Descriptions are
// constant data that live for the whole run.
//
// The bond entry menus and the valuation and report layout are described by
// the modules that use them (shell/entry_description.h,
// valuation/report_description.h); an edition points at one of each.
#pragma once

#include <cstdint>
#include <span>

// One line of a fixed text screen. row and col are window-relative; col 0
// centres the text on its row.
struct ScreenLine {
  uint8_t row;
  uint8_t col;
  const char* text;
};

enum : int { INTRO_PAGE_COUNT = 3 };

struct EntryDescription;
struct ReportDescription;

struct Edition {
  const char* program_name;    // "kopra", "mirtle"
  const char* printer_file;    // the printer's spool file
  const char* data_file;       // bond data file
  const char* index_file;      // bond index
  const char* sort_data_file;  // copy of the register for the all-bonds report
  const char* sort_index_file;
  const char* report_file;  // text export of the all-bonds report
  uint8_t record_size;      // bytes per BondRecord
  uint8_t serial_max;       // characters kept of a serial number
  std::span<const ScreenLine> title_lines;
  std::span<const ScreenLine> intro_pages[INTRO_PAGE_COUNT];
  // Bond entry: the face value, issue year and issue month menus.
  const EntryDescription* entry;
  // Valuation and reports: tables, value rule, layouts of every output.
  const ReportDescription* report;
};

const Edition& edition_series_e();
