// Code page 437, the PC's character set, as UTF-8: every one of the 256
// codes has one printable glyph (the control codes have their PC pictures,
// code 0 is a blank), so screen content never reaches a terminal as a
// control byte. The reverse table lets typed characters back in.
#pragma once

#include <cstdint>

// The glyph of code as zero-terminated UTF-8 (1 to 3 bytes).
const char* cp437_utf8(uint8_t code);
// The Unicode code point of code's glyph.
uint32_t cp437_codepoint(uint8_t code);
// The code whose glyph is code point cp; -1 when none has it. Code point
// 0x20 gives 0x20 (not 0).
int cp437_from_codepoint(uint32_t cp);
// As the DOS runtime folds case: a to z become A to Z, every other code
// stays as it is.
constexpr char cp437_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
