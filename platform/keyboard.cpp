// The keyboard as the runtime reads it: single keys, extended keys as two
// codes, and DOS-style line input, which rings the bell for a key it cannot
// take. Every wait for a key first lets the host draw. End of input and
// Ctrl-C (a first code of 3) take the quit path.
#include "platform/host.h"
#include "platform/machine_parts.h"

namespace {

constexpr size_t DOS_LINE_MAX = 127;

struct Keyboard {
  bool scan_due = false;  // the last code was 0: its scan code comes next
};

Keyboard& keyboard() {
  static Keyboard k;
  return k;
}

int next_code() {
  const PcHost* host = pc_host();
  if (host == nullptr || host->read_key == nullptr) return -1;
  if (host->present) host->present();
  return host->read_key();
}

// As pc_getch, and a character without a code comes as KEY_NO_CODE.
int getch_or_no_code() {
  Keyboard& k = keyboard();
  const bool second_half = k.scan_due;
  k.scan_due = false;
  const int code = next_code();
  if (code < 0 && code != KEY_NO_CODE) pc_quit(0);
  if (second_half) return code;
  if (code == KEY_CTRL_C) pc_quit(0);
  if (code == 0) k.scan_due = true;
  return code;
}

// A key the line cannot take: the DOS console rings the bell.
void refuse_key() { pc_console_putch('\a'); }

}  // namespace

void keyboard_reset() { keyboard() = Keyboard{}; }

int pc_getch() {
  for (;;) {
    const int code = getch_or_no_code();
    if (code != KEY_NO_CODE) return code;
  }
}

int pc_getche() {
  const bool second_half = keyboard().scan_due;
  const int code = pc_getch();
  if (!second_half && code != 0) pc_console_putch(code);
  return code;
}

bool pc_kbhit() {
  if (keyboard().scan_due) return true;
  const PcHost* host = pc_host();
  return host != nullptr && host->key_ready != nullptr && host->key_ready();
}

size_t pc_read_line(char* dest, size_t max) {
  char line[DOS_LINE_MAX];
  size_t length = 0;
  for (;;) {
    const int code = getch_or_no_code();
    if (code == 0) {  // extended keys do not edit the line
      pc_getch();
      continue;
    }
    if (code == KEY_ENTER) break;
    if (code == KEY_NO_CODE) {
      refuse_key();
      continue;
    }
    if (code == KEY_BACKSPACE) {
      if (length > 0) {
        --length;
        console_rub_out();
      }
      continue;
    }
    if (code < 32 || code == KEY_DELETE_CHAR) continue;
    if (length == DOS_LINE_MAX) {  // DOS refuses the 128th
      refuse_key();
      continue;
    }
    line[length++] = char(code);
    pc_console_putch(code);
  }
  pc_console_putch('\r');
  pc_console_putch('\n');
  const size_t kept = length < max ? length : max;
  for (size_t i = 0; i < kept; ++i) dest[i] = line[i];
  dest[kept] = '\0';
  return kept;
}
