// Escape-sequence decoding. A sequence is taken whole or not at all, so a
// sequence split over several reads decodes as if it came in one.
#include "platform/key_decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/cp437.h"
#include "platform/key_codes.h"

namespace {

constexpr char ESC = char(KEY_ESC);

void extended(KeyDecoder& d, int scan) {
  d.codes.push_back(KEY_EXTENDED);
  d.codes.push_back(scan);
}

void plain(KeyDecoder& d, uint8_t byte) {
  switch (byte) {
    case 0x7F:
      d.codes.push_back(KEY_BACKSPACE);  // the Backspace key of most terminals
      break;
    case '\n': d.codes.push_back(KEY_ENTER); break;
    case 0: extended(d, SCAN_CTRL_AT); break;
    default: d.codes.push_back(byte);
  }
}

int function_scan(int n) {  // F1 to F12
  return n <= 10 ? SCAN_F1 + n - 1 : n == 11 ? SCAN_F11 : SCAN_F12;
}

// CSI number ~ keys.
int tilde_scan(int n) {
  switch (n) {
    case 1:
    case 7: return SCAN_HOME;
    case 2: return SCAN_INS;
    case 3: return SCAN_DEL;
    case 4:
    case 8: return SCAN_END;
    case 5: return SCAN_PGUP;
    case 6: return SCAN_PGDN;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return function_scan(n - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return function_scan(n - 11);
    case 23:
    case 24: return function_scan(n - 12);
    default: return 0;
  }
}

int letter_scan(char final) {  // CSI or SS3 followed by a letter
  switch (final) {
    case 'A': return SCAN_UP;
    case 'B': return SCAN_DOWN;
    case 'C': return SCAN_RIGHT;
    case 'D': return SCAN_LEFT;
    case 'E':
    case 'G': return SCAN_CENTER;  // the Linux console's keypad 5
    case 'H': return SCAN_HOME;
    case 'F': return SCAN_END;
    case 'P': return SCAN_F1;
    case 'Q': return SCAN_F1 + 1;
    case 'R': return SCAN_F1 + 2;
    case 'S': return SCAN_F1 + 3;
    case 'Z': return SCAN_BACKTAB;
    default: return 0;
  }
}

enum class Step { DONE, WAIT };

// ESC [ ... : parameters and intermediates up to the final byte.
Step csi(KeyDecoder& d, size_t* used) {
  const std::string& p = d.pending;
  if (p.size() < 3) return Step::WAIT;
  if (p[2] == '[') {  // Linux console F1 to F5: ESC [ [ A ... E
    if (p.size() < 4) return Step::WAIT;
    if (p[3] >= 'A' && p[3] <= 'E') extended(d, SCAN_F1 + (p[3] - 'A'));
    *used = 4;
    return Step::DONE;
  }
  int first = -1;
  bool in_first = true;
  for (size_t i = 2; i < p.size(); ++i) {
    const uint8_t c = uint8_t(p[i]);
    if (c >= 0x40 && c <= 0x7E) {
      *used = i + 1;
      const int scan = c == '~' ? tilde_scan(first) : letter_scan(char(c));
      if (scan) extended(d, scan);  // unknown sequences are dropped whole
      return Step::DONE;
    }
    if (c >= '0' && c <= '9' && in_first) {
      first = (first < 0 ? 0 : first * 10) + (c - '0');
      if (first > 9999) first = 9999;
    } else if (c >= 0x20 && c <= 0x3F) {
      in_first = false;  // ';' and modifiers: the key stays the same
    } else {
      // Not a sequence after all: ESC and '[' as typed, the rest again.
      d.codes.push_back(ESC);
      d.codes.push_back('[');
      *used = 2;
      return Step::DONE;
    }
  }
  return Step::WAIT;
}

// The keypad's other keys in application mode; l is the Linux console's +.
// That console's keypad -, * and / send what F4, F3 and F2 send, and are
// taken as those keys.
constexpr char KEYPAD_FINALS[] = "jklmnoX";
constexpr char KEYPAD_KEYS[] = "*++-./=";

// ESC O x: cursor keys in application mode, F1 to F4, the keypad.
Step ss3(KeyDecoder& d, size_t* used) {
  const std::string& p = d.pending;
  if (p.size() < 3) return Step::WAIT;
  const char c = p[2];
  *used = 3;
  if (const int scan = letter_scan(c)) {
    extended(d, scan);
  } else if (c == 'M') {
    d.codes.push_back(KEY_ENTER);
  } else if (c >= 'p' && c <= 'y') {
    d.codes.push_back('0' + (c - 'p'));
  } else if (const char* at = std::strchr(KEYPAD_FINALS, c); at && c) {
    d.codes.push_back(KEYPAD_KEYS[at - KEYPAD_FINALS]);
  } else {
    // No key sends this: ESC and 'O' were typed, and what follows.
    d.codes.push_back(ESC);
    *used = 1;
  }
  return Step::DONE;
}

Step escape(KeyDecoder& d, size_t* used) {
  const std::string& p = d.pending;
  if (p.size() < 2) return Step::WAIT;
  if (p[1] == '[') return csi(d, used);
  if (p[1] == 'O') return ss3(d, used);
  // ESC before anything else is the ESC key, and what follows a key of its
  // own: the programs have no use for Alt, and a fast typist or a paste
  // must not lose both keys.
  d.codes.push_back(ESC);
  *used = 1;
  return Step::DONE;
}

Step utf8(KeyDecoder& d, size_t* used) {
  const std::string& p = d.pending;
  const uint8_t lead = uint8_t(p[0]);
  size_t length = lead >= 0xF0 && lead < 0xF8   ? 4
                  : lead >= 0xE0                ? 3
                  : lead >= 0xC2 && lead < 0xE0 ? 2
                                                : 0;
  if (length == 0 || lead >= 0xF8) {  // not a lead byte
    *used = 1;
    return Step::DONE;
  }
  uint32_t cp = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if (i >= p.size()) return Step::WAIT;
    const uint8_t c = uint8_t(p[i]);
    if ((c & 0xC0) != 0x80) {  // broken: drop what came so far
      *used = i;
      return Step::DONE;
    }
    cp = cp << 6 | (c & 0x3F);
  }
  *used = length;
  const int code = cp437_from_codepoint(cp);
  d.codes.push_back(code >= 0 ? code : KEY_NO_CODE);
  return Step::DONE;
}

void decode(KeyDecoder& d) {
  while (!d.pending.empty()) {
    const uint8_t b = uint8_t(d.pending[0]);
    size_t used = 1;
    Step step = Step::DONE;
    if (b == uint8_t(ESC)) {
      step = escape(d, &used);
    } else if (b >= 0x80) {
      step = utf8(d, &used);
    } else {
      plain(d, b);
    }
    if (step == Step::WAIT) return;
    d.pending.erase(0, used);
  }
}

}  // namespace

