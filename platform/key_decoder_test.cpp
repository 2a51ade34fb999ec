// Terminal input becomes PC keys: every sequence whole, in one read or
// split over many, a lone ESC after its wait, typed-ahead keys in order.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.h"

namespace {

std::vector<int> drain(KeyDecoder& d) {
  std::vector<int> out;
  int code = 0;
  while (keydec_pop(d, &code)) out.push_back(code);
  return out;
}

std::vector<int> ext(int scan) { return {0, scan}; }

struct Case {
  const char* name;
  std::string bytes;
  std::vector<int> codes;
};

// What xterm-compatible terminals and the Linux console send, in their
// normal and application cursor and keypad modes, and what the keyboard
// of a PC gives for the same key.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      // Cursor keys, normal mode (xterm and the Linux console).
      {"up", "\x1b[A", ext(SCAN_UP)},
      {"down", "\x1b[B", ext(SCAN_DOWN)},
      {"right", "\x1b[C", ext(SCAN_RIGHT)},
      {"left", "\x1b[D", ext(SCAN_LEFT)},
      {"home", "\x1b[H", ext(SCAN_HOME)},
      {"end", "\x1b[F", ext(SCAN_END)},
      {"keypad 5", "\x1b[E", ext(SCAN_CENTER)},
      {"linux keypad 5", "\x1b[G", ext(SCAN_CENTER)},
      // Cursor keys, application mode.
      {"app up", "\x1bOA", ext(SCAN_UP)},
      {"app down", "\x1bOB", ext(SCAN_DOWN)},
      {"app right", "\x1bOC", ext(SCAN_RIGHT)},
      {"app left", "\x1bOD", ext(SCAN_LEFT)},
      {"app home", "\x1bOH", ext(SCAN_HOME)},
      {"app end", "\x1bOF", ext(SCAN_END)},
      {"app keypad 5", "\x1bOE", ext(SCAN_CENTER)},
      // Editing keys (the Linux console's Home and End, and vt220 ones).
      {"home 1~", "\x1b[1~", ext(SCAN_HOME)},
      {"ins", "\x1b[2~", ext(SCAN_INS)},
      {"del", "\x1b[3~", ext(SCAN_DEL)},
      {"end 4~", "\x1b[4~", ext(SCAN_END)},
      {"pgup", "\x1b[5~", ext(SCAN_PGUP)},
      {"pgdn", "\x1b[6~", ext(SCAN_PGDN)},
      {"home 7~", "\x1b[7~", ext(SCAN_HOME)},
      {"end 8~", "\x1b[8~", ext(SCAN_END)},
      // Function keys: xterm's F1 to F4, the Linux console's F1 to F5,
      // and the vt220 numbers both use for the rest.
      {"f1", "\x1bOP", ext(SCAN_F1)},
      {"f2", "\x1bOQ", ext(SCAN_F1 + 1)},
      {"f3", "\x1bOR", ext(SCAN_F1 + 2)},
      {"f4", "\x1bOS", ext(SCAN_F1 + 3)},
      {"f1 csi", "\x1b[P", ext(SCAN_F1)},
      {"f1 vt", "\x1b[11~", ext(SCAN_F1)},
      {"f2 vt", "\x1b[12~", ext(SCAN_F1 + 1)},
      {"f3 vt", "\x1b[13~", ext(SCAN_F1 + 2)},
      {"f4 vt", "\x1b[14~", ext(SCAN_F1 + 3)},
      {"f5", "\x1b[15~", ext(SCAN_F1 + 4)},
      {"f6", "\x1b[17~", ext(SCAN_F1 + 5)},
      {"f7", "\x1b[18~", ext(SCAN_F1 + 6)},
      {"f8", "\x1b[19~", ext(SCAN_F1 + 7)},
      {"f9", "\x1b[20~", ext(SCAN_F1 + 8)},
      {"f10", "\x1b[21~", ext(SCAN_F1 + 9)},
      {"f11", "\x1b[23~", ext(SCAN_F11)},
      {"f12", "\x1b[24~", ext(SCAN_F12)},
      {"linux f1", "\x1b[[A", ext(SCAN_F1)},
      {"linux f2", "\x1b[[B", ext(SCAN_F1 + 1)},
      {"linux f3", "\x1b[[C", ext(SCAN_F1 + 2)},
      {"linux f4", "\x1b[[D", ext(SCAN_F1 + 3)},
      {"linux f5", "\x1b[[E", ext(SCAN_F1 + 4)},
      // With Shift, Ctrl or Alt held: the same key.
      {"ctrl up", "\x1b[1;5A", ext(SCAN_UP)},
      {"shift f3", "\x1b[1;2R", ext(SCAN_F1 + 2)},
      {"ctrl f5", "\x1b[15;5~", ext(SCAN_F1 + 4)},
      {"shift del", "\x1b[3;2~", ext(SCAN_DEL)},
      {"back tab", "\x1b[Z", ext(SCAN_BACKTAB)},
      // Keypad, application mode (xterm; the Linux console shares the
      // digits, Enter and the point, and sends l for +).
      {"app keypad 0", "\x1bOp", {'0'}},
      {"app keypad 1", "\x1bOq", {'1'}},
      {"app keypad 2", "\x1bOr", {'2'}},
      {"app keypad 3", "\x1bOs", {'3'}},
      {"app keypad 4", "\x1bOt", {'4'}},
      {"app keypad 5", "\x1bOu", {'5'}},
      {"app keypad 6", "\x1bOv", {'6'}},
      {"app keypad 7", "\x1bOw", {'7'}},
      {"app keypad 8", "\x1bOx", {'8'}},
      {"app keypad 9", "\x1bOy", {'9'}},
      {"app keypad point", "\x1bOn", {'.'}},
      {"app keypad enter", "\x1bOM", {KEY_ENTER}},
      {"app keypad plus", "\x1bOk", {'+'}},
      {"linux app keypad plus", "\x1bOl", {'+'}},
      {"app keypad minus", "\x1bOm", {'-'}},
      {"app keypad times", "\x1bOj", {'*'}},
      {"app keypad divide", "\x1bOo", {'/'}},
      {"app keypad equals", "\x1bOX", {'='}},
      // Keypad, normal mode: plain characters.
      {"keypad digits",
       "0123456789.+-*/",
       {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', '+', '-', '*',
        '/'}},
      // ESC followed at once by a key that begins no sequence: both keys.
      {"esc x", "\x1bx", {KEY_ESC, 'x'}},
      {"esc Q", "\x1bQ", {KEY_ESC, 'Q'}},
      {"esc digit",
       "\x1b"
       "1",
       {KEY_ESC, '1'}},
      {"esc O then no final", "\x1bOz", {KEY_ESC, 'O', 'z'}},
      {"menu keys in one write",
       "S\x1bR\x1bI",
       {'S', KEY_ESC, 'R', KEY_ESC, 'I'}},
      // Control keys.
      {"enter", "\r", {KEY_ENTER}},
      {"newline", "\n", {KEY_ENTER}},
      {"backspace 7f", "\x7f", {KEY_BACKSPACE}},
      {"backspace ctrl-h", "\b", {KEY_BACKSPACE}},
      {"ctrl-c", "\x03", {KEY_CTRL_C}},
      {"ctrl-a", "\x01", {1}},
      {"ctrl-l", "\x0c", {12}},
      {"ctrl-z", "\x1a", {26}},
      {"tab", "\t", {9}},
      {"ctrl-@", std::string(1, '\0'), ext(SCAN_CTRL_AT)},
      // Characters beyond ASCII, as UTF-8.
      {"utf8 e acute", "\xc3\xa9", {0x82}},
      {"utf8 box", "\xe2\x95\x94", {0xC9}},
      {"utf8 not in 437", "\xe2\x82\xac", {KEY_NO_CODE}},
      // What the decoder does not know is dropped whole.
      {"unknown csi dropped", "\x1b[99~x", {'x'}},
      {"mouse-like dropped", "\x1b[<0;3;4Mq", {'q'}},
      {"double esc", "\x1b\x1b[A", {KEY_ESC, 0, SCAN_UP}},
      {"esc then enter", "\x1b\r", {KEY_ESC, KEY_ENTER}},
      {"typed ahead", "ab\x1b[Bc\r", {'a', 'b', 0, SCAN_DOWN, 'c', KEY_ENTER}},
  };
  return all;
}

