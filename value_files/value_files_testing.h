// Test support: value files written into a scratch folder
// (testing/file_testing.h), and the published data the project carries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/file_testing.h"

// Writes text as the file name below dir (making folders on the way) and
// returns its path.
inline std::string put_file(const std::filesystem::path& dir,
                            const std::string& name, const std::string& text) {
  const std::filesystem::path p = dir / name;
  std::filesystem::create_directories(p.parent_path());
  write_file(p.c_str(), std::vector<uint8_t>(text.begin(), text.end()));
  return p.string();
}

inline std::string published_data() {
  return std::string(KOPRA_SOURCE_DIR) + "/value_files/data";
}
