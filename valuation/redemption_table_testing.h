// Test helpers for the compiled-in tables: reading an edition's data file
// and the per-table figures the stated facts are about. Tests only.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "valuation/redemption_table.h"

struct DataFileRow {
    int year = 0;    // four digits
    int month = 0;
    std::string values[REDEMPTION_TABLE_COUNT];  // as written, two decimals
    std::string provenance;
};

// Rows of a data file in file order; empty when it cannot be read.
inline std::vector<DataFileRow> read_data_file(const std::string& path)
{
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
        for (auto& v : row.values)
            std::getline(fields, v, '\t');
        std::getline(fields, row.provenance, '\t');
        rows.push_back(row);
    }
    return rows;
}

inline char table_key(int table_index)
{
    return static_cast<char>('1' + table_index);
}

// Rows whose value differs between the tables of two neighbouring keys.
inline int rows_changed(const RedemptionTableSet& tables, int first_index)
{
    const RedemptionTable a = redemption_table(tables, table_key(first_index));
    const RedemptionTable b = redemption_table(tables, table_key(first_index + 1));
    int changed = 0;
    for (int i = 0; i < a.row_count; ++i)
        changed += a.rows[i].value != b.rows[i].value;
    return changed;
}