TEST(KeyDecoder, SequencesInOneRead) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    KeyDecoder d;
    keydec_feed(d, c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(keydec_incomplete(d));
    EXPECT_EQ(drain(d), c.codes);
  }
}

TEST(KeyDecoder, SequencesSplitAtEveryByte) {
  for (const Case& c : cases()) {
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
      KeyDecoder d;
      keydec_feed(d, c.bytes.data(), cut);
      std::vector<int> got = drain(d);
      keydec_feed(d, c.bytes.data() + cut, c.bytes.size() - cut);
      for (int code : drain(d)) got.push_back(code);
      EXPECT_EQ(got, c.codes);
    }
    SCOPED_TRACE(std::string(c.name) + " byte by byte");
    KeyDecoder d;
    for (char b : c.bytes) keydec_feed(d, &b, 1);
    EXPECT_EQ(drain(d), c.codes);
  }
}

TEST(KeyDecoder, LoneEscWaitsThenIsTheEscKey) {
  KeyDecoder d;
  keydec_feed(d, "a\x1b", 2);
  EXPECT_EQ(drain(d), std::vector<int>{'a'});
  EXPECT_TRUE(keydec_incomplete(d));  // could still become a sequence
  keydec_timeout(d);
  EXPECT_FALSE(keydec_incomplete(d));
  EXPECT_EQ(drain(d), std::vector<int>{27});

  // A sequence cut short by the wait: its bytes are taken as typed.
  keydec_feed(d, "\x1b[", 2);
  keydec_timeout(d);
  EXPECT_EQ(drain(d), (std::vector<int>{27, '['}));
  keydec_feed(d, "\x1b\x1b", 2);
  EXPECT_EQ(drain(d), std::vector<int>{27});
  keydec_timeout(d);
  EXPECT_EQ(drain(d), std::vector<int>{27});
  keydec_feed(d, "\xe2\x95", 2);  // half a character is dropped
  keydec_timeout(d);
  EXPECT_EQ(drain(d), std::vector<int>{});
  EXPECT_GE(KEYDEC_ESC_WAIT_MS, 25);
  EXPECT_LE(KEYDEC_ESC_WAIT_MS, 50);
}

