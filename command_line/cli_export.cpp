// export: the register as CSV on standard output, in serial-number order.
#include <string>

#include "command_line/bond_csv.h"
#include "command_line/cli_command.h"
#include "command_line/cli_register.h"
#include "csv/csv_writer.h"
#include "register/bond_file.h"

namespace {

struct Export {
  std::string text;
  std::FILE* out;
};

// Called by cli_each_bond for each bond, which it finds in current_bond. Text is written out once
// it reaches 64 KiB, so memory does not grow with the register.
void write_one(void* context) {
  Export* e = static_cast<Export*>(context);
  csv_append_record(&e->text, bond_csv_fields(current_bond()));
  if (e->text.size() >= 1 << 16) {
    std::fwrite(e->text.data(), 1, e->text.size(), e->out);
    e->text.clear();
  }
}

}  // namespace

int cli_export(const CliCommand& c) {
  if (cli_open_register(c, false) != REGISTER_OPENED) return CLI_FAILED;
  Export e{{}, c.out};
  csv_append_record(
      &e.text, {BOND_CSV_HEADER[0], BOND_CSV_HEADER[1], BOND_CSV_HEADER[2]});
  const bool whole = cli_each_bond(c, write_one, &e);
  std::fwrite(e.text.data(), 1, e.text.size(), e.out);
  cli_close_register();
  // The results of the fwrite calls are not looked at; the stream remembers an error, so ferror
  // here also catches an early one.
  if (std::fflush(c.out) != 0 || std::ferror(c.out)) {
    cli_say(c, "could not write the export");
    return CLI_FAILED;
  }
  // Entries left out make the status 1, though the other bonds were exported.
  return whole ? CLI_OK : CLI_FAILED;
}
