// kopra: the Series E savings bond register.
#include "editions/series_e/edition_series_e.h"
#include "platform/terminal_host.h"
#include "screens/shell.h"

int main() {
  pc_terminal_start("kopra");
  shell_main(edition_series_e());
}
