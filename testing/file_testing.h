// Test support for every layer: the programs keep their files in the
// current directory, so each test runs in an empty folder of its own,
// removed afterwards, and reads back what was left there.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct ScratchDir {
  std::filesystem::path home;
  std::filesystem::path dir;

  ScratchDir() : home(std::filesystem::current_path()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kopra-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "mkdtemp failed";
      return;
    }
    dir = pattern;
    std::filesystem::current_path(dir);
  }
  ~ScratchDir() {
    std::filesystem::current_path(home);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
};

// -1 when the file is missing.
inline long file_size(const char* name) {
  struct stat st;
  return stat(name, &st) == 0 ? long(st.st_size) : -1;
}

// The whole file; empty when it cannot be read.
inline std::vector<uint8_t> file_bytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
inline std::string file_text(const char* name) {
  const std::vector<uint8_t> bytes = file_bytes(name);
  return std::string(bytes.begin(), bytes.end());
}

inline void write_file(const char* name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            std::streamsize(bytes.size()));
}

// Runs body with the file-size limit (RLIMIT_FSIZE) at limit bytes and puts
// the old limit back. Call it inside ASSERT_NO_FATAL_FAILURE.
template <typename Body>
void with_file_size_limit(long limit, Body body) {
  rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit low = old_limit;
  low.rlim_cur = rlim_t(limit);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
  body();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);
}
