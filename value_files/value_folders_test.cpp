/*
 * Checks the search list against hand-made environments, then the environment read from the
 * running process. Because value_search_folders takes its environment as an argument, the order of
 * folders is tested without touching real variables; the second test does change XDG_DATA_HOME and
 * puts it back.
 */
#include "value_files/value_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Joins path and required flag into one text, so that a single comparison covers the order, the
// paths and the flags.
std::vector<std::string> paths(const std::vector<ValueFolder>& folders) {
  std::vector<std::string> p;
  for (const ValueFolder& f : folders)
    p.push_back(f.path + (f.required ? " (named)" : ""));
  return p;
}

TEST(ValueSearchFolders, NamedFoldersThenTheUsersThenTheInstalledData) {
  const struct {
    const char* what;
    ValueEnvironment env;
    std::vector<std::string> want;
  } cases[] = {
      {"XDG_DATA_HOME set",
       {"/xdg", "/home/u", "/opt/kopra/bin"},
       {"one (named)", "two (named)", "/xdg/kopra/values",
        "/opt/kopra/bin/share/kopra/values",
        "/opt/kopra/bin/../share/kopra/values"}},
      {"XDG_DATA_HOME unset",
       {"", "/home/u", "/opt/kopra/bin"},
       {"one (named)", "two (named)", "/home/u/.local/share/kopra/values",
        "/opt/kopra/bin/share/kopra/values",
        "/opt/kopra/bin/../share/kopra/values"}},
      {"XDG_DATA_HOME relative, so ignored",
       {"data", "/home/u", ""},
       {"one (named)", "two (named)", "/home/u/.local/share/kopra/values"}},
      {"no home, program not known",
       {"", "", ""},
       {"one (named)", "two (named)"}},
  };
  // The same two named folders lead each case, so the differences come from env; with an empty env
  // they are all that is left.
  for (const auto& c : cases)
    EXPECT_EQ(paths(value_search_folders({"one", "two"}, c.env)), c.want)
        << c.what;
}

TEST(ValueEnvironment, TakesTheProcessEnvironmentAndTheProgramsFolder) {
  const char* was = std::getenv("XDG_DATA_HOME");
  // A copy, since the setenv below may invalidate the text that getenv points to; was itself
  // serves afterwards only as a flag.
  const std::string saved = was ? was : "";
  setenv("XDG_DATA_HOME", "/some/where", 1);
  const ValueEnvironment env = value_environment();
  EXPECT_EQ(env.xdg_data_home, "/some/where");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(value_environment().xdg_data_home, "");
  // If the variable was unset at the start, the unsetenv above has already left it that way.
  if (was) setenv("XDG_DATA_HOME", saved.c_str(), 1);
  // The test program lives in value_files/ of the build folder.
  EXPECT_EQ(env.program_dir, std::string(KOPRA_BINARY_DIR) + "/value_files");
}

}  // namespace
