/*
 * Copies the register's bonds to a sort data file in index order, then reads that copy back to
 * build a second index keyed by issue date. The copy has to succeed before the index is built. A
 * flag set with the index lets sort_close_index be called on any path, even twice.
 */
#include "reports/sort_pass.h"

#include <cstring>

#include "platform/pc_runtime.h"
#include "register/bond_file.h"
#include "reports/report_notice.h"

namespace {

IndexFile sort_index_file;
bool sort_index_open = false;

}  // namespace

int sort_copy_records(const RegisterDescription& files) {
  if (sort_file_create() != 1) {
    report_file_notice("create", files.sort_data_file);
    return 0;
  }
  IndexEntry entry;
  std::memset(&entry, 0, sizeof entry);
  IndexFile& bonds = bond_index();
  index_first(&bonds);
  while (index_next(&entry, &bonds) == 1) {
    if (copy_bond_to_sort_file(entry) < 0) {
      report_file_notice("write", files.sort_data_file);
      return 0;
    }
  }
  return 1;
}

int sort_build_index(const RegisterDescription& files,
                     const ReportDescription& d) {
  if (sort_file_reopen() != 1) {
    report_file_notice("write", files.sort_data_file);
    return 0;
  }
  index_create(d.sort_index_file, &sort_index_file, 1);
  sort_index_open = true;
  IndexEntry entry;
  std::memset(&entry, 0, sizeof entry);
  BondRecord record;
  // position is a byte offset: with 25-byte records it runs 0, 25, 50, and the first read that
  // does not return 1 ends the loop.
  for (int32_t position = 0; sort_file_read(position, &record) == 1;
       position += files.record_size) {
    bond_issue_date_key(record, entry.key);
    entry.record_pos = position;
    if (index_insert(&entry, &sort_index_file) != 1)
      pc_stdout_write("Error while adding key to index file");
  }
  return 1;
}

IndexFile& sort_index() { return sort_index_file; }

void sort_close_index() {
  if (!sort_index_open) return;
  index_close(&sort_index_file);
  sort_index_open = false;
}
