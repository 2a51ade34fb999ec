// Serial numbers between the register, which keeps them in code page 437
// as the PC's keyboard typed them, and files for other programs, which are
// UTF-8.
#pragma once

#include <string>

std::string serial_to_utf8(const char* serial);
// false, with why, when text is not UTF-8 or holds a character the PC's
// character set lacks or a control character.
bool serial_from_utf8(const std::string& text, std::string* serial,
                      std::string* why);