void keydec_feed(KeyDecoder& d, const char* bytes, size_t count) {
  d.pending.append(bytes, count);
  decode(d);
}

bool keydec_incomplete(const KeyDecoder& d) { return !d.pending.empty(); }

void keydec_timeout(KeyDecoder& d) {
  while (!d.pending.empty()) {
    if (d.pending[0] == ESC) {
      d.codes.push_back(ESC);
      d.pending.erase(0, 1);
    } else {
      d.pending.erase(0, 1);  // the start of a character that never ended
    }
    decode(d);
  }
}

bool keydec_pop(KeyDecoder& d, int* code) {
  if (d.codes.empty()) return false;
  *code = d.codes.front();
  d.codes.pop_front();
  d.scan_next = *code == KEY_EXTENDED && !d.scan_next;
  return true;
}

namespace {

// Index of the first ordinary key code equal to code (scan codes are
// skipped), or the size of the queue.
size_t find_key(const KeyDecoder& d, int code) {
  for (size_t i = d.scan_next ? 1 : 0; i < d.codes.size(); ++i) {
    if (d.codes[i] == KEY_EXTENDED) {
      ++i;
    } else if (d.codes[i] == code) {
      return i;
    }
  }
  return d.codes.size();
}

}  // namespace

bool keydec_has_key(const KeyDecoder& d) {
  for (int code : d.codes)
    if (code != KEY_NO_CODE) return true;
  return false;
}

bool keydec_has_break(const KeyDecoder& d) {
  return find_key(d, KEY_CTRL_C) < d.codes.size();
}

size_t keydec_take(KeyDecoder& d, int code) {
  size_t taken = 0;
  for (size_t at = find_key(d, code); at < d.codes.size();
       at = find_key(d, code)) {
    d.codes.erase(d.codes.begin() + std::ptrdiff_t(at));
    ++taken;
  }
  return taken;
}
