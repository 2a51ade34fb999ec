// Test support: scratch folders of value files, and the published data.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

// An empty folder of its own, removed afterwards.
struct ScratchFolder {
  std::filesystem::path path;
  ScratchFolder() {
    std::string p =
        (std::filesystem::temp_directory_path() / "value-files-XXXXXX")
            .string();
    if (mkdtemp(p.data()))
      path = p;
    else
      ADD_FAILURE() << "mkdtemp failed";
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Writes text as the file name below the folder (making folders on the
  // way) and returns its path.
  std::string put(const std::string& name, const std::string& text) const {
    const std::filesystem::path p = path / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
};

// The value files the project carries.
inline std::string published_data() {
  return std::string(KOPRA_SOURCE_DIR) + "/value_files/data";
}
