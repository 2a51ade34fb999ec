// Menu keys: one key with echo, letters folded to upper case, and the byte
// that remembers the most recent one for the screens that ask for it later.
//
// An extended key (a zero code, then a scan code) is read whole and comes
// back as 0, a key that no menu lists; its scan code would otherwise be
// taken as the next menu's letter (PgUp reads as 'I', Del as 'S').
#pragma once

#include <cstdint>

int menu_read_key();
// As menu_read_key, without echo: the dialogs' menus and questions.
int menu_read_key_quiet();
uint8_t menu_last_key();
void menu_set_last_key(uint8_t key);
