/*
 * Converts serials one character at a time between code page 437 and UTF-8, with ASCII the same in
 * both. The way out cannot fail, while the way in refuses text that the register could not hold.
 */
#include "command_line/serial_text.h"

#include <cstdint>

#include "platform/cp437.h"

std::string serial_to_utf8(const char* serial) {
  // Most serials are ASCII, the same in both.
  const char* end = serial;
  while (*end != 0 && uint8_t(*end) < 0x80) ++end;
  std::string out(serial, end);
  for (serial = end; *serial != 0; ++serial) {
    const uint8_t code = uint8_t(*serial);
    if (code < 0x80)
      out += char(code);
    else
      out += cp437_utf8(code);
  }
  return out;
}

// When this returns false, serial may hold the part converted so far and must not be used.
bool serial_from_utf8(const std::string& text, std::string* serial,
                      std::string* why) {
  serial->clear();
  for (size_t i = 0; i < text.size();) {
    const uint8_t lead = uint8_t(text[i]);
    int more = lead < 0x80             ? 0
               : (lead & 0xE0) == 0xC0 ? 1
               : (lead & 0xF0) == 0xE0 ? 2
               : (lead & 0xF8) == 0xF0 ? 3
                                       : -1;
    // Also catches a sequence cut off by the end of the text, before its missing bytes are read.
    if (more < 0 || text.size() - i <= size_t(more)) {
      *why = "is not UTF-8 text";
      return false;
    }
    // Keeps the payload bits of the lead byte. For E2 82 AC the mask is 0x0F, giving 2, then 0x82,
    // then 0x20AC.
    uint32_t cp = more == 0 ? lead : lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      const uint8_t next = uint8_t(text[i + size_t(k)]);
      if ((next & 0xC0) != 0x80) {
        *why = "is not UTF-8 text";
        return false;
      }
      cp = cp << 6 | (next & 0x3F);
    }
    i += size_t(more) + 1;
    if (cp < 0x20 || cp == 0x7F) {
      *why = "holds a control character";
      return false;
    }
    const int code = cp < 0x80 ? int(cp) : cp437_from_codepoint(cp);
    if (code < 0) {
      *why = "holds a character the PC cannot show (not in code page 437)";
      return false;
    }
    *serial += char(code);
  }
  return true;
}
