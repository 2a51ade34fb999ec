// Every code of the PC character set becomes exactly one printable glyph,
// and the glyphs lead back to their codes.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Decodes one UTF-8 character; returns its length or 0 when malformed.
size_t decode(const char* s, uint32_t* cp) {
  const auto* u = reinterpret_cast<const unsigned char*>(s);
  if (u[0] < 0x80) {
    *cp = u[0];
    return 1;
  }
  size_t n = u[0] >= 0xF0 ? 4 : u[0] >= 0xE0 ? 3 : u[0] >= 0xC0 ? 2 : 0;
  if (n == 0) return 0;
  *cp = u[0] & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) {
    if ((u[i] & 0xC0) != 0x80) return 0;
    *cp = *cp << 6 | (u[i] & 0x3F);
  }
  return n;
}

TEST(Cp437, EveryCodeIsOnePrintableGlyph) {
  std::set<uint32_t> seen;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char* glyph = cp437_utf8(uint8_t(code));
    uint32_t cp = 0;
    const size_t n = decode(glyph, &cp);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(std::string(glyph).size(), n);  // exactly one character
    EXPECT_EQ(cp, cp437_codepoint(uint8_t(code)));
    EXPECT_FALSE(cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) << "control";
    for (size_t i = 0; i < n; ++i)  // no byte a terminal would act on
      EXPECT_FALSE(uint8_t(glyph[i]) < 0x20 || uint8_t(glyph[i]) == 0x7F);
    if (code != 0) {
      EXPECT_TRUE(seen.insert(cp).second) << "duplicate";
    }
  }
  EXPECT_EQ(cp437_codepoint(0), 0x20u);
}

TEST(Cp437, KnownGlyphsAndTheWayBack) {
  struct Case {
    uint8_t code;
    const char* glyph;
  } cases[] = {{0xC9, "\u2554"}, {0xCD, "\u2550"}, {0xBB, "\u2557"},
               {0xBA, "\u2551"}, {0xC8, "\u255A"}, {0xBC, "\u255D"},
               {0x01, "\u263A"}, {0x1B, "\u2190"}, {0x7F, "\u2302"},
               {0x9B, "\u00A2"}, {0xE1, "\u00DF"}, {0xFF, "\u00A0"},
               {'A', "A"},       {' ', " "}};
  for (const Case& c : cases) {
    EXPECT_STREQ(cp437_utf8(c.code), c.glyph) << int(c.code);
    if (c.code != 0) {
      EXPECT_EQ(cp437_from_codepoint(cp437_codepoint(c.code)), c.code);
    }
  }
  EXPECT_EQ(cp437_from_codepoint(0x20), 0x20);
  EXPECT_EQ(cp437_from_codepoint(0x20AC), -1);  // the euro sign is not there
}

}  // namespace
