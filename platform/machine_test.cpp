// What hosts get from the machine: the display as a copy to draw from, and
// the way out that keeps a fatal error's screen in view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/pc_machine.h"
#include "platform/pc_runtime.h"
#include "platform/pc_video.h"

namespace {

TEST(Machine, DisplayCopyIsTheDisplay) {
  for (const uint8_t rows : {uint8_t(25), uint8_t(50)}) {
    SCOPED_TRACE(int(rows));
    pc_machine_reset(pc_config_vga(rows));
    PcRegs r;
    r.ax = 0x0501;  // page 1 shown
    pc_int10(r);
    r.ax = 0x0200;
    r.bx = 0x0100;
    r.dx = 0x0A07;
    pc_int10(r);
    r.ax = 0x0100;
    r.cx = 0x2000;  // hidden
    pc_int10(r);
    const PcDisplay live = pc_display();
    uint8_t* cells = const_cast<uint8_t*>(live.cells);
    cells[0] = 'A';
    cells[1] = 0x1F;
    cells[size_t(rows) * 160 - 1] = 0x4E;

    std::vector<uint8_t> copy;
    const PcDisplay d = pc_display_copy(copy);
    EXPECT_EQ(d.cells, copy.data());
    EXPECT_EQ(copy, std::vector<uint8_t>(live.cells,
                                         live.cells + size_t(rows) * 160));
    EXPECT_EQ(d.rows, live.rows);
    EXPECT_EQ(d.cols, live.cols);
    EXPECT_EQ(d.cursor_row, 10);
    EXPECT_EQ(d.cursor_col, 7);
    EXPECT_EQ(d.cursor_shape, live.cursor_shape);
    EXPECT_TRUE(d.cursor_hidden);
    EXPECT_EQ(d.cursor_block, live.cursor_block);
  }
}

struct Seen {
  std::vector<std::string> calls;
};
Seen seen;

struct Left {
  int status;
};

PcHost recording_host() {
  PcHost h;
  h.restore = [] { seen.calls.push_back("restore"); };
  h.show_last_screen = [] { seen.calls.push_back("last screen"); };
  h.leave = [](int status) { throw Left{status}; };
  h.keep_exit_messages = true;
  return h;
}

// The last screen is kept only for a failure that has something to say,
// and only after the terminal is given back.
TEST(Machine, ExitShowsTheLastScreenOnlyForAFatalError) {
  static const PcHost host = recording_host();
  const struct {
    int status;
    const char* message;
    std::vector<std::string> calls;
  } cases[] = {
      {0, "", {"restore"}},
      {0, "bye\n", {"restore"}},
      {1, "", {"restore"}},
      {1, "Too many Windows!\n", {"restore", "last screen"}},
      {143, "Program halted.\n", {"restore", "last screen"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.message);
    pc_machine_reset(pc_config_vga());
    pc_host_install(&host);
    seen.calls.clear();
    pc_exit_message(c.message);
    try {
      pc_exit(c.status);
    } catch (const Left& left) {
      EXPECT_EQ(left.status, c.status);
    }
    EXPECT_EQ(seen.calls, c.calls);
  }
  pc_host_install(nullptr);
}

}  // namespace
