// value SERIAL: one bond (each bond under that serial number) valued for
// one month, with where its value comes from.
#include <string>
#include <vector>

#include "command_line/bond_values.h"
#include "command_line/cli_command.h"
#include "command_line/cli_register.h"
#include "command_line/serial_text.h"
#include "index/index.h"
#include "register/bond_file.h"

namespace {

// Names the tables or the file a value was taken from, with the month of that source, which is
// kept apart from the month asked for. Any other source gives an empty text; describe asks only
// for bonds that have a value.
std::string source_text(const BondValue& b) {
  const RedemptionValue& v = b.value;
  switch (v.source) {
    case VALUE_FROM_TABLES:
      return "the program's tables of " + year_month_text(v.source_month);
    case VALUE_FROM_FILE:
      return std::string(v.source_file) + ", the value of " +
             year_month_text(v.source_month);
    default: return "";
  }
}

// Prints one bond as labelled lines. The amount, interest and source are read only when the status
// is earning or matured; for the other two the line of the value says why there is none.
void describe(const CliCommand& c, const BondValue& b, YearMonth month) {
  std::FILE* out = c.out;
  const std::string m = year_month_text(month);
  std::fprintf(out, "Serial number:   %s\n", b.serial.c_str());
  std::fprintf(out, "Face value:      $%d\n", b.face);
  std::fprintf(out, "Issued:          %s\n", year_month_text(b.issue).c_str());
  std::fprintf(out, "Price:           $%s\n",
               cents_text(b.price_cents).c_str());
  // The line is left out when no final maturity is known, so the test must come before the value
  // is read.
  if (b.value.final_maturity)
    std::fprintf(out, "Final maturity:  %s\n",
                 year_month_text(*b.value.final_maturity).c_str());
  switch (b.value.status) {
    case VALUE_EARNING:
    case VALUE_MATURED:
      std::fprintf(out, "Value in %s: $%s\n", m.c_str(),
                   cents_text(b.value.cents).c_str());
      std::fprintf(out, "Interest:        $%s\n",
                   cents_text(b.interest_cents()).c_str());
      std::fprintf(out, "From:            %s\n", source_text(b).c_str());
      break;
    case VALUE_NOT_PAYABLE:
      std::fprintf(out, "Value in %s: none: the bond cannot be cashed then\n",
                   m.c_str());
      break;
    case VALUE_NO_VALUE:
      std::fprintf(out,
                   "Value in %s: not known: no value file covers that month "
                   "(see '%s --help' for where to add the Treasury's files)\n",
                   m.c_str(), c.program.c_str());
      break;
  }
  std::fprintf(out, "Status:          %s\n", value_status_name(b.value.status));
  if (b.value.status == VALUE_MATURED)
    std::fprintf(out,
                 "This bond has stopped earning interest and should be "
                 "cashed.\n");
}

}  // namespace

// The serial, the month and the value files are settled before the register is opened, so a
// failure there leaves nothing to close. The records are copied out and the register closed before
// any valuing or printing.
int cli_value(const CliCommand& c) {
  std::string serial, why;
  if (!serial_from_utf8(c.options.operands[0], &serial, &why) ||
      serial.empty() || serial.size() > size_t(INDEX_KEY_MAX)) {
    cli_say(c, "'" + c.options.operands[0] + "' is not a serial number");
    return CLI_USAGE;
  }
  // Import stores serials in upper case, so ee1 must become EE1 before the search.
  serial_upper_case(serial.data());
  YearMonth month;
  ValueSet set;
  if (!cli_month(c, &month) || !cli_value_set(c, &set)) return CLI_FAILED;
  if (cli_open_register(c, false) != REGISTER_OPENED) return CLI_FAILED;

  std::vector<BondRecord> found;
  IndexEntry e{};
  std::snprintf(e.key, sizeof e.key, "%s", serial.c_str());
  bool whole = true;
  // Several entries may share a serial. The search lands on one and index_next walks on until the
  // key differs, so the loop relies on equal keys lying side by side.
  if (index_find(&e, &bond_index()) == 1) {
    do {
      if (read_bond_entry(e) == 1) {
        // The record is copied here, before the next entry is read.
        found.push_back(current_bond());
      } else {
        cli_say(c, "the entry of " + serial + " at " +
                       std::to_string(e.record_pos) +
                       " does not lead to its bond (see check)");
        // A broken entry does not stop the search; the bonds that can be read are still shown, but
        // the command ends as failed.
        whole = false;
      }
    } while (index_next(&e, &bond_index()) == 1 && serial == e.key);
  }
  cli_close_register();
  if (found.empty()) {
    // Said only when there was no entry at all; a broken one has already been reported.
    if (whole) cli_say(c, "no bond " + serial + " in the register");
    return CLI_FAILED;
  }
  for (size_t i = 0; i < found.size(); ++i) {
    if (i > 0) std::fputc('\n', c.out);
    describe(c, bond_value_for(c, set, found[i], month), month);
  }
  return whole ? CLI_OK : CLI_FAILED;
}
