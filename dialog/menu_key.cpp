#include "dialog/menu_key.h"

#include "platform/cp437.h"
#include "platform/pc_runtime.h"

namespace {

uint8_t last_key = 0;

int menu_key(int key) {
  // An extended key is read whole and matches no menu entry: left alone, its
  // scan code would be taken as the next key (PgUp as I, Del as S).
  if (key == 0) {
    pc_getch();
    return 0;
  }
  return key > 0 && key < 0x80 ? cp437_upper(char(key)) : key;
}

}  // namespace

int menu_read_key() { return menu_key(pc_getche()); }
int menu_read_key_quiet() { return menu_key(pc_getch()); }

uint8_t menu_last_key() { return last_key; }
void menu_set_last_key(uint8_t key) { last_key = key; }
