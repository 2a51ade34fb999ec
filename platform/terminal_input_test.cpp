// Keys from the terminal: in order as typed, a lone ESC once it has waited,
// keys held while the picture is hidden but a break not, and the waits
// that end when input or a signal comes.
#include "platform/terminal_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/key_codes.h"
#include "platform/key_decoder.h"

namespace {

bool hidden = false;
bool picture_hidden() { return hidden; }

// The terminal as a pipe: the test types into one end, the host reads the
// other.
class TerminalInput : public testing::Test {
 protected:
  int fds[2] = {-1, -1};
  void SetUp() override {
    ASSERT_EQ(::pipe(fds), 0);
    input_use(fds[0]);
    hidden = false;
  }
  void TearDown() override {
    close_input();
    ::close(fds[0]);
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()),
              ssize_t(bytes.size()));
  }
  void close_input() {
    if (fds[1] >= 0) ::close(fds[1]);
    fds[1] = -1;
  }
  static std::vector<int> keys() {
    std::vector<int> codes;
    for (int code = 0; input_next_key(true, picture_hidden, &code);)
      codes.push_back(code);
    return codes;
  }
};

TEST_F(TerminalInput, KeysComeInOrderAsTyped) {
  EXPECT_FALSE(input_read_available());
  type("ab\x1b[A\r");
  EXPECT_TRUE(input_read_available());
  EXPECT_EQ(keys(), (std::vector<int>{'a', 'b', KEY_EXTENDED, SCAN_UP, 13}));
  EXPECT_FALSE(input_read_available());
  EXPECT_FALSE(input_ended());
}

TEST_F(TerminalInput, ALoneEscIsTheEscKeyOnceItHasWaited) {
  type("\x1b");
  EXPECT_TRUE(input_read_available());
  EXPECT_FALSE(input_expire_escape());
  EXPECT_EQ(keys(), std::vector<int>{});
  input_wait(-1);  // no longer than the ESC may wait
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(input_expire_escape());
  EXPECT_EQ(keys(), std::vector<int>{KEY_ESC});
  EXPECT_FALSE(input_expire_escape());
}

TEST_F(TerminalInput, EndOfInputTakesWhatWaitsAndEnds) {
  type("z\x1b");
  close_input();
  input_read_available();
  EXPECT_FALSE(input_ended());  // the ESC still waits
  EXPECT_TRUE(input_expire_escape());
  EXPECT_TRUE(input_ended());
  hidden = true;  // nobody is left to make the terminal larger
  EXPECT_EQ(keys(), (std::vector<int>{'z', KEY_ESC}));
}

TEST_F(TerminalInput, KeysWaitWhileThePictureIsHiddenButABreakDoesNot) {
  const std::string f3 = "\x1bOR";
  type("x" + f3 + "\x03y");
  input_read_available();
  hidden = true;
  int code = 0;
  EXPECT_TRUE(input_next_key(false, picture_hidden, &code));  // the break
  EXPECT_EQ(keys(), std::vector<int>{KEY_CTRL_C});
  EXPECT_EQ(keys(), std::vector<int>{});  // the others wait
  hidden = false;
  EXPECT_TRUE(input_next_key(true, picture_hidden, &code));
  EXPECT_EQ(code, 'x');
  EXPECT_TRUE(input_next_key(true, picture_hidden, &code));
  EXPECT_EQ(code, KEY_EXTENDED);
  hidden = true;  // the rest of a key begun is not held
  EXPECT_EQ(keys(), std::vector<int>{SCAN_F1 + 2});
  hidden = false;
  EXPECT_EQ(keys(), std::vector<int>{'y'});
}

TEST_F(TerminalInput, TheTerminalsOwnKeysAreTakenOut) {
  type(
      "a\x0c"
      "b\x1a\x0c");
  input_read_available();
  EXPECT_EQ(input_take(0x0c), 2u);
  EXPECT_EQ(keys(), (std::vector<int>{'a', 'b', 0x1a}));
}

TEST_F(TerminalInput, AWaitEndsWhenInputComes) {
  std::thread typist([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    type("k");
  });
  const auto start = std::chrono::steady_clock::now();
  input_wait(60 * 1000);
  typist.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_TRUE(input_read_available());
  EXPECT_EQ(keys(), std::vector<int>{'k'});
}

}  // namespace
