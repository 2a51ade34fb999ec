#include "command_line/bond_csv.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "command_line/serial_text.h"

std::vector<std::string> bond_csv_fields(const BondRecord& r) {
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d", 1900 + std::atoi(r.issue_year),
                std::atoi(r.issue_month));
  return {serial_to_utf8(r.serial), r.face_value, date};
}

BondCsvRules bond_csv_rules(const Edition& edition) {
  BondCsvRules rules{edition.files->serial_max, {}, 9999, 0};
  for (const MenuChoice& c : edition.entry->face_value.choices)
    if (std::find(rules.faces.begin(), rules.faces.end(), c.stored) ==
        rules.faces.end())
      rules.faces.push_back(c.stored);
  for (const MenuChoice& c : edition.entry->issue_year.choices) {
    const int year = 1900 + std::atoi(c.stored);
    rules.first_year = std::min(rules.first_year, year);
    rules.last_year = std::max(rules.last_year, year);
  }
  return rules;
}

namespace {

// YYYY-MM: the year and month, or false.
bool issue_date(const std::string& text, int* year, int* month) {
  if (text.size() != 7 || text[4] != '-') return false;
  for (size_t i = 0; i < 7; ++i)
    if (i != 4 && (text[i] < '0' || text[i] > '9')) return false;
  *year = std::atoi(text.substr(0, 4).c_str());
  *month = std::atoi(text.substr(5, 2).c_str());
  return *month >= 1 && *month <= 12;
}

std::string faces_text(const BondCsvRules& rules) {
  std::string text;
  for (const std::string& f : rules.faces)
    text += (text.empty() ? "" : ", ") + f;
  return text;
}

}  // namespace

bool bond_csv_record(const BondCsvRules& rules,
                     const std::vector<std::string>& fields, BondRecord* record,
                     std::vector<std::string>* faults) {
  *record = BondRecord{};
  const size_t before = faults->size();
  std::string serial, why;
  if (fields[0].empty()) {
    faults->push_back("serial: empty");
  } else if (!serial_from_utf8(fields[0], &serial, &why)) {
    faults->push_back("serial \"" + fields[0] + "\" " + why);
  } else if (serial.size() > size_t(rules.serial_max)) {
    faults->push_back("serial \"" + fields[0] + "\" is longer than the " +
                      std::to_string(rules.serial_max) +
                      " characters the register keeps");
  } else {
    std::memcpy(record->serial, serial.data(), serial.size());
    serial_upper_case(record->serial);
  }
  if (std::find(rules.faces.begin(), rules.faces.end(), fields[1]) ==
      rules.faces.end()) {
    faults->push_back("face_value \"" + fields[1] +
                      "\" is not one sold in this series (" +
                      faces_text(rules) + ")");
  } else {
    std::snprintf(record->face_value, sizeof record->face_value, "%s",
                  fields[1].c_str());
  }
  int year = 0, month = 0;
  if (!issue_date(fields[2], &year, &month)) {
    faults->push_back("issue_date \"" + fields[2] + "\" is not YYYY-MM");
  } else if (year < rules.first_year || year > rules.last_year) {
    faults->push_back("issue_date \"" + fields[2] + "\" is outside " +
                      std::to_string(rules.first_year) + " to " +
                      std::to_string(rules.last_year));
  } else {
    std::snprintf(record->issue_year, sizeof record->issue_year, "%02d",
                  year % 100);
    std::snprintf(record->issue_month, sizeof record->issue_month, "%d", month);
  }
  return faults->size() == before;
}
