/*
 * Shows the six months in a window, reads one key and closes the window again.
 */
#include "reports/redemption_month_dialog.h"

#include "dialog/menu_key.h"
#include "dialog/shell_window.h"
#include "windows/window.h"

char select_redemption_month(const ReportDescription& d) {
  win_set_options(WIN_NO_CURSOR | WIN_SHADOW_RIGHT);
  shell_window_open(5, d.month_window_col, 11, 52, 0x20,
                    " Select Redemption Month ");
  win_print_at(2, d.month_text_col, " 1.  May 1991           4. Aug  1991 ");
  win_print_at(4, d.month_text_col, " 2.  Jun 1991           5. Sep  1991 ");
  win_print_at(6, d.month_text_col, " 3.  Jul 1991           6. Oct  1991 ");
  const int key = menu_read_key();
  menu_set_last_key(static_cast<uint8_t>(key));
  win_close();
  // The key is not checked here, and the window is already closed, so a caller can return at once
  // on a wrong key.
  return static_cast<char>(key);
}
