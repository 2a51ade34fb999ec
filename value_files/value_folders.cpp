#include "value_files/value_folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::string env_text(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

ValueEnvironment value_environment() {
  ValueEnvironment env{env_text("XDG_DATA_HOME"), env_text("HOME"), {}};
  std::error_code ec;
  // The kernel's link names the program itself, through any symbolic link
  // it was started by, so an installation is found wherever it was linked.
  const std::filesystem::path self =
      std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) env.program_dir = self.parent_path().string();
  return env;
}

std::vector<ValueFolder> value_search_folders(
    const std::vector<std::string>& given, const ValueEnvironment& env) {
  std::vector<ValueFolder> folders;
  for (const std::string& dir : given) folders.push_back({dir, true});
  // A relative XDG_DATA_HOME is to be ignored, as the XDG rules say.
  if (!env.xdg_data_home.empty() && env.xdg_data_home[0] == '/')
    folders.push_back({env.xdg_data_home + "/kopra/values", false});
  else if (!env.home.empty())
    folders.push_back({env.home + "/.local/share/kopra/values", false});
  if (!env.program_dir.empty()) {
    folders.push_back({env.program_dir + "/share/kopra/values", false});
    folders.push_back({env.program_dir + "/../share/kopra/values", false});
  }
  return folders;
}
