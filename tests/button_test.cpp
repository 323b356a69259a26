/*
 * Checks a text button drawn on an in-memory character grid and driven by key events. The drawing
 * tests build a Drawn, which sets label, size, position and focus and then draws once, so a case
 * is just constructor arguments and expected rows. The shape tables are split by the height that
 * picks the form: one row, two rows, or a box for the other heights tried. The key tests skip the
 * screen and compare the result of HandleKey with whether the action ran.
 */
#include "tests/test_support.h"
#include "widgets/wdgt_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/term/memory_screen.h"

namespace widgets {
namespace {

constexpr std::int64_t kX = 2;
constexpr std::int64_t kY = 1;
// The widest case has 10 columns, so a row of 14 also shows at least four columns to the right of
// the button, and visible text past its end fails the comparison.
constexpr std::int64_t kSpan = 14;  // columns compared from kX on

// A button at (kX, kY) of the given size, drawn on a fresh screen.
struct Drawn {
  MemoryScreen screen{24, 8};
  std::unique_ptr<Button> button = NewButton("btn", StyleDefault);

  Drawn(std::string_view label, std::int64_t w, std::int64_t h, bool active = false) {
    button->SetLabel(label);
    button->HandleResize(NewSizeEvent(w, h));
    button->SetPos({kX, kY});
    button->SetActive(active);
    button->Draw(screen);
  }
  // The row kY + dy from kX, right-trimmed of the blanks it was cleared to.
  std::string Row(std::int64_t dy) const {
    std::string s = screen.Dump(kX, kY + dy, kSpan, 1)[0];
    // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the erase
    // empties the string. For "[Ok]" followed by blanks it gives 3 and the erase starts at 4.
    return s.erase(s.find_last_not_of(' ') + 1);
  }
  std::vector<std::string> Rows(std::int64_t n) const {
    std::vector<std::string> out;
    for (std::int64_t dy = 0; dy < n; ++dy) out.push_back(Row(dy));
    return out;
  }
};

std::string Untrimmed(const Drawn& d, std::int64_t n) { return d.screen.Dump(kX, kY, n, 1)[0]; }

struct ShapeCase {
  std::string label;
  std::int64_t w;
  std::int64_t h;
  std::vector<std::string> rows;  // from kY down, trailing blanks trimmed
};

class ButtonShape : public ::testing::TestWithParam<ShapeCase> {};

// "Ok_4x1": the label and the size, unique within each group of cases.
std::string ShapeName(const ::testing::TestParamInfo<ShapeCase>& param) {
  const ShapeCase& c = param.param;
  return testing::TestName(c.label) + "_" + testing::TestName(c.w) + "x" + testing::TestName(c.h);
}

TEST_P(ButtonShape, DrawsTheRowsItsSizeSelects) {
  const ShapeCase& c = GetParam();
  const Drawn d(c.label, c.w, c.h);
  // One row more than expected: nothing is drawn below the shape.
  std::vector<std::string> want = c.rows;
  // A one-row case such as {"[Ok]"} grows to four entries, the added three empty, so short forms
  // must also leave blank the rows a box would use.
  want.resize(std::max<std::size_t>(want.size(), 3) + 1);
  EXPECT_EQ(d.Rows(static_cast<std::int64_t>(want.size())), want)
      << "label '" << c.label << "' w=" << c.w << " h=" << c.h;
  // Nothing is drawn in front of the button or above it.
  EXPECT_EQ(d.screen.At(kX - 1, kY).ch, U' ');
  EXPECT_EQ(d.screen.Dump(0, kY - 1, 24, 1)[0], std::string(24, ' '));
}

// A label of n columns gets brackets from width n + 2 on: "Ok" has them at 4 and not at 3. Below
// that the bare label is cut to the width. Spare columns are split around the label, an odd one
// going left: "Cancel" at 9 has 9 - 2 - 6 = 1 spare and shows as "[ Cancel]".
INSTANTIATE_TEST_SUITE_P(
    OneRow, ButtonShape,
    ::testing::Values(ShapeCase{"Ok", 4, 1, {"[Ok]"}}, ShapeCase{"Ok", 8, 1, {"[  Ok  ]"}},
                      ShapeCase{"Ok", 3, 1, {"Ok"}}, ShapeCase{"Ok", 2, 1, {"Ok"}},
                      ShapeCase{"Ok", 1, 1, {"O"}}, ShapeCase{"Ok", 0, 1, {""}},
                      ShapeCase{"Cancel", 9, 1, {"[ Cancel]"}},
                      ShapeCase{"Cancel", 10, 1, {"[ Cancel ]"}}, ShapeCase{"", 2, 1, {"[]"}},
                      ShapeCase{"", 1, 1, {""}}, ShapeCase{"", 5, 1, {"[   ]"}},
                      // A negative width cuts the label to nothing.
                      ShapeCase{"Ok", -1, 1, {""}}, ShapeCase{"Ok", -40, 1, {""}}),
    ShapeName);

// The upper corners appear when the width is exactly the label plus two: "Ok" has them at 4, while
// at 6 as at 3 the label stands bare. The lower row is sized from the upper one and not from the
// width, so "Ok" at 6 gets a two-column "╰╯".
INSTANTIATE_TEST_SUITE_P(
    TwoRows, ButtonShape,
    ::testing::Values(ShapeCase{"Ok", 4, 2, {"╭Ok╮", "╰──╯"}}, ShapeCase{"Ok", 6, 2, {"Ok", "╰╯"}},
                      ShapeCase{"Ok", 3, 2, {"Ok", "╰╯"}}, ShapeCase{"Ok", 2, 2, {"Ok", "╰╯"}},
                      ShapeCase{"Cancel", 3, 2, {"Can", "╰─╯"}},
                      ShapeCase{"Cancel", 8, 2, {"╭Cancel╮", "╰──────╯"}},
                      ShapeCase{"", 2, 2, {"╭╮", "╰╯"}},
                      // A top line of fewer than two characters leaves no room
                      // for the bottom corners: the second row stays untouched.
                      ShapeCase{"Ok", 1, 2, {"O", ""}}, ShapeCase{"Ok", 0, 2, {"", ""}},
                      ShapeCase{"", 5, 2, {"", ""}}, ShapeCase{"", 0, 2, {"", ""}},
                      ShapeCase{"Ok", -3, 2, {"", ""}}),
    ShapeName);

// From width 3 on the box has w - 2 columns inside, where the label is centred or cut: four at
// width 6 give " Ok ", one at width 3 gives "O". Width 2 has no inside and falls back to "[]", and
// a width of 1 or less to a single "╬", in one row even at height 5.
INSTANTIATE_TEST_SUITE_P(
    Box, ButtonShape,
    ::testing::Values(ShapeCase{"Ok", 6, 3, {"╭────╮", "│ Ok │", "╰────╯"}},
                      ShapeCase{"Ok", 6, 5, {"╭────╮", "│ Ok │", "╰────╯"}},
                      ShapeCase{"Ok", 6, 0, {"╭────╮", "│ Ok │", "╰────╯"}},
                      // Negative heights take the box form like 0 does.
                      ShapeCase{"Ok", 6, -2, {"╭────╮", "│ Ok │", "╰────╯"}},
                      ShapeCase{"Ok", 3, 3, {"╭─╮", "│O│", "╰─╯"}},
                      ShapeCase{"", 4, 3, {"╭──╮", "│  │", "╰──╯"}}, ShapeCase{"Ok", 1, 5, {"╬"}},
                      ShapeCase{"Ok", 0, 5, {"╬"}}, ShapeCase{"Ok", -7, 5, {"╬"}},
                      ShapeCase{"Ok", 2, 5, {"[]"}}, ShapeCase{"Ok", 2, 0, {"[]"}}),
    ShapeName);

TEST(Button, TallButtonDrawsThreeRowsOnly) {
  // Six rows are read, three past the box, so the spare height must stay blank and must not move
  // the box down.
  const Drawn d("Ok", 6, 10);
  EXPECT_EQ(d.Rows(6), (std::vector<std::string>{"╭────╮", "│ Ok │", "╰────╯", "", "", ""}));
}

TEST(Button, OneRowCenteredTextIsExactlyTheWidth) {
  const Drawn d("Ok", 8, 1);
  EXPECT_EQ(Untrimmed(d, 9), "[  Ok  ] ");
}

TEST(Button, DrawsBoldOnlyWhileActive) {
  for (const bool active : {false, true}) {
    for (const std::int64_t h : {1, 2, 3}) {
      // Width 4 is "Ok" plus two, so the three heights give the brackets, the corners beside the
      // label and the box, and the style is checked in each form.
      const Drawn d("Ok", 4, h, active);
      for (std::int64_t dy = 0; dy < h; ++dy) {
        for (std::int64_t dx = 0; dx < 4; ++dx) {
          const Cell cell = d.screen.At(kX + dx, kY + dy);
          if (cell.ch == U' ') continue;  // the box's centred label has blanks drawn too
          EXPECT_EQ(cell.style, StyleDefault.Bold(active))
              << "active=" << active << " h=" << h << " at " << dx << "," << dy;
        }
      }
    }
  }
}

TEST(Button, KeepsItsOwnStyleAttributes) {
  MemoryScreen screen(10, 2);
  // Focus has to add bold to the style given at creation, not replace it, so the expected styles
  // are built from base.
  const CellStyle base = StyleDefault.Italic(true);
  auto b = NewButton("btn", base);
  b->SetLabel("Ok");
  b->HandleResize(NewSizeEvent(4, 1));
  b->Draw(screen);
  EXPECT_EQ(screen.At(0, 0).style, base);
  b->SetActive(true);  // the focus shows at the next draw
  b->Draw(screen);
  EXPECT_EQ(screen.At(0, 0).style, base.Bold(true));
  EXPECT_EQ(screen.At(3, 0).style, base.Bold(true));
}

TEST(Button, InvisibleDrawsNothing) {
  MemoryScreen screen(10, 4);
  auto b = NewButton("btn", StyleDefault);
  b->SetLabel("Ok");
  b->HandleResize(NewSizeEvent(6, 3));
  b->SetVisible(false);
  b->Draw(screen);
  EXPECT_EQ(screen.Dump(), std::vector<std::string>(4, std::string(10, ' ')));
}

// Whatever the size, the button writes only inside its own columns (at least
// one) and its first three rows, and drawing never fails.
TEST(Button, AnySizeDrawsInsideItsArea) {
  for (std::int64_t w = -4; w <= 12; ++w) {
    for (std::int64_t h = -3; h <= 6; ++h) {
      MemoryScreen screen(30, 12);
      auto b = NewButton("btn", StyleDefault);
      b->SetLabel("Cancel");
      b->HandleResize(NewSizeEvent(w, h));
      b->SetPos({5, 3});
      b->Draw(screen);
      // A width of 1 or less can still draw one "╬", so even w = -4 owns column 5: right is 5 + 1
      // = 6.
      const std::int64_t right = 5 + std::max<std::int64_t>(w, 1);
      for (std::int64_t cy = 0; cy < 12; ++cy) {
        for (std::int64_t cx = 0; cx < 30; ++cx) {
          const bool inside = cx >= 5 && cx < right && cy >= 3 && cy < 6;
          if (!inside) {
            ASSERT_EQ(screen.At(cx, cy).ch, U' ')
                << "w=" << w << " h=" << h << " at " << cx << "," << cy;
          }
        }
      }
    }
  }
}

struct KeyCase {
  const char* name;
  bool active;
  KeyEvent ev;
  // Kept apart from the result expected of HandleKey, because the two differ when the action does
  // not run: "EnterInactive" has true here and still expects false.
  bool actionResult;
  bool wantResult;
  bool wantRan;
};

class ButtonKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ButtonKey, EnterRunsTheActionOnlyWhileActive) {
  const KeyCase& c = GetParam();
  auto b = NewButton("btn", StyleDefault);
  bool ran = false;
  b->SetOnPressed([&] {
    ran = true;
    return c.actionResult;
  });
  b->SetActive(c.active);
  KeyEvent ev = c.ev;
  EXPECT_EQ(b->HandleKey(ev), c.wantResult);
  EXPECT_EQ(ran, c.wantRan);
}

// The key code decides, not the character: Enter counts with 0 or 13 as its rune and with
// modifiers held, while a KeyRune carrying U'\r' does not. "EnterActiveFalse" shows that a false
// result does not mean the action was skipped.
INSTANTIATE_TEST_SUITE_P(
    Keys, ButtonKey,
    ::testing::Values(
        KeyCase{"EnterActiveTrue", true, NewKeyEvent(KeyEnter, 0, ModNone), true, true, true},
        KeyCase{"EnterActiveFalse", true, NewKeyEvent(KeyEnter, 13, ModNone), false, false, true},
        KeyCase{"EnterWithModifiers", true, NewKeyEvent(KeyEnter, 0, ModCtrl | ModAlt), true, true,
                true},
        KeyCase{"EnterInactive", false, NewKeyEvent(KeyEnter, 0, ModNone), true, false, false},
        KeyCase{"Up", true, NewKeyEvent(KeyUp, 0, ModNone), true, false, false},
        KeyCase{"CtrlJ", true, NewKeyEvent(KeyCtrlJ, 10, ModCtrl), true, false, false},
        KeyCase{"RuneCarriageReturn", true, NewKeyEvent(KeyRune, U'\r', ModNone), true, false,
                false},
        KeyCase{"Space", true, NewKeyEvent(KeyRune, U' ', ModNone), true, false, false}),
    testing::CaseName());

TEST(Button, DefaultAndClearedActionsDoNotConsumeEnter) {
  auto b = NewButton("btn", StyleDefault);
  b->SetActive(true);
  KeyEvent enter = NewKeyEvent(KeyEnter, 0, ModNone);
  EXPECT_FALSE(b->HandleKey(enter));
  b->SetOnPressed({});
  EXPECT_FALSE(b->HandleKey(enter));
}

TEST(Button, ActionMayReplaceItself) {
  auto b = NewButton("btn", StyleDefault);
  b->SetActive(true);
  int runs = 0;
  b->SetOnPressed([&] {
    ++runs;
    // The action is swapped while it is still running, and its own return follows the swap, so the
    // running function has to stay alive until it is done. The first Enter reports true from the
    // old action, the second false from the new one.
    b->SetOnPressed([] { return false; });
    return true;
  });
  KeyEvent enter = NewKeyEvent(KeyEnter, 0, ModNone);
  EXPECT_TRUE(b->HandleKey(enter));
  EXPECT_FALSE(b->HandleKey(enter));
  EXPECT_EQ(runs, 1);
}

TEST(Button, AnActionThatReturnsNothingCountsAsHandled) {
  auto b = NewButton("btn", StyleDefault);
  b->SetActive(true);
  int runs = 0;
  b->SetOnPressed([&runs] { ++runs; });
  KeyEvent enter = NewKeyEvent(KeyEnter, 0, ModNone);
  EXPECT_TRUE(b->HandleKey(enter));
  EXPECT_EQ(runs, 1);
}

TEST(Button, InitDefaultsAndResize) {
  auto b = NewButton("btn-ok", StyleDefault);
  EXPECT_EQ(b->Id(), "btn-ok");
  EXPECT_TRUE(b->Visible());
  EXPECT_TRUE(b->Tabbable());
  EXPECT_FALSE(b->Active());
  EXPECT_EQ(b->Label(), "");
  EXPECT_EQ(b->GetW(), 0);
  EXPECT_EQ(b->GetH(), 0);
  b->HandleResize(NewSizeEvent(12, 3));
  EXPECT_EQ(b->GetW(), 12);
  EXPECT_EQ(b->GetH(), 3);
  b->SetPos({4, 7});
  EXPECT_EQ(b->GetPos(), (Coord{4, 7}));
}

// Labels are measured in columns and cut between characters.
TEST(ButtonShape, NonAsciiLabelsMeasureColumns) {
  // "café" is five bytes and four columns. At width 6 it gets brackets since 4 + 2 = 6; counted in
  // bytes it would need 7. "cafés" cut to 4 keeps the two-byte é whole.
  EXPECT_EQ(Drawn("café", 8, 3).Rows(3),
            (std::vector<std::string>{"╭──────╮", "│ café │", "╰──────╯"}));
  EXPECT_EQ(Drawn("café", 6, 1).Row(0), "[café]");
  EXPECT_EQ(Drawn("cafés", 4, 1).Row(0), "café");
  EXPECT_EQ(Drawn("café", 6, 2).Rows(2), (std::vector<std::string>{"╭café╮", "╰────╯"}));
}

}  // namespace
}  // namespace widgets