TEST(KeyDecoder, BreakIsFoundButNotInAScanCode) {
  KeyDecoder d;
  keydec_feed(d, "\0", 1);  // Ctrl-@: 0 then scan code 3
  EXPECT_FALSE(keydec_has_break(d));
  keydec_feed(d, "x\x03", 2);
  EXPECT_TRUE(keydec_has_break(d));
  EXPECT_EQ(drain(d), (std::vector<int>{0, 3, 'x', 3}));
}

// A character without a code page 437 code is there (line input rings the
// bell for it) but is no key that waits.
TEST(KeyDecoder, ACharacterWithoutACodeIsNoKeyWaiting) {
  KeyDecoder d;
  EXPECT_FALSE(keydec_has_key(d));
  keydec_feed(d, "\xe2\x82\xac\xc5\x82", 5);  // euro sign, l with stroke
  EXPECT_FALSE(keydec_has_key(d));
  keydec_feed(d, "1", 1);
  EXPECT_TRUE(keydec_has_key(d));
  EXPECT_EQ(drain(d), (std::vector<int>{KEY_NO_CODE, KEY_NO_CODE, '1'}));
}

TEST(KeyDecoder, TakeRemovesOrdinaryKeysOnly) {
  KeyDecoder d;
  // Ctrl-@ is 0 then scan code 3: neither half is a Ctrl-C.
  keydec_feed(d, "a\x0c\0b\x0c", 5);
  EXPECT_EQ(keydec_take(d, 12), 2u);
  EXPECT_EQ(keydec_take(d, 3), 0u);
  int code = 0;
  ASSERT_TRUE(keydec_pop(d, &code));
  ASSERT_TRUE(keydec_pop(d, &code));
  EXPECT_EQ(code, 0);
  // The scan code that is left at the front belongs to the key taken.
  EXPECT_FALSE(keydec_has_break(d));
  EXPECT_EQ(keydec_take(d, 3), 0u);
  EXPECT_EQ(drain(d), (std::vector<int>{3, 'b'}));
}

TEST(KeyDecoder, LongPasteKeepsEveryKeyInOrder) {
  std::string paste;
  std::vector<int> expected;
  for (int i = 0; i < 5000; ++i) {
    const char c = char('a' + i % 26);
    paste += c;
    expected.push_back(c);
    if (i % 100 == 0) {
      paste += "\x1b[B";
      expected.push_back(0);
      expected.push_back(0x50);
    }
  }
  KeyDecoder d;
  for (size_t at = 0; at < paste.size(); at += 4096)
    keydec_feed(d, paste.data() + at,
                std::min<size_t>(4096, paste.size() - at));
  EXPECT_EQ(drain(d), expected);
}

}  // namespace
