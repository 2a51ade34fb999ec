// kopra: the Series E savings bond register.
#include "platform/terminal_host.h"
#include "shell/edition.h"
#include "shell/shell.h"

int main() {
  pc_terminal_start("kopra");
  shell_main(edition_series_e());
}
