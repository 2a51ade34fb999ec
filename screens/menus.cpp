/*
 * Runs the shell's menus as nested loops: main_menu calls the submenus, and returning from one
 * redraws the main menu. Window options are shared state that the actions change, so main_menu
 * sets them on each pass while entry_menu takes what it finds. Reports work on the edition's files
 * and report description, with the sort steps run in order before the report on all bonds.
 */
#include "screens/menus.h"

#include "dialog/menu_key.h"
#include "dialog/shell_window.h"
#include "platform/key_codes.h"
#include "reports/all_bonds_report.h"
#include "reports/single_bond_report.h"
#include "reports/sort_pass.h"
#include "screens/bond_delete.h"
#include "screens/bond_entry.h"
#include "screens/bond_update.h"
#include "screens/introduction.h"
#include "screens/shell.h"
#include "windows/window.h"

void main_menu(const Edition& edition) {
  for (;;) {
    // Set again on each pass, because a submenu or screen may have left the cursor hidden.
    win_set_options(WIN_SHADOW_RIGHT);
    shell_window_open(5, 14, 11, 53, 2, " Main ");
    win_print_centered(2, "BOND ANALYSIS AND VALUATION");
    win_print_centered(5, "I (Introduction)   S (Savings Bond Entry)");
    win_print_centered(8, "R (Reports)       ESC (Quit)");
    scr_cursor_to_output();
    int key = menu_read_key();
    win_close();
    switch (key) {
      // No break is needed, since shell_quit does not return.
      case KEY_ESC: shell_quit(0);
      case 'I': introduction(edition); break;
      case 'S': entry_menu(edition); break;
      case 'R': reports_menu(edition); break;
      default: break;
    }
  }
}

void entry_menu(const Edition& edition) {
  for (;;) {
    // The options stay as the main menu left them.
    shell_window_open(5, 14, 11, 42, 5, " Savings Bond Entry ");
    win_print_at(2, 4, "B  (Enter Bond Information)");
    win_print_at(4, 4, "X  (Delete a Bond)");
    win_print_at(6, 4, "U  (Update a Bond)");
    win_print_at(8, 4, "ESC  (Quit)");
    int key = menu_read_key();
    menu_set_last_key(uint8_t(key));
    win_close();
    switch (key) {
      case KEY_ESC: return;
      case 'B': bond_entry(edition); break;
      case 'X': delete_bond(); break;
      case 'U': update_bond(edition); break;
      default: break;
    }
  }
}

void reports_menu(const Edition& edition) {
  win_set_options(WIN_NO_CURSOR | WIN_SHADOW_RIGHT);
  shell_window_open(5, 14, 10, 47, 0x20, " Reports ");
  win_print_at(2, 4, "A  (Calculate interest on single bond)");
  win_print_at(4, 4, "B  (Calculate interest on all bonds)");
  win_print_at(6, 4, "ESC  (Quit)");
  int key = menu_read_key();
  menu_set_last_key(uint8_t(key));
  win_close();
  // Written to the base screen for whatever key was read, ESC included; the clear at the end
  // removes it.
  scr_print_at(12, 34, SHELL_NOTICE_ATTR, "THINKING");
  switch (key) {
    case 'A':
      // Takes the notice off before the single bond report starts its own screens.
      shell_clear();
      report_single_bond(*edition.report);
      break;
    case 'B':
      // A sort data file that could not be written leaves nothing to
      // report.
      if (sort_copy_records(*edition.files) == 1 &&
          sort_build_index(*edition.files, *edition.report) == 1)
        report_all_bonds(*edition.report);
      // Runs whether or not the sort succeeded, so a failure at either step still ends with the
      // index closed.
      sort_close_index();
      break;
    default: break;
  }
  // No window is open: this clears the whole base screen.
  shell_clear();
}
