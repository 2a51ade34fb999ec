#include "shell/menu_key.h"

#include "platform/pc_runtime.h"

namespace {
uint8_t last_key = 0;
}  // namespace

int menu_read_key() {
  int key = pc_getche();
  // An extended key is read whole and matches no menu entry: left alone, its
  // scan code would be taken as the next key (PgUp as I, Del as S).
  if (key == 0) {
    pc_getch();
    return 0;
  }
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  return key;
}

uint8_t menu_last_key() { return last_key; }
void menu_set_last_key(uint8_t key) { last_key = key; }
