#include <gtest/gtest.h>
#include <widgets/testing.h>
#include <widgets/testing_gtest.h>
#include <widgets/wdgt_linear_layout.h>
#include <string>

#include "counter_widget.h"

using namespace widgets;

TEST(Counter, CountsKeysWhileFocusedAndDrawsBold) {
  auto counter = NewCounter("counter", StyleDefault);
  auto column = NewLinearLayout("column", StyleDefault);
  column->Add(counter.get());
  column->SetActive(true);      // the focus flows down to the counter
  Pilot pilot(*column, 20, 3);  // an App on a 20x3 screen in memory
  pilot.Type("++-+");           // every call ends with the frame drawn
  EXPECT_EQ(counter->Count(), 2);
  EXPECT_EQ(pilot.Screen()[0], "Count: 2            ");
  EXPECT_EQ(pilot.StyledScreen()[0], "{b}Count: 2{}            ");
  EXPECT_EQ(pilot.Surface().At(7, 0).ch, U'2');
  EXPECT_TRUE(pilot.Surface().At(7, 0).style.IsBold());

  column->SetActive(false);  // without the focus, keys are left alone
  pilot.Press("+");
  EXPECT_EQ(pilot.StyledScreen()[0], "Count: 2            ");
  // The whole screen against a file; WIDGETS_UPDATE_GOLDEN=1 writes it.
  EXPECT_THAT(pilot, MatchesGolden(std::string(WIDGETS_TESTS_DIR) + "/golden/counter.txt"));
}
