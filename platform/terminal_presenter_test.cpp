// Drawing on a terminal (a pseudo-terminal here): the picture before a
// wait, the presenter's frames while the program works and none while it
// waits, the notice on a terminal too small and the picture once it fits,
// and the terminal given back.
#include "platform/terminal_presenter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc_machine.h"
#include "platform/pc_video.h"
#include "platform/pty_testing.h"
#include "platform/terminal_device.h"

namespace {

void text(int row, int col, const char* s) {  // 1-based, in 0x1F
  for (; *s; ++s, ++col) {
    const uint16_t at = uint16_t(((row - 1) * 80 + (col - 1)) * 2);
    pc_pokeb(0xB800, at, uint8_t(*s));
    pc_pokeb(0xB800, uint16_t(at + 1), 0x1F);
  }
}

class TerminalPresenter : public testing::Test {
 protected:
  Pty pty;
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    tty_use(pty.terminal, pty.terminal);
    ASSERT_TRUE(tty_save_modes());
    pc_machine_reset(pc_config_vga());
  }
  void TearDown() override { presenter_restore(); }
  // What entering the program's screen wrote.
  std::string enter(int rows, int cols) {
    pty.resize(rows, cols);
    EXPECT_EQ(presenter_read_size(), rows);
    presenter_enter();
    const std::string entered = pty.read();
    EXPECT_NE(entered, "");
    return entered;
  }
};

TEST_F(TerminalPresenter, DrawsBeforeAWaitAndWhileTheProgramWorks) {
  enter(25, 80);
  text(3, 5, "BEFORE A WAIT");
  presenter_present();
  EXPECT_NE(pty.read().find("BEFORE A WAIT"), std::string::npos);
  presenter_present();
  EXPECT_EQ(pty.read(), "");  // nothing changed, nothing sent

  ASSERT_TRUE(presenter_start());
  presenter_set_waiting(true);
  text(4, 5, "WAITING");
  EXPECT_EQ(pty.read(200).find("WAITING"), std::string::npos)
      << "the presenter drew while the program waited";
  presenter_set_waiting(false);  // works, without calling the platform
  EXPECT_NE(pty.read(50, "WAITING").find("WAITING"), std::string::npos);
  text(5, 5, "WORKING");
  EXPECT_NE(pty.read(50, "WORKING").find("WORKING"), std::string::npos);

  presenter_beep();
  EXPECT_EQ(pty.read(), "\a");

  presenter_restore();
  EXPECT_NE(pty.read().find("\x1b[?1049l"), std::string::npos);
  EXPECT_FALSE(tty_screen_entered());
  text(6, 5, "GONE");
  presenter_present();
  presenter_beep();
  EXPECT_EQ(pty.read(), "");
}

// An 80 x 24 terminal (most terminals' default, and tmux's with its status
// line) is asked for the 25th row, then shows the notice until it has it.
TEST_F(TerminalPresenter, TooSmallATerminalIsAskedToGrowAndShowsTheNotice) {
  EXPECT_NE(enter(24, 80).find("\x1b[8;25;80t"), std::string::npos);
  EXPECT_TRUE(presenter_too_small());
  text(3, 5, "PICTURE");
  presenter_present();
  const std::string notice = pty.read();
  EXPECT_NE(notice.find("Terminal too small"), std::string::npos) << notice;
  EXPECT_EQ(notice.find("PICTURE"), std::string::npos);
  presenter_present();
  EXPECT_EQ(pty.read(), "");  // the notice once

  pty.resize(25, 80);
  presenter_read_size();
  EXPECT_FALSE(presenter_too_small());
  presenter_present();
  EXPECT_NE(pty.read().find("PICTURE"), std::string::npos);
}

TEST_F(TerminalPresenter, AskedToGrowOnlyWhereItFallsShort) {
  struct Case {
    int rows, cols;
    const char* request;  // nullptr: none
  };
  const Case cases[] = {
      {25, 80, nullptr},           {40, 132, nullptr},
      {24, 132, "\x1b[8;25;132t"}, {50, 60, "\x1b[8;50;80t"},
      {10, 20, "\x1b[8;25;80t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
    const std::string entered = enter(c.rows, c.cols);
    if (c.request == nullptr)
      EXPECT_EQ(entered.find("\x1b[8;"), std::string::npos);
    else
      EXPECT_NE(entered.find(c.request), std::string::npos);
    presenter_restore();
    pty.read();
  }
}

TEST_F(TerminalPresenter, RepaintDrawsEverythingAgain) {
  enter(25, 80);
  text(3, 5, "ONCE");
  presenter_present();
  pty.read();
  presenter_take_events(true);
  presenter_present();
  const std::string again = pty.read();
  EXPECT_NE(again.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(again.find("ONCE"), std::string::npos);
}

}  // namespace
