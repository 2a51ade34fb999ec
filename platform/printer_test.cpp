// The printer spool file: appended to from the first write on, in the
// current directory, never truncated.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/pc_machine.h"
#include "platform/pc_runtime.h"
#include "platform/pc_test_hooks.h"
#include "platform/pc_video.h"
#include "platform/script_host.h"
#include "testing/file_testing.h"

namespace {

TEST(Printer, SpoolIsCreatedAtFirstWriteAndAppendedTo) {
  const char* name = "printer_test_spool.prn";
  std::remove(name);
  pc_script_start(pc_config_vga(), "");
  pc_printer_name(name);
  EXPECT_FALSE(std::ifstream(name).good());  // nothing written yet
  pc_printer_puts("first\n");
  EXPECT_EQ(file_text(name), "first\n");  // on disk as it comes
  pc_printer_write("a\0b", 3);
  EXPECT_EQ(pc_script_run([] { pc_exit(0); }), 0);  // exit closes it
  EXPECT_EQ(file_text(name), std::string("first\na\0b", 9));

  pc_script_start(pc_config_vga(), "");  // a second run appends
  pc_printer_name(name);
  pc_printer_puts("second\n");
  EXPECT_EQ(file_text(name), std::string("first\na\0bsecond\n", 16));
  std::remove(name);
}

TEST(Printer, UnwritablePlaceTakesNothing) {
  pc_script_start(pc_config_vga(), "");
  pc_printer_name("no-such-dir/printer.prn");
  pc_printer_puts("lost\n");  // neither crashes nor creates anything
  EXPECT_FALSE(std::ifstream("no-such-dir/printer.prn").good());
}

}  // namespace
