// Where each key sequence lands in mirtle, screen-exact.
#include <gtest/gtest.h>

#include <vector>

#include "editions/series_ee/edition_series_ee.h"
#include "screens/menus_testing.h"

namespace {

// Each case types one key more than the one before: a space leaves the title, i opens the
// introduction, and a further space turns each page.
std::vector<NavCase> cases() {
  std::vector<NavCase> all = {
      {"title", "", Shown::Title, true},
      {"intro1", " i", Shown::Intro1, true},
      {"intro2", " i ", Shown::Intro2, true},
      {"intro3", " i  ", Shown::Intro3, true},
  };
  for (NavCase& c : all) c.edition = edition_series_ee;
  return all;
}

INSTANTIATE_TEST_SUITE_P(Mirtle, Navigation, testing::ValuesIn(cases()),
                         testing::PrintToStringParamName());

}  // namespace
