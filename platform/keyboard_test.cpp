// Line input as DOS gives it: every printable character echoed and kept,
// Backspace, Enter, at most 127 characters, the caller's limit, the bell
// for a key it cannot take.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/script_host.h"

namespace {

std::string line_read;
size_t line_length = 0;

class LineInput : public testing::Test {
 protected:
  void SetUp() override { line_read.clear(); }
};

size_t line_max = 0;

// A line of at most line_max characters, read into a buffer full of '#',
// so that a line left unterminated shows.
void read_line() {
  char buffer[200];
  std::fill(std::begin(buffer), std::end(buffer), '#');
  line_length = pc_read_line(buffer, line_max);
  line_read = buffer;
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string trimmed_row(int row) { return trimmed(pc_screen_row_text(row)); }

// Every character a user can type into a line: the printable ASCII ones
// and each code above 127 that a typed character comes in as.
TEST_F(LineInput, KeepsAndEchoesEveryPrintableCharacter) {
  std::string printable;
  for (int c = 32; c < 127; ++c) printable += char(c);
  for (int c = 128; c < 256; ++c)
    if (cp437_from_codepoint(cp437_codepoint(uint8_t(c))) == c)
      printable += char(c);
  ASSERT_EQ(printable.size(), 95u + 128u);
  for (size_t at = 0; at < printable.size(); at += 70) {
    const std::string typed = printable.substr(at, 70);
    SCOPED_TRACE("from code " + std::to_string(uint8_t(typed[0])));
    pc_script_start(pc_config_vga(), typed + "\r");
    pc_script_run([] {
      char buffer[128];
      line_length = pc_read_line(buffer, 127);
      line_read.assign(buffer, line_length);
    });
    EXPECT_EQ(line_read, typed);
    std::string glyphs;
    for (char c : typed) glyphs += cp437_utf8(uint8_t(c));
    EXPECT_EQ(trimmed_row(1), trimmed(glyphs));
  }
}

TEST_F(LineInput, TheLimitHoldsAfterBackspace) {
  // 127 taken, the 128th refused with the bell; one rubbed out makes room
  // for one.
  pc_script_start(pc_config_vga(), std::string(127, 'a') + "bc\bd\r");
  line_max = 199;
  pc_script_run(read_line);
  EXPECT_EQ(line_read, std::string(126, 'a') + "d");
  EXPECT_EQ(pc_script_beeps(), 2u);
}

// A character without a code page 437 code (the euro sign, say) cannot go
// into the line: the bell rings and the line goes on as if it had not been
// typed. A single-key read never sees it.
TEST_F(LineInput, RingsTheBellForACharacterWithoutACode) {
  pc_script_start(pc_config_vga(), "A");
  pc_script_add_key_without_code();
  pc_script_add_keys("1");
  pc_script_add_key_without_code();
  pc_script_add_key_without_code();
  pc_script_add_keys("\r");
  line_max = 12;
  pc_script_run(read_line);
  EXPECT_EQ(line_read, "A1");
  EXPECT_EQ(trimmed_row(1), "A1");
  EXPECT_EQ(pc_script_beeps(), 3u);

  pc_script_start(pc_config_vga(), "");
  pc_script_add_key_without_code();
  EXPECT_FALSE(pc_kbhit());
  pc_script_add_keys("x");
  EXPECT_TRUE(pc_kbhit());
  EXPECT_EQ(pc_getch(), 'x');
  EXPECT_EQ(pc_script_beeps(), 0u);
}

struct LineCase {
  const char* name;
  std::string keys;
  size_t max;
  std::string stored;
  std::string echo;  // row 1 after the line
};

TEST_F(LineInput, Editing) {
  const std::string up = pc_key_extended(SCAN_UP);
  const LineCase cases[] = {
      {"plain", "ab12\r", 12, "ab12", "ab12"},
      {"spaces kept", "12 345\r", 12, "12 345", "12 345"},
      {"leading and trailing spaces", "  7 \r", 12, "  7 ", "  7"},
      {"backspace", "abc\b\bx\r", 12, "ax", "ax"},
      {"backspace on empty", "\b\ba\r", 12, "a", "a"},
      {"cut to max", "1234567890ABCDE\r", 12, "1234567890AB",
       "1234567890ABCDE"},
      {"extended and control ignored", "a" + up + "\x01\tb\r", 12, "ab", "ab"},
      {"empty", "\r", 12, "", ""},
      {"high codes kept", "\x9b\xe1\r", 12, "\x9b\xe1", "\u00a2\u00df"},
      {"max 0", "abc\r", 0, "", "abc"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    pc_script_start(pc_config_vga(), c.keys + "z");
    line_max = c.max;
    pc_script_run(read_line);
    EXPECT_EQ(line_read, c.stored);
    EXPECT_EQ(line_length, c.stored.size());
    EXPECT_EQ(trimmed_row(1), c.echo);
    EXPECT_EQ(pc_display().cursor_row, 1);  // Enter moved to the next line
    EXPECT_EQ(pc_display().cursor_col, 0);
    EXPECT_EQ(pc_script_keys_left(), 1u);  // the line end was not kept
  }
}

TEST_F(LineInput, TakesAtMost127AndRubsOutAcrossTheWrap) {
  pc_script_start(pc_config_vga(), std::string(130, 'k') + "\b\r");
  line_max = 199;
  pc_script_run(read_line);
  EXPECT_EQ(line_read, std::string(126, 'k'));
  EXPECT_EQ(trimmed_row(2), std::string(46, 'k'));  // 80 + 46 = 126 left
}

}  // namespace
