// mirtle: the Series EE savings bond register.
#include "editions/series_ee/edition_series_ee.h"
#include "platform/terminal_host.h"
#include "screens/shell.h"

int main() {
  pc_terminal_start("mirtle");
  shell_main(edition_series_ee());
}
