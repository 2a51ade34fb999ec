// Test support for the screens: a register of the edition under test opened
// in a folder of its own, and one screen run at a time with the keys of a
// script. The edition tests derive from DialogTest and name their edition.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dialog/dialog_testing.h"
#include "register/register_testing.h"
#include "screens/edition.h"
#include "testing/file_testing.h"

inline const Edition*& edition_under_test() {
  static const Edition* edition = nullptr;
  return edition;
}

class DialogTest : public testing::Test {
 protected:
  ScratchDir scratch;
  virtual const Edition& edition() const = 0;
  void SetUp() override {
    edition_under_test() = &edition();
    open_bond_file(*edition().files);
  }
  void TearDown() override { close_bond_file(); }

  int run(const std::string& keys, void (*screen)()) {
    return run_dialog(keys, screen);
  }
  // A screen that takes the edition: it gets the one under test.
  int run(const std::string& keys, void (*screen)(const Edition&)) {
    static void (*body)(const Edition&) = nullptr;
    body = screen;
    return run_dialog(keys, [] { body(*edition_under_test()); });
  }
};
