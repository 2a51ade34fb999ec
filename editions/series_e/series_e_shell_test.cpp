// The whole program as its entry runs it: start-up to the main menu and the
// one orderly way out, by ESC or at the end of input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editions/series_e/edition_series_e.h"
#include "index/index_check.h"
#include "platform/script_host.h"
#include "register/bond_file.h"
#include "screens/shell.h"
#include "testing/file_testing.h"
#include "windows/window.h"

namespace {

void run_kopra() { shell_main(edition_series_e()); }

void expect_blank_screen() {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      if (pc_screen_char(r, c) != ' ') {
        ADD_FAILURE() << "row " << r
                      << " not cleared: " << pc_screen_row_text(r);
        return;
      }
}

struct QuitCase {
  const char* name;
  std::string keys;
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class Quit : public testing::TestWithParam<QuitCase> {
 protected:
  ScratchDir scratch;
};

// ESC from the main menu, wherever the user has been before.
TEST_P(Quit, EscFromMainMenuClearsAndEndsWithZero) {
  pc_script_start(pc_config_vga(), GetParam().keys);
  EXPECT_EQ(pc_script_run(run_kopra), 0);
  EXPECT_EQ(pc_script_keys_left(), 0u);
  expect_blank_screen();
  EXPECT_EQ(pc_script_exit_messages(), "");
  EXPECT_EQ(pc_far_blocks(), 0u);  // every window closed, its buffer freed
}

const QuitCase quit_cases[] = {
    {"at_once", " \x1b"},
    {"after_introduction", " i   \x1b"},
    {"after_entry_menu", " sb\rxNONE\r uNONE\r \x1b\x1b"},
    {"after_a_bond_entered", " sbA1\r111y \r\x1b\x1b"},
    {"after_reports", " ra r\x1b\x1b"},
    {"after_unlisted_keys", " z7\r\x1b"},
};

INSTANTIATE_TEST_SUITE_P(
    Shell, Quit, testing::ValuesIn(quit_cases),
    [](const testing::TestParamInfo<QuitCase>& param_info) {
      return std::string(param_info.param.name);
    });

// End of input in any screen takes the same way out: the screen is cleared
// as after ESC, and nothing of the program is left standing.
TEST(Shell, EndOfInputLeavesInOrder) {
  const char* sequences[] = {"",    " ",        " i ", " s", " r",
                             " sb", " sbA1\r1", " sx", " su"};
  for (const char* keys : sequences) {
    SCOPED_TRACE(std::string("keys \"") + keys + "\"");
    ScratchDir scratch;
    pc_script_start(pc_config_vga(), keys);
    EXPECT_EQ(pc_script_run(run_kopra), 0);
    expect_blank_screen();
    std::string why;
    EXPECT_TRUE(index_check("kopra.idx", &why)) << why;
  }
}

// The index library's fatal line, caused for real: an index that does not
// hold up beside the data file.
TEST(Shell, IndexFatalLineShownAfterExitWithStatusOne) {
  struct Damage {
    const char* name;
    std::vector<uint8_t> index;  // empty: no index file at all
    const char* line;
  };
  const Damage cases[] = {
      {"missing",
       {},
       "\n  ERROR - CANNOT OPEN/CLOSE FILE kopra.idx - Record Number 0\n"},
      {"short", std::vector<uint8_t>(100, 0),
       "\n  ERROR WHILE READING FILE kopra.idx - Record Number 0\n"},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    ScratchDir scratch;
    write_file("kopra.dat", std::vector<uint8_t>(25, 'A'));
    if (!d.index.empty()) write_file("kopra.idx", d.index);
    pc_script_start(pc_config_vga(), " \x1b");
    EXPECT_EQ(pc_script_run(run_kopra), 1);
    EXPECT_EQ(pc_script_exit_messages(), d.line);
    EXPECT_EQ(pc_script_keys_left(), 2u);  // ended before the title screen
    EXPECT_EQ(file_size("kopra.dat"), 25);
  }
}

// A window fault ends the program with what the index holds written back.
TEST(Shell, WindowFatalWritesTheBondIndexBack) {
  ScratchDir scratch;
  pc_script_start(pc_config_vga(), "");
  const int status = pc_script_run([] {
    shell_start(edition_series_e());
    // A change the register has not written through (none of its own are
    // left so), then a window closed that was never opened.
    IndexEntry e{};
    std::strcpy(e.key, "A1");
    index_insert(&e, &bond_index());
    win_init(0x70, 1, 0);
    win_close();
  });
  EXPECT_EQ(status, 1);
  EXPECT_NE(pc_script_exit_messages().find("Program halted."),
            std::string::npos);
  std::string why;
  IndexShape shape{};
  EXPECT_TRUE(index_check("kopra.idx", &why, false, &shape)) << why;
  EXPECT_EQ(shape.entries, 1);
  close_bond_file();
}

}  // namespace
