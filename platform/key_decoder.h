// Terminal input to PC key codes. Bytes from the terminal go in as they are
// read, in pieces of any size; PC key codes come out in order: ordinary keys
// as one code (Enter 13, Backspace 8, Ctrl-C 3), extended keys as 0 followed
// by the scan code (arrows, Home, End, PgUp, PgDn, Ins, Del, F1 to F12),
// from the escape sequences of xterm-compatible terminals and of the Linux
// console, in normal and application cursor and keypad modes. UTF-8
// characters come out as their code page 437 code, or as KEY_NO_CODE when
// there is none. An
// ESC that could begin a sequence waits until more bytes come or the host
// calls keydec_timeout, which it does after KEYDEC_ESC_WAIT_MS without
// input: a lone ESC is the ESC key. ESC followed by anything that begins
// no sequence is the ESC key and then that key: no key is lost.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

constexpr int KEYDEC_ESC_WAIT_MS = 40;

struct KeyDecoder {
  std::string pending;     // bytes of a sequence not yet complete
  std::deque<int> codes;   // decoded key codes, oldest first
  bool scan_next = false;  // codes starts with the rest of a key popped
};

void keydec_feed(KeyDecoder& d, const char* bytes, size_t count);
// True while bytes wait for the rest of their sequence.
bool keydec_incomplete(const KeyDecoder& d);
// No more bytes came: what waits is taken as typed (ESC as the ESC key).
void keydec_timeout(KeyDecoder& d);
// Next code, oldest first; false when none is decoded.
bool keydec_pop(KeyDecoder& d, int* code);
// True when a code other than KEY_NO_CODE is among the codes.
bool keydec_has_key(const KeyDecoder& d);
// True when a Ctrl-C (code 3 that is not a scan code) is among the codes.
bool keydec_has_break(const KeyDecoder& d);
// Removes every ordinary key code equal to code (never a scan code), for
// keys that the host keeps for itself; returns how many there were.
size_t keydec_take(KeyDecoder& d, int code);
