// mirtle: the Series EE savings bond register. Without arguments the
// full-screen program; with them, the command line beside it.
#include "command_line/cli.h"
#include "editions/series_ee/edition_series_ee.h"
#include "platform/terminal_host.h"
#include "screens/shell.h"

int main(int argc, char** argv) {
  if (argc > 1) return cli_main(edition_series_ee(), argc, argv);
  pc_terminal_start("mirtle");
  shell_main(edition_series_ee());
}
