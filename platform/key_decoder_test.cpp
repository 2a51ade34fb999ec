// Terminal input becomes PC keys: every sequence whole, in one read or
// split over many, a lone ESC after its wait, typed-ahead keys in order.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"up", "\x1b[A", ext(0x48)},
      {"down", "\x1b[B", ext(0x50)},
      {"right", "\x1b[C", ext(0x4D)},
      {"left", "\x1b[D", ext(0x4B)},
      {"app up", "\x1bOA", ext(0x48)},
      {"app left", "\x1bOD", ext(0x4B)},
      {"home H", "\x1b[H", ext(0x47)},
      {"end F", "\x1b[F", ext(0x4F)},
      {"home 1~", "\x1b[1~", ext(0x47)},
      {"end 4~", "\x1b[4~", ext(0x4F)},
      {"home 7~", "\x1b[7~", ext(0x47)},
      {"end 8~", "\x1b[8~", ext(0x4F)},
      {"app home", "\x1bOH", ext(0x47)},
      {"ins", "\x1b[2~", ext(0x52)},
      {"del", "\x1b[3~", ext(0x53)},
      {"pgup", "\x1b[5~", ext(0x49)},
      {"pgdn", "\x1b[6~", ext(0x51)},
      {"f1 ss3", "\x1bOP", ext(0x3B)},
      {"f4 ss3", "\x1bOS", ext(0x3E)},
      {"f1 vt", "\x1b[11~", ext(0x3B)},
      {"f5", "\x1b[15~", ext(0x3F)},
      {"f6", "\x1b[17~", ext(0x40)},
      {"f10", "\x1b[21~", ext(0x44)},
      {"f11", "\x1b[23~", ext(0x85)},
      {"f12", "\x1b[24~", ext(0x86)},
      {"linux f1", "\x1b[[A", ext(0x3B)},
      {"linux f5", "\x1b[[E", ext(0x3F)},
      {"ctrl up", "\x1b[1;5A", ext(0x48)},
      {"shift f3", "\x1b[1;2R", ext(0x3D)},
      {"alt x", "\x1bx", ext(0x2D)},
      {"alt Q", "\x1bQ", ext(0x10)},
      {"alt m", "\x1bm", ext(0x32)},
      {"alt 1",
       "\x1b"
       "1",
       ext(0x78)},
      {"alt 0",
       "\x1b"
       "0",
       ext(0x81)},
      {"enter", "\r", {13}},
      {"newline", "\n", {13}},
      {"del key", "\x7f", {8}},
      {"ctrl-h", "\b", {8}},
      {"ctrl-c", "\x03", {3}},
      {"tab", "\t", {9}},
      {"back tab", "\x1b[Z", ext(0x0F)},
      {"keypad enter", "\x1bOM", {13}},
      {"utf8 e acute", "\xc3\xa9", {0x82}},
      {"utf8 box", "\xe2\x95\x94", {0xC9}},
      {"utf8 not in 437", "\xe2\x82\xac", {}},
      {"unknown csi dropped", "\x1b[99~x", {'x'}},
      {"mouse-like dropped", "\x1b[<0;3;4Mq", {'q'}},
      {"double esc", "\x1b\x1b[A", {27, 0, 0x48}},
      {"esc then enter", "\x1b\r", {27, 13}},
      {"typed ahead", "ab\x1b[Bc\r", {'a', 'b', 0, 0x50, 'c', 13}},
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
