// check: the register's files as they are on the disk, read without the
// index library and without writing a byte: the index's structure, then
// every entry against the record it points at.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "command_line/cli_command.h"
#include "index/index.h"
#include "index/index_check.h"
#include "register/bond_record.h"

namespace {

// lstat does not follow links, so a symbolic link counts as there even when its target is missing.
bool exists(const char* name) {
  struct stat st;
  return lstat(name, &st) == 0;
}

// What is wrong with the entry's record in data; "" when it is its bond.
std::string entry_fault(const IndexEntry& e, const std::vector<uint8_t>& data,
                        const RegisterDescription& files) {
  const long size = files.record_size;
  // This test and the next make sure that a whole record lies inside data before it is decoded.
  // With records of 64 bytes, position 128 passes here, while 130 and -64 do not.
  if (e.record_pos < 0 || e.record_pos % size != 0)
    return "its position is not the start of a record";
  // With records of 64 bytes and 200 bytes of data, position 128 passes (it ends at 192), but 192
  // would end at 256 and is refused.
  if (e.record_pos + size > long(data.size()))
    return "its position lies past the end of " + std::string(files.data_file);
  BondRecord r{};
  bond_record_decode(data.data() + e.record_pos, int(size), &r);
  // Comes before the key is built, so that the comparison and the message with the serial work
  // only on a well-formed record.
  if (!bond_record_well_formed(r, files.serial_max))
    return "its record is not one the entry dialog makes";
  char key[BOND_SERIAL_BYTES_MAX];
  // The key is built anew from the record and compared with the entry's own, which finds an entry
  // that points at a whole record of another bond.
  bond_serial_key(r, int(size), key);
  if (std::strcmp(key, e.key) != 0)
    return "its record is the bond " + std::string(r.serial);
  return "";
}

// Reads as many bytes as fstat reports at the start. pread may return fewer than asked for, hence
// the loop; a file that has become shorter meanwhile gives 0 and ends in false. An empty file
// gives an empty vector and true.
bool read_all(int fd, std::vector<uint8_t>* out) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  out->resize(size_t(st.st_size));
  size_t got = 0;
  while (got < out->size()) {
    const ssize_t n =
        pread(fd, out->data() + got, out->size() - got, off_t(got));
    // A signal that interrupts the read is no failure: the same part is asked for again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += size_t(n);
  }
  return true;
}

}  // namespace

int cli_check(const CliCommand& c) {
  const RegisterDescription& files = *c.edition->files;
  // Only when both files are missing is there no register. With one of them present the check goes
  // on, and a missing data file is then reported by open.
  if (!exists(files.data_file) && !exists(files.index_file)) {
    cli_say(c, "there is no register here (no " + std::string(files.data_file) +
                   ", no " + files.index_file + ")");
    return CLI_FAILED;
  }
  const int fd = open(files.data_file, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    cli_say(c, std::string(files.data_file) +
                   ": cannot be opened: " + std::strerror(errno));
    return CLI_FAILED;
  }
  // A register another program holds may be half way through a change.
  if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
    close(fd);
    cli_say(c,
            "the register is open in another program; close it there "
            "first");
    return CLI_FAILED;
  }
  // Its files are as the change left them, not as the next start makes them.
  if (index_journal_pending(files.index_file) == 1) {
    close(fd);
    std::fprintf(c.out,
                 "%s: a change was cut short (the program was stopped during "
                 "it); the next start of %s undoes it. Start it once, then "
                 "check again.\n",
                 files.index_file, c.edition->program_name);
    return CLI_FAILED;
  }
  std::vector<uint8_t> data;
  const bool read = read_all(fd, &data);
  std::string why;
  IndexShape shape{};
  std::vector<IndexEntry> entries;
  const bool index_ok =
      index_check(files.index_file, &why, false, &shape, &entries);
  // Closing the file also gives up the lock, so it waits until data and index have both been read.
  // What follows works on the copies in memory.
  close(fd);
  if (!read) {
    cli_say(c, std::string(files.data_file) + ": cannot be read");
    return CLI_FAILED;
  }

  int faults = 0;
  // Entries are held against their records only when the index's structure is in order. A broken
  // index counts as one fault, and its entries are not looked at.
  if (!index_ok) {
    std::fprintf(c.out, "%s: FAULT: %s\n", files.index_file, why.c_str());
    ++faults;
  } else {
    std::fprintf(c.out, "%s: ok, %ld entries, %d levels, %ld free blocks\n",
                 files.index_file, shape.entries, shape.levels,
                 shape.free_blocks);
    for (const IndexEntry& e : entries) {
      const std::string fault = entry_fault(e, data, files);
      if (fault.empty()) continue;
      std::fprintf(c.out, "%s: FAULT: the entry %s at %ld: %s\n",
                   files.data_file, e.key, long(e.record_pos), fault.c_str());
      ++faults;
    }
  }
  // Division counts whole records only: 1000 bytes in records of 64 are 15 records, and the 40
  // bytes left over are mentioned as a part of one without adding to faults.
  const long records = long(data.size()) / files.record_size;
  std::fprintf(
      c.out, "%s: %ld records of %d bytes%s\n", files.data_file, records,
      files.record_size,
      data.size() % files.record_size != 0 ? ", and a part of one" : "");
  // The first text has no place for the number; fprintf ignores a spare argument.
  std::fprintf(c.out,
               faults == 0 ? "The register is sound.\n"
                           : "The register has %d faults.\n",
               faults);
  return faults == 0 ? CLI_OK : CLI_FAILED;
}
