// The value files the project carries and installs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "value_files/value_file.h"
#include "value_files/value_files_testing.h"
#include "value_files/value_folders.h"
#include "value_files/value_set.h"

namespace {

TEST(PublishedValueFiles, EveryFileParses) {
  int files = 0;
  for (const auto& item :
       std::filesystem::directory_iterator(published_data())) {
    const std::string name = item.path().filename().string();
    if (!value_file_name_valid(name)) continue;
    ValueFile f;
    ValueFileError e;
    EXPECT_TRUE(value_file_read(item.path().string(), &f, &e)) << e.message;
    EXPECT_GT(f.lines.size(), 10u) << name;
    ++files;
  }
  EXPECT_EQ(files, 53);
}

// Together the files agree wherever they meet, so the programs can load
// them all.
TEST(PublishedValueFiles, LoadAsOneSet) {
  ValueSet set;
  std::vector<std::string> errors;
  EXPECT_TRUE(value_set_load({{published_data(), true}}, &set, &errors));
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(set.files.size(), 53u);
}

// A program run from the build folder (as make run does) finds the copy
// beside it.
TEST(PublishedValueFiles, FoundBesideAProgramInTheBuildTree) {
  const ValueEnvironment env{"", "", KOPRA_BINARY_DIR};
  ValueSet set;
  std::vector<std::string> errors;
  ASSERT_TRUE(value_set_load(value_search_folders({}, env), &set, &errors));
  ASSERT_EQ(set.files.size(), 53u);
  EXPECT_EQ(set.files[0],
            std::string(KOPRA_BINARY_DIR) + "/share/kopra/values/sb199211.asc");
}

// An installed program, bin/kopra, finds share/kopra/values beside bin/.
TEST(PublishedValueFiles, FoundBesideAnInstalledProgram) {
  ScratchDir prefix;
  std::filesystem::create_directories(prefix.dir / "bin");
  std::filesystem::create_directories(prefix.dir / "share/kopra");
  std::filesystem::copy(published_data(), prefix.dir / "share/kopra/values");
  const ValueEnvironment env{"", "", (prefix.dir / "bin").string()};
  ValueSet set;
  std::vector<std::string> errors;
  ASSERT_TRUE(value_set_load(value_search_folders({}, env), &set, &errors));
  EXPECT_EQ(set.files.size(), 53u);
}

}  // namespace
