/*
 * Runs press_any_key on the scripted machine, then looks at the screen and at the keys that are
 * left. The code under test runs inside a plain function given to pc_script_run, so it hands its
 * result back through the shared next_key. One test repeats over a table of displays, the other
 * over several extended keys.
 */
#include "dialog/press_any_key.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/script_host.h"
#include "windows/window.h"

namespace {

struct PromptCase {
  const char* name;
  PcConfig config;
  int rows, cols;
};

// GoogleTest finds this by its name and prints the case's name in failures instead of the raw
// bytes of the struct.
void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

PcConfig forty_columns() {
  PcConfig c = pc_config_vga();
  c.mode = 1;
  c.cols = 40;
  return c;
}

int next_key = -1;

// The last row in an unusual colour, so that a write of attributes shows.
void prompt_over_coloured_row() {
  win_init(0x70, 1, 0);
  const ScreenContext& s = scr_active();
  scr_fill(s.rows, 1, 1, s.cols, 0x4E, 'x');
  press_any_key();
  next_key = pc_getch();
}

class PromptPlace : public testing::TestWithParam<PromptCase> {};

TEST_P(PromptPlace, LastRowFromColsMinus19CharactersOnly) {
  const PromptCase& c = GetParam();
  pc_script_start(c.config, "kq");
  pc_script_run(prompt_over_coloured_row);
  const std::string prompt = "press any key ...";
  // Column 61 of 80, or 21 of 40. The prompt has 17 characters, so the last three columns must
  // still show the fill.
  const int first = c.cols - 19;
  for (int col = 1; col <= c.cols; ++col) {
    SCOPED_TRACE(col);
    const bool in_prompt = col >= first && col < first + int(prompt.size());
    EXPECT_EQ(pc_screen_char(c.rows, col),
              in_prompt ? uint8_t(prompt[col - first]) : uint8_t('x'));
    EXPECT_EQ(pc_screen_attr(c.rows, col), 0x4E);
  }
  EXPECT_EQ(pc_screen_char(c.rows - 1, first), ' ');
  EXPECT_EQ(next_key, 'q');  // one key taken, the next one left
}

const PromptCase prompt_cases[] = {
    {"vga_25", pc_config_vga(25), 25, 80},
    {"vga_43", pc_config_vga(43), 43, 80},
    {"vga_50", pc_config_vga(50), 50, 80},
    {"ega_43", pc_config_ega(false, 3, 43), 43, 80},
    {"cga", pc_config_cga(), 25, 80},
    {"mda", pc_config_mda(), 25, 80},
    {"forty_columns", forty_columns(), 25, 40},
};

INSTANTIATE_TEST_SUITE_P(
    Shell, PromptPlace, testing::ValuesIn(prompt_cases),
    [](const testing::TestParamInfo<PromptCase>& param_info) {
      return std::string(param_info.param.name);
    });

void pause_then_read() {
  win_init(0x70, 1, 0);
  press_any_key();
  next_key = pc_getch();
}

TEST(PressAnyKey, ExtendedKeyIsReadWhole) {
  const uint8_t scans[] = {SCAN_UP, SCAN_DEL, SCAN_F1, SCAN_PGDN};
  for (uint8_t scan : scans) {
    SCOPED_TRACE(int(scan));
    // Reset for each scan code, so that the 'z' of an earlier round cannot pass for this one.
    next_key = -1;
    pc_script_start(pc_config_vga(), pc_key_extended(scan) + "z");
    pc_script_run(pause_then_read);
    // Had only the zero been read, the scan code would turn up here and the 'z' would still be
    // waiting.
    EXPECT_EQ(next_key, 'z');
    EXPECT_EQ(pc_script_keys_left(), 0u);
  }
}

}  // namespace
