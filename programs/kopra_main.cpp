// kopra: the Series E savings bond register. Without arguments the
// full-screen program; with them, the command line beside it.
#include "command_line/cli.h"
#include "editions/series_e/edition_series_e.h"
#include "platform/terminal_host.h"
#include "screens/shell.h"

int main(int argc, char** argv) {
  if (argc > 1) return cli_main(edition_series_e(), argc, argv);
  pc_terminal_start("kopra");
  shell_main(edition_series_e());
}
