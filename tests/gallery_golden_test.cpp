// The gallery example's own tree, driven by the pilot as a user would drive
// the program, against golden screens. The example's source is compiled in
// with its main() renamed, so that the test sees exactly the program's tree.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "widgets/testing.h"
#include "widgets/testing_gtest.h"

#define main gallery_main
#include "example/gallery.cpp"
#undef main

namespace {

std::string Golden(std::string_view name) {
  return std::string(WIDGETS_TESTS_DIR) + "/golden/gallery_" + std::string(name) + ".txt";
}

class GalleryGolden : public ::testing::Test {
 protected:
  Pilot pilot{80, 24};
  Gallery gallery{pilot.Application()};

  void SetUp() override { pilot.SetRoot(gallery.Root()); }
};

TEST_F(GalleryGolden, StartsWithTheListFocused) {
  EXPECT_THAT(pilot, MatchesGolden(Golden("start")));
}

TEST_F(GalleryGolden, KeysAndAPasteFillTheFieldThatOpensTheDialog) {
  for (int i = 0; i < 3; ++i) pilot.Press("Down");
  pilot.Press("Tab");
  pilot.Type("Ada");
  pilot.Paste(" Lovelace");  // whole, as one event
  EXPECT_THAT(pilot, MatchesGolden(Golden("typed")));
  pilot.Press("Enter");
  EXPECT_THAT(pilot, MatchesGolden(Golden("hello")));
  pilot.Press("Esc");  // closes the dialog, the focus back on the field
  pilot.Press("Shift+Tab");
  pilot.Press("Down");
  EXPECT_THAT(pilot.Screen()[2], ::testing::HasSubstr("Selected: Item 5"));
}

TEST_F(GalleryGolden, MenuOpensOverThePanesAndItsEntryOpensADialog) {
  pilot.Press("Esc");
  EXPECT_THAT(pilot, MatchesGolden(Golden("menu")));
  pilot.Press("Enter");
  EXPECT_THAT(pilot, MatchesGolden(Golden("about")));
}

TEST_F(GalleryGolden, ResizeLaysTheTreeOutAgain) {
  pilot.Resize(50, 12);
  EXPECT_THAT(pilot, MatchesGolden(Golden("small")));
}

TEST_F(GalleryGolden, ATimerOpensTheDialogWhenItFallsDue) {
  pilot.Application().After(std::chrono::seconds(2),
                            [this] { gallery.show("Later", "Two seconds went by."); });
  pilot.Advance(std::chrono::milliseconds(1999));
  EXPECT_THAT(pilot, MatchesGolden(Golden("start")));
  pilot.Advance(std::chrono::milliseconds(1));
  EXPECT_THAT(pilot, MatchesGolden(Golden("later")));
}

TEST_F(GalleryGolden, TheCursorFollowsTheFocus) {
  using Place = std::optional<std::pair<std::int64_t, std::int64_t>>;
  pilot.Application().SetCursorFollowsFocus(true);
  pilot.Settle();
  EXPECT_EQ(pilot.Surface().Cursor(), Place({1, 3}));  // the list's cursor row
  pilot.Press("Down");
  EXPECT_EQ(pilot.Surface().Cursor(), Place({1, 4}));
  pilot.Press("Tab");
  pilot.Type("Ada");
  EXPECT_EQ(pilot.Surface().Cursor(), Place({3, 20}));  // the field's text cursor
  pilot.Press("Tab");
  EXPECT_EQ(pilot.Surface().Cursor(), Place({4, 21}));  // the check box's label
  pilot.Press("Shift+Tab");
  pilot.Press("Enter");
  EXPECT_EQ(pilot.Surface().Cursor(), Place({34, 12}));  // the dialog's first button
}

}  // namespace
