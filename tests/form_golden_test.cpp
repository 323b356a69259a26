// The form example's own tree, driven by the pilot as a user would fill it
// in, against golden screens. The example's source is compiled in with its
// main() renamed, so that the test sees exactly the program's tree.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "widgets/testing.h"
#include "widgets/testing_gtest.h"

#define main form_main
#include "example/form.cpp"
#undef main

namespace {

std::string Golden(std::string_view name) {
  return std::string(WIDGETS_TESTS_DIR) + "/golden/form_" + std::string(name) + ".txt";
}

class FormGolden : public ::testing::Test {
 protected:
  Pilot pilot{80, 24};
  Form form{pilot.Application()};

  void SetUp() override { pilot.SetRoot(form.Root()); }
};

TEST_F(FormGolden, StartsOnTheName) { EXPECT_THAT(pilot, MatchesGolden(Golden("start"))); }

TEST_F(FormGolden, FilledInAndAskedToSave) {
  pilot.Type("Ada");
  pilot.Press("Tab");
  pilot.Type("secret!");
  pilot.Press("Tab");
  pilot.Press("Up");  // the theme
  pilot.Press(" ");
  EXPECT_THAT(pilot, MatchesGolden(Golden("filled")));
  for (int i = 0; i < 4; ++i) pilot.Press("Shift+Tab");  // back past the name, Cancel, to OK
  pilot.Press("Enter");
  EXPECT_THAT(pilot, MatchesGolden(Golden("save")));
}

TEST_F(FormGolden, ResizeLaysTheFormOutAgain) {
  pilot.Resize(60, 20);
  EXPECT_THAT(pilot, MatchesGolden(Golden("small")));
}

}  // namespace
