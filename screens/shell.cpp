#include "screens/shell.h"

#include "index/index.h"
#include "platform/pc_runtime.h"
#include "register/bond_file.h"
#include "screens/menus.h"
#include "screens/title_screen.h"
#include "windows/fatal.h"
#include "windows/window.h"

namespace {

// Every change is written through as it is made; this covers whatever the
// index still holds when a window fault ends the program.
void write_back_on_fatal() { sync_bond_files(); }

}  // namespace

void shell_main(const Edition& edition) {
  shell_start(edition);
  title_screen(edition);
  main_menu(edition);
}

void shell_start(const Edition& edition) {
  pc_printer_name(edition.printer_file);
  pc_on_quit(shell_quit);
  index_set_fatal_exit(shell_index_fatal);
  win_set_fatal_hook(write_back_on_fatal);
  vid_detect();
  open_bond_file(*edition.files);
}

void shell_quit(int status) {
  pc_cls();
  close_bond_file();
  pc_exit(status);
}

void shell_index_fatal(const char* line) {
  pc_exit_message(line);
  pc_exit(1);
}
