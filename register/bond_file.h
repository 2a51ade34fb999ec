// The bond register's files, held open from start-up to the orderly end of
// the program: the bond data file (records appended, never rewritten), the
// bond index by serial number (duplicates allowed, record position = byte
// offset in the data file) and, from the first all-bonds report on, the sort
// data file, a copy of the register's records for that report.
//
// Every record passes through the one current_bond buffer. Failures to open
// the register end the program; failures of a single store or read are
// results the caller reports. A completed add is on the disk (data file and
// index written through) before add_bond returns.
#pragma once

#include <cstdint>
#include <string>

#include "index/index.h"
#include "register/bond_record.h"
#include "register/register_description.h"

// Opens the data file and its index, or creates both when neither is
// there, and holds the register for this process alone until it is
// closed. Returns only when both are open; else a line on standard output
// and exit status 1, with both files left as they were:
//   "Unable to open bondfile"   the data file can be neither opened nor
//                               created;
//   in use                      another program holds the register;
//   index without data file     the data file is missing (or a link that
//                               leads nowhere) beside its index.
// An index that cannot be opened ends in index_fatal.
void open_bond_file(const RegisterDescription& files);

// The same without ending the program: REGISTER_OPENED, or why not (the
// register is then closed). The line open_bond_file would show goes to
// why. Without may_create, a folder that holds neither file is
// REGISTER_NONE rather than a new register.
enum RegisterOpen : int {
  REGISTER_OPENED = 0,
  REGISTER_CANNOT_CREATE = 1,
  REGISTER_IN_USE = 2,
  REGISTER_INDEX_WITHOUT_DATA = 3,
  REGISTER_NONE = 4,
};
RegisterOpen register_open(const RegisterDescription& files, std::string* why,
                           bool may_create = true);
// Closes the data file, the sort data file when open and the bond index
// (index_close writes it back). Does nothing when the register is not open.
// A register left open (a test running the program again in one process) is
// closed by the next open_bond_file.
void close_bond_file();

BondRecord& current_bond();
IndexFile& bond_index();

// The changes of the register. Each is whole or not at all, and durable
// when it returns 1: a kill or a power cut at any instant leaves the
// register as it was before the change or as it is after it, the next
// opening finishing the job. 0: the change was refused (a full disk, the
// file-size limit, an I/O error) and both files are as they were.
//
// add_bond stores current_bond at the end of the data file under its
// serial number (upper case in the index); ADD_BOND_SEEK_FAILED when the
// end of the data file could not be found (the caller says so: "Seek Error
// - data file").
enum : int { ADD_BOND_SEEK_FAILED = -1 };
int add_bond();
// count bonds, in this order, as one change.
int add_bonds(const BondRecord* records, size_t count);
// The entry (as index_find gave it) removed; its record stays as dead
// space.
int remove_bond(const IndexEntry& entry);
// The bond of entry old replaced by current_bond, appended; as add_bond.
int replace_bond(const IndexEntry& old);
// Reads the record at position of the bond data file into current_bond. 1
// when a whole record was read; 0 when the position cannot be reached or
// less than a record is there, and current_bond is then unchanged.
int read_bond(int32_t position);
// Reads the record entry points at into current_bond, if it is the bond the
// entry names: a whole record on a record boundary of the data file, well
// formed, with the entry's key as its serial number. 1 when it is; 0 when
// not, and current_bond is then unchanged. A record that fails is never
// shown, valued, copied or updated as that bond.
int read_bond_entry(const IndexEntry& entry);
// Writes the data file and the bond index through to the disk. Every change
// is durable when it returns; this is for what a fatal end of the program
// finds unwritten. 1 done; 0 when the data file could not be (a failure of
// the index is a failed index write, and ends in index_fatal). 0 as well
// when the register is not open.
int sync_bond_files();

// The sort data file. sort_file_create closes it if open and creates it
// empty; sort_file_reopen closes it and opens it again without emptying.
// Both return 1, or 0 when the file could not be created or opened (no
// stream is left open then).
int sort_file_create();
int sort_file_reopen();
bool sort_file_is_open();
// Appends the bond index entry's record to the sort data file through
// current_bond. 1 copied; 0 when the record is not the entry's bond
// (read_bond_entry; left out silently) and -1 when the sort data file could not
// be written. Copies are written in batches, so a failed write shows at the
// copy that wrote the batch, or as 0 from sort_file_reopen for the last one.
int copy_bond_to_sort_file(const IndexEntry& entry);
// Reads the record at position of the sort data file into record (not
// current_bond), or into current_bond when record is null. 1 when a whole
// record was read, else 0 and the destination unchanged.
int sort_file_read(int32_t position, BondRecord* record);
// As read_bond_entry, for an entry of the sort index: the record's issue
// date is the entry's key.
int sort_file_read_entry(const IndexEntry& entry, BondRecord* record);
