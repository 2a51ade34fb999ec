// The keyboard and the ways out, run through the script host as the
// programs run: keys from the list, echo, and the quit path at the end of
// input and on Ctrl-C.
#include "platform/script_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int> codes;
std::vector<int> quits;

void read_codes() {
  for (;;) codes.push_back(pc_getch());
}

void quit_hook(int status) {
  quits.push_back(status);
  pc_exit(status + 40);
}

class Script : public testing::Test {
 protected:
  void SetUp() override {
    codes.clear();
    quits.clear();
  }
};

TEST_F(Script, KeysArriveInOrderAndEndOfInputQuits) {
  const std::string keys =
      std::string("a\r") + pc_key_extended(SCAN_UP) + "\x1b" + char(0xE9);
  pc_script_start(pc_config_vga(), keys);
  EXPECT_EQ(pc_script_run(read_codes), 0);  // no hook: pc_exit(0)
  EXPECT_EQ(codes, (std::vector<int>{'a', 13, 0, 0x48, 27, 0xE9}));
  EXPECT_EQ(pc_script_keys_left(), 0u);
}

TEST_F(Script, QuitHookRunsOnceWithStatusZero) {
  struct Case {
    const char* name;
    std::string keys;
    std::vector<int> codes;
  } cases[] = {
      {"end of input", "xy", {'x', 'y'}},
      {"ctrl-c", "x\x03y", {'x'}},
      // Scan code 3 (Ctrl-2) is the second half of a key, not a break.
      {"scan 3", std::string("\0\x03\x03", 3), {0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    codes.clear();
    quits.clear();
    pc_script_start(pc_config_vga(), c.keys);
    pc_on_quit(quit_hook);
    EXPECT_EQ(pc_script_run(read_codes), 40);
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(quits, std::vector<int>{0});
  }
}

TEST_F(Script, QuitWhileQuittingEndsAtOnce) {
  pc_script_start(pc_config_vga(), "");
  pc_on_quit([](int status) {
    quits.push_back(status);
    pc_getch();  // no more keys: straight to pc_exit
  });
  EXPECT_EQ(pc_script_run(read_codes), 0);
  EXPECT_EQ(quits, std::vector<int>{0});
}

TEST_F(Script, ExitUnwindsAndKeepsMessagesAndScreen) {
  pc_script_start(pc_config_vga(), "zz");
  const int status = pc_script_run([] {
    pc_pokew(0xB800, 0, 0x1FC9);
    pc_exit_message("Unable to open bondfile\n");
    pc_exit(1);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(pc_script_exit_messages(), "Unable to open bondfile\n");
  EXPECT_EQ(pc_screen_row_text(1).substr(0, 4), "\u2554 ");
  EXPECT_EQ(pc_screen_attr(1, 1), 0x1F);
  EXPECT_EQ(pc_script_keys_left(), 2u);
  EXPECT_EQ(pc_script_run([] {}), -1);  // a body that returns

  pc_script_start(pc_config_vga(), "");  // a new start forgets all of it
  EXPECT_EQ(pc_script_exit_messages(), "");
  EXPECT_EQ(pc_screen_char(1, 1), ' ');
}

TEST_F(Script, DelaysAreCountedNotWaited) {
  pc_script_start(pc_config_vga(), "");
  pc_delay(18);
  pc_delay(30000);
  EXPECT_EQ(pc_script_delay_total_ms(), 30018ul);
}

TEST_F(Script, EchoAndKbhit) {
  pc_script_start(pc_config_vga(), std::string("q") + pc_key_extended(0x3B));
  pc_script_run([] {
    EXPECT_TRUE(pc_kbhit());
    codes.push_back(pc_getche());
    codes.push_back(pc_getche());
    EXPECT_TRUE(pc_kbhit());  // the scan code waits
    codes.push_back(pc_getche());
    EXPECT_FALSE(pc_kbhit());
  });
  EXPECT_EQ(codes, (std::vector<int>{'q', 0, 0x3B}));
  EXPECT_EQ(pc_screen_row_text(1).substr(0, 3), "q  ");  // only q echoed
  EXPECT_EQ(pc_display().cursor_col, 1);
}

TEST_F(Script, EndOfInputInsideLineInputQuits) {
  pc_script_start(pc_config_vga(), "abc");
  pc_on_quit(quit_hook);
  EXPECT_EQ(pc_script_run([] {
              char buffer[20];
              pc_read_line(buffer, 19);
            }),
            40);
  EXPECT_EQ(quits, std::vector<int>{0});
}

}  // namespace
