// The title window explodes: eleven frames (21 rows grow by two a frame),
// with the opening delay before each one on an adapter that does not snow,
// and the finished window waits for a key. How the frames grow is tested
// with the window library.
#include <gtest/gtest.h>

#include "dialog/expected_screen_testing.h"
#include "editions/series_e/edition_series_e.h"
#include "platform/script_host.h"
#include "screens/title_screen.h"
#include "windows/window.h"

namespace {

void run_title() {
  pc_on_quit([](int) {});  // leave the title standing at end of input
  vid_detect();
  title_screen(edition_series_e());
}

PcConfig with_cpu(PcConfig config, uint8_t cpu_class) {
  config.cpu_class = cpu_class;
  return config;
}

TEST(TitleScreen, ExplodesWithTheOpeningDelays) {
  struct Case {
    const char* name;
    PcConfig config;
    unsigned long delay_ms;
  };
  const Case cases[] = {
      {"286 and later wait 18 ms a frame", pc_config_vga(), 11 * 18},
      {"8086 and 80186 wait 12 ms", with_cpu(pc_config_vga(), 1), 11 * 12},
      {"a snowing adapter does not wait", pc_config_cga(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc_script_start(c.config, "");
    pc_script_run(run_title);
    EXPECT_EQ(pc_script_delay_total_ms(), c.delay_ms);
    ExpectedScreen want(25, 80, 0x70);
    want.prompt();
    want.window(3, 20, 21, 40, nullptr, edition_series_e().title_lines);
    expect_screen(want);
  }
}

}  // namespace
