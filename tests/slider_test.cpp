/*
 * Tests a slider's drawing, keys, change reports and range checks on an in-memory screen. A test
 * makes a slider, sets its range and value, then either draws it into a rectangle and compares the
 * rows, or sends it keys and reads the value back. Keys count only after SetActive(true), so the
 * key tests call it first. Where SetRange is not called, the tests rely on a start value of 0, a
 * maximum of 100 and a step of 1.
 */
#include "widgets/wdgt_slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "drawn_widget.h"
#include "test_support.h"
#include "widgets/term/memory_screen.h"

namespace widgets {
namespace {

using testing::Draw;
using testing::DrawStyled;
using testing::Key;
using Rows = std::vector<std::string>;

TEST(Slider, DrawsTheKnobWhereTheValueLies) {
  MemoryScreen screen(13, 2);
  auto slider = NewSlider("volume", StyleDefault);
  ASSERT_TRUE(slider->SetRange(0, 100, 5));
  EXPECT_EQ(Draw(*slider, screen, {1, 0}, {11, 2}), (Rows{" █────────── ", "             "}));
  slider->SetValue(40);
  // The knob's column is the value's share of the width less one: 40 of 100 over 11 columns gives
  // 0.4 * 10 = 4, shown in screen column 5 because the slider is drawn from column 1.
  EXPECT_EQ(Draw(*slider, screen, {1, 0}, {11, 2}), (Rows{" ────█────── ", "             "}));
  EXPECT_EQ(slider->CursorPos(), (Coord{4, 0}));
  slider->SetValue(100);
  EXPECT_EQ(Draw(*slider, screen, {1, 0}, {11, 1}), (Rows{" ──────────█ ", "             "}));
  // With one column the knob has nowhere to travel, so it sits in column 0 even at the maximum.
  // With no width or no height nothing is drawn.
  EXPECT_EQ(Draw(*slider, screen, {0, 0}, {1, 1}), (Rows{"█            ", "             "}));
  EXPECT_EQ(Draw(*slider, screen, {0, 0}, {0, 1}), (Rows(2, "             ")));
  EXPECT_EQ(slider->CursorPos(), std::nullopt);
  EXPECT_EQ(Draw(*slider, screen, {0, 0}, {5, 0}), (Rows(2, "             ")));
  screen.SetShowsUnicode(false);
  slider->SetValue(50);
  EXPECT_EQ(Draw(*slider, screen, {0, 0}, {5, 1})[0], "──#──        ");
}

TEST(Slider, BoldWhileFocused) {
  MemoryScreen screen(4, 1);
  auto slider = NewSlider("s", StyleDefault);
  slider->SetActive(true);
  EXPECT_EQ(DrawStyled(*slider, screen, {0, 0}, {4, 1}), Rows{"{b}█───"});
}

struct KeyCase {
  std::string name;
  KeyCode key;
  double from;
  double to;
};

class SliderKeys : public ::testing::TestWithParam<KeyCase> {};

// Range 0 to 50 in steps of 2: ten steps are 20; the ends clamp.
TEST_P(SliderKeys, MoveTheValueAndClamp) {
  const KeyCase& c = GetParam();
  auto slider = NewSlider("s", StyleDefault);
  ASSERT_TRUE(slider->SetRange(0, 50, 2));
  slider->SetValue(c.from);
  slider->SetActive(true);
  std::vector<double> told;
  slider->SetOnChange([&](double v) { told.push_back(v); });
  KeyEvent ev = Key(c.key);
  EXPECT_TRUE(slider->HandleKey(ev));
  EXPECT_DOUBLE_EQ(slider->Value(), c.to);
  // A key at either end is still consumed, but the callback runs only when the value moves, and
  // then once.
  EXPECT_EQ(told, c.to == c.from ? std::vector<double>{} : std::vector<double>{c.to});
}

// 10.6 lies between the steps 10 and 12, so Right ends on 12 and not on 10.6 + 2 = 12.6.
INSTANTIATE_TEST_SUITE_P(
    Keys, SliderKeys,
    ::testing::Values(
        KeyCase{"RightSteps", KeyRight, 10, 12}, KeyCase{"LeftSteps", KeyLeft, 10, 8},
        KeyCase{"LeftAtMinStays", KeyLeft, 0, 0}, KeyCase{"RightAtMaxStays", KeyRight, 50, 50},
        KeyCase{"PgUpTenSteps", KeyPgUp, 10, 30}, KeyCase{"PgUpClampsAtMax", KeyPgUp, 40, 50},
        KeyCase{"PgDnTenSteps", KeyPgDn, 30, 10}, KeyCase{"PgDnClampsAtMin", KeyPgDn, 10, 0},
        KeyCase{"Home", KeyHome, 30, 0}, KeyCase{"End", KeyEnd, 30, 50},
        KeyCase{"OffStepValueGoesToTheNextStep", KeyRight, 10.6, 12}),
    testing::CaseName());

TEST(Slider, KeysOnlyWhileFocusedAndOthersLeftToTheContainer) {
  auto slider = NewSlider("s", StyleDefault);
  KeyEvent right = Key(KeyRight), up = Key(KeyUp);
  EXPECT_FALSE(slider->HandleKey(right));
  slider->SetActive(true);
  EXPECT_FALSE(slider->HandleKey(up));
  EXPECT_TRUE(slider->HandleKey(right));
  EXPECT_DOUBLE_EQ(slider->Value(), 1);
}

TEST(Slider, StepsDoNotGatherRoundingErrors) {
  auto slider = NewSlider("s", StyleDefault);
  ASSERT_TRUE(slider->SetRange(0, 1, 0.1));
  slider->SetActive(true);
  KeyEvent right = Key(KeyRight);
  std::vector<double> told;
  slider->SetOnChange([&](double v) { told.push_back(v); });
  // 0.1 added ten times is 0.9999999999999999; ten steps must end on the maximum.
  for (int i = 0; i < 10; ++i) slider->HandleKey(right);
  // This must compare exactly: EXPECT_DOUBLE_EQ tolerates four units in the last place and would
  // accept 0.9999999999999999.
  EXPECT_EQ(slider->Value(), 1.0);
  EXPECT_EQ(told.size(), 10u);
}

TEST(Slider, RangesAndValuesAreChecked) {
  auto slider = NewSlider("s", StyleDefault);
  // 70 fits the starting range, so it is clamped only once the range 0 to 50 is accepted.
  slider->SetValue(70);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(slider->SetRange(10, 0, 1));
  EXPECT_FALSE(slider->SetRange(0, 10, 0));
  EXPECT_FALSE(slider->SetRange(0, 10, -1));
  EXPECT_FALSE(slider->SetRange(nan, 10, 1));
  EXPECT_FALSE(slider->SetRange(0, inf, 1));
  EXPECT_EQ(slider->Max(), 100);
  EXPECT_TRUE(slider->SetRange(0, 50, 1));
  EXPECT_EQ(slider->Value(), 50);  // kept in the new range
  slider->SetValue(-5);
  EXPECT_EQ(slider->Value(), 0);
  slider->SetValue(nan);
  EXPECT_EQ(slider->Value(), 0);
  // Infinity is refused as a bound but works as a value, clamping to the maximum, while NaN leaves
  // the value as it was.
  slider->SetValue(inf);
  EXPECT_EQ(slider->Value(), 50);
}

TEST(Slider, ARangeOfOneValue) {
  MemoryScreen screen(4, 1);
  auto slider = NewSlider("s", StyleDefault);
  // Equal bounds are valid. The span is then 0, so the knob's place cannot be found by dividing by
  // it; the knob stays in the first column.
  ASSERT_TRUE(slider->SetRange(7, 7, 1));
  EXPECT_EQ(slider->Value(), 7);
  slider->SetActive(true);
  int calls = 0;
  slider->SetOnChange([&](double) { ++calls; });
  for (KeyCode k : {KeyRight, KeyLeft, KeyPgUp, KeyEnd, KeyHome}) {
    KeyEvent ev = Key(k);
    EXPECT_TRUE(slider->HandleKey(ev));
  }
  EXPECT_EQ(slider->Value(), 7);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Draw(*slider, screen, {0, 0}, {4, 1}), Rows{"█───"});
}

}  // namespace
}  // namespace widgets
