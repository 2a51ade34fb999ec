// Where value files are looked for, in this order: the folders the user
// names (--values DIR, in the order given), the user's own folder
// ($XDG_DATA_HOME/kopra/values, else ~/.local/share/kopra/values), then the
// data installed with the programs, found beside the running program:
// <program's folder>/share/kopra/values (the build tree) and
// <program's folder>/../share/kopra/values (an installation). Only the
// folders the user names must exist; the others are skipped when absent.
#pragma once

#include <string>
#include <vector>

struct ValueFolder {
  std::string path;
  bool required;  // named by the user: missing is an error
};

// What the search depends on, taken from the process by value_environment.
struct ValueEnvironment {
  std::string xdg_data_home;  // empty when unset
  std::string home;           // likewise
  std::string program_dir;    // folder of the running program, or empty
};

ValueEnvironment value_environment();
std::vector<ValueFolder> value_search_folders(
    const std::vector<std::string>& given, const ValueEnvironment& env);
