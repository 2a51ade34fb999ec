// Test helpers for the compiled-in tables: reading an edition's data file,
// the per-table figures the known facts are about, and the checks that
// hold alike for every edition. Tests only.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "valuation/redemption_table.h"

struct DataFileRow {
  int year = 0;  // four digits
  int month = 0;
  std::string values[REDEMPTION_TABLE_COUNT];  // as written, two decimals
  std::string provenance;
};

// Rows of a data file in file order; empty when it cannot be read.
inline std::vector<DataFileRow> read_data_file(const std::string& path) {
  std::vector<DataFileRow> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("year\t", 0) == 0)
      continue;
    std::istringstream fields(line);
    DataFileRow row;
    std::string year, month;
    std::getline(fields, year, '\t');
    std::getline(fields, month, '\t');
    row.year = std::atoi(year.c_str());
    row.month = std::atoi(month.c_str());
    for (auto& v : row.values) std::getline(fields, v, '\t');
    std::getline(fields, row.provenance, '\t');
    rows.push_back(row);
  }
  return rows;
}

// reference, published, carried N (N steps) or modelled WHY (one word).
inline bool is_provenance_label(const std::string& label) {
  if (label == "reference" || label == "published") return true;
  if (label.rfind("carried ", 0) == 0)
    return label.size() > 8 &&
           label.find_first_not_of("0123456789", 8) == std::string::npos;
  return label.rfind("modelled ", 0) == 0 && label.size() > 9 &&
         label.find(' ', 9) == std::string::npos;
}

// The labels of every row's six cells, each checked to be a provenance
// label: the field holds one label for all six or six separated by ", ".
inline std::vector<std::vector<std::string>> provenance_labels(
    const std::vector<DataFileRow>& rows) {
  std::vector<std::vector<std::string>> out;
  for (const DataFileRow& row : rows) {
    std::vector<std::string> labels;
    std::string rest = row.provenance;
    for (size_t at; (at = rest.find(", ")) != std::string::npos;) {
      labels.push_back(rest.substr(0, at));
      rest = rest.substr(at + 2);
    }
    labels.push_back(rest);
    if (labels.size() == 1) labels.assign(REDEMPTION_TABLE_COUNT, labels[0]);
    EXPECT_EQ(labels.size(), size_t(REDEMPTION_TABLE_COUNT))
        << row.year << "/" << row.month << ": " << row.provenance;
    labels.resize(REDEMPTION_TABLE_COUNT);
    for (const std::string& label : labels)
      EXPECT_TRUE(is_provenance_label(label))
          << row.year << "/" << row.month << ": " << label;
    out.push_back(labels);
  }
  return out;
}

inline char table_key(int table_index) {
  return static_cast<char>('1' + table_index);
}

// Rows whose value differs between the tables of two neighbouring keys.
inline int rows_changed(const RedemptionTableSet& tables, int first_index) {
  const RedemptionTable a = redemption_table(tables, table_key(first_index));
  const RedemptionTable b =
      redemption_table(tables, table_key(first_index + 1));
  int changed = 0;
  for (int i = 0; i < a.row_count; ++i)
    changed += a.rows[i].value != b.rows[i].value;
  return changed;
}

// A row whose figures are known in the first and the last table (May and
// October 1991).
struct ReferenceRow {
  int16_t year, month;
  float may, october;
};

// Each reference row in both tables, and the twelve months of one issue
// year in the first.
inline void expect_reference_rows(const RedemptionTableSet& tables,
                                  std::span<const ReferenceRow> rows,
                                  int16_t year, const float (&may)[12]) {
  for (const ReferenceRow& c : rows) {
    EXPECT_EQ(lookup_redemption_value(tables, c.year, c.month, '1'), c.may)
        << c.year << "/" << c.month;
    EXPECT_EQ(lookup_redemption_value(tables, c.year, c.month, '6'), c.october)
        << c.year << "/" << c.month;
  }
  for (int16_t m = 1; m <= 12; ++m)
    EXPECT_EQ(lookup_redemption_value(tables, year, m, '1'), may[m - 1]) << m;
}

// A money figure or percent as the reports print it.
inline std::string money(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", double(v));
  return text;
}

// Every table holds one row per issue month, from December of last_year
// down to January of the edition's first year.
inline void expect_issue_order(const RedemptionTableSet& tables,
                               int last_year) {
  const int n = tables.rows_per_table;
  const int first_year = last_year - n / 12 + 1;
  for (int k = 0; k < REDEMPTION_TABLE_COUNT; ++k) {
    const RedemptionTable table = redemption_table(tables, table_key(k));
    ASSERT_EQ(table.row_count, n);
    EXPECT_EQ(table.rows, tables.rows + n * k);
    for (int i = 0; i < table.row_count; ++i) {
      ASSERT_EQ(table.rows[i].issue_year, last_year - i / 12)
          << "table " << k + 1 << " row " << i;
      ASSERT_EQ(table.rows[i].issue_month, 12 - i % 12)
          << "table " << k + 1 << " row " << i;
    }
    const RedemptionEntry* r = table.rows;
    EXPECT_TRUE(r[0].issue_year == last_year && r[0].issue_month == 12);
    EXPECT_TRUE(r[11].issue_year == last_year && r[11].issue_month == 1);
    EXPECT_TRUE(r[12].issue_year == last_year - 1 && r[12].issue_month == 12);
    EXPECT_TRUE(r[n - 1].issue_year == first_year && r[n - 1].issue_month == 1);
  }
}

// No row's value falls from one redemption month to the next.
inline void expect_no_value_falls(const RedemptionTableSet& tables) {
  const int n = tables.rows_per_table;
  for (int k = 0; k + 1 < REDEMPTION_TABLE_COUNT; ++k)
    for (int i = 0; i < n; ++i)
      ASSERT_LE(tables.rows[n * k + i].value,
                tables.rows[n * (k + 1) + i].value)
          << "row " << i << " tables " << k + 1 << " and " << k + 2;
}

// The compiled rows are those of the data file, each value the nearest
// single to its two-decimal amount.
inline void expect_rows_are_data_file(const RedemptionTableSet& tables,
                                      const std::vector<DataFileRow>& rows) {
  const int n = tables.rows_per_table;
  ASSERT_EQ(rows.size(), size_t(n));
  for (int k = 0; k < REDEMPTION_TABLE_COUNT; ++k) {
    const RedemptionTable table = redemption_table(tables, table_key(k));
    for (int i = 0; i < n; ++i) {
      const DataFileRow& row = rows[i];
      ASSERT_EQ(table.rows[i].issue_year, row.year - 1900) << i;
      ASSERT_EQ(table.rows[i].issue_month, row.month) << i;
      ASSERT_EQ(table.rows[i].value,
                std::strtof(row.values[k].c_str(), nullptr))
          << row.year << "/" << row.month << " table " << k + 1;
    }
  }
}
