/*
 * Turns stored bonds into the three text columns of a CSV row and back. Going out, a record's
 * fields become text directly; coming in, a row is checked against limits taken from an edition
 * and written into a zeroed record. The limits are worked out by bond_csv_rules and then serve any
 * number of rows. A record is complete only when bond_csv_record returns true, since a refused
 * column is left blank.
 */
#include "command_line/bond_csv.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "command_line/bond_values.h"
#include "command_line/serial_text.h"
#include "value_files/year_month.h"

std::vector<std::string> bond_csv_fields(const BondRecord& r) {
  return {serial_to_utf8(r.serial), r.face_value,
          year_month_text(bond_issue(r))};
}

BondCsvRules bond_csv_rules(const Edition& edition) {
  // The years start reversed, 9999 and 0, so the first choice replaces both; with no choices at
  // all, every year is refused.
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
  // The length comes first, so that the indexes below exist: "1991-05" passes and gives 1991 and
  // 5.
  if (text.size() != 7 || text[4] != '-') return false;
  for (size_t i = 0; i < 7; ++i)
    if (i != 4 && (text[i] < '0' || text[i] > '9')) return false;
  auto digit = [&](size_t i) { return text[i] - '0'; };
  *year = digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3);
  *month = digit(5) * 10 + digit(6);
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
  // The list may already hold faults of earlier rows, so success means that this call added none.
  const size_t before = faults->size();
  std::string serial, why;
  if (fields[0].empty()) {
    faults->push_back("serial: empty");
  } else if (!serial_from_utf8(fields[0], &serial, &why)) {
    faults->push_back("serial \"" + fields[0] + "\" " + why);
  } else if (serial.size() > size_t(rules.serial_max)) {
    // The limit counts the converted serial, not the UTF-8 bytes of the field.
    faults->push_back("serial \"" + fields[0] + "\" is longer than the " +
                      std::to_string(rules.serial_max) +
                      " characters the register keeps");
  } else {
    // No terminator is copied; the zeroed record supplies it.
    std::memcpy(record->serial, serial.data(), serial.size());
    serial_upper_case(record->serial);
  }
  if (std::find(rules.faces.begin(), rules.faces.end(), fields[1]) ==
      rules.faces.end()) {
    faults->push_back("face_value \"" + fields[1] +
                      "\" is not one sold in this series (" +
                      faces_text(rules) + ")");
  } else {
    // copy writes no terminator either, so the last byte stays zero.
    fields[1].copy(record->face_value, sizeof record->face_value - 1);
  }
  int year = 0, month = 0;
  if (!issue_date(fields[2], &year, &month)) {
    faults->push_back("issue_date \"" + fields[2] + "\" is not YYYY-MM");
  } else if (year < rules.first_year || year > rules.last_year) {
    faults->push_back("issue_date \"" + fields[2] + "\" is outside " +
                      std::to_string(rules.first_year) + " to " +
                      std::to_string(rules.last_year));
  } else {
    // As "%02d" and "%d" would write them; this runs once a row.
    record->issue_year[0] = char('0' + year % 100 / 10);
    record->issue_year[1] = char('0' + year % 10);
    // Month 12 becomes "12", but 5 becomes "5" without a leading zero.
    if (month >= 10) {
      record->issue_month[0] = '1';
      record->issue_month[1] = char('0' + month % 10);
    } else {
      record->issue_month[0] = char('0' + month);
    }
  }
  return faults->size() == before;
}
