/*
 * Draws labels on a small in-memory screen and compares the rows that come out, then checks how a
 * label behaves among widgets that take keys. The drawing cases form a table behind one
 * parameterized test, which builds a fresh screen and label per case. The remaining tests cover
 * focus, a column's Tab walk, a change of style and a hidden label.
 */
#include "tests/test_support.h"
#include "widgets/wdgt_button.h"
#include "widgets/wdgt_label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawn_widget.h"
#include "widgets/term/memory_screen.h"
#include "widgets/wdgt_linear_layout.h"

namespace widgets {
namespace {

using testing::Draw;
using testing::DrawStyled;
using Rows = std::vector<std::string>;

struct LabelCase {
  std::string name;
  std::string text;
  bool wrap;
  // The area given to Draw. Either side may be 0, and then the screen stays blank.
  Coord size;
  Rows screen;  // 8x3, the label at (1, 0)
};

class LabelDrawing : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelDrawing, DrawsItsRowsInsideItsArea) {
  const LabelCase& c = GetParam();
  MemoryScreen screen(8, 3);
  auto label = NewLabel("label", StyleDefault);
  label->SetText(c.text);
  label->SetWrap(c.wrap);
  // The whole screen is compared, not just the label's area, so a cell written outside it fails
  // too: "Hello world" in 4 columns from column 1 must leave columns 5 to 7 blank.
  EXPECT_EQ(Draw(*label, screen, {1, 0}, c.size), c.screen);
}

// With wrapping on, a word longer than the row is cut and its tail is dropped: "abcdefgh ij" at
// width 4 gives "abcd" and then "ij", with no row for "efgh".
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelDrawing,
    ::testing::Values(
        LabelCase{"OneRow", "Hello", false, {6, 1}, {" Hello  ", "        ", "        "}},
        LabelCase{"CutToWidth", "Hello world", false, {4, 1}, {" Hell   ", "        ", "        "}},
        LabelCase{"LineFeedsStartRows",
                  "ab\ncd\nef",
                  false,
                  {6, 3},
                  {" ab     ", " cd     ", " ef     "}},
        LabelCase{"RowsBelowAreLeftOut",
                  "ab\ncd\nef",
                  false,
                  {6, 2},
                  {" ab     ", " cd     ", "        "}},
        LabelCase{
            "NoWrapByDefault", "one two", false, {4, 3}, {" one    ", "        ", "        "}},
        LabelCase{
            "WrapsAtWhiteSpace", "one two six", true, {4, 3}, {" one    ", " two    ", " six    "}},
        LabelCase{
            "LongWordIsCut", "abcdefgh ij", true, {4, 3}, {" abcd   ", " ij     ", "        "}},
        LabelCase{"Empty", "", true, {6, 2}, {"        ", "        ", "        "}},
        LabelCase{"NoWidth", "Hello", false, {0, 2}, {"        ", "        ", "        "}},
        LabelCase{"NoHeight", "Hello", false, {6, 0}, {"        ", "        ", "        "}}),
    testing::CaseName());

TEST(Label, IsNeverFocusedAndTabPassesItBy) {
  auto label = NewLabel("label", StyleDefault);
  // Even a label told it is active must leave Enter unused.
  label->SetActive(true);
  KeyEvent enter = testing::Key(KeyEnter);
  EXPECT_FALSE(label->HandleKey(enter));
  EXPECT_FALSE(label->Focusable());
  EXPECT_FALSE(label->Tabbable());
  EXPECT_TRUE(label->Visible());
}

TEST(Label, TabInAColumnSkipsIt) {
  auto before = NewButton("before", StyleDefault);
  auto label = NewLabel("label", StyleDefault);
  auto after = NewButton("after", StyleDefault);
  auto column = NewLinearLayout("column", StyleDefault);
  // The casts give the three pointers one type, which the braced list needs for its element type
  // to be deduced.
  for (Widget* child : {static_cast<Widget*>(before.get()), static_cast<Widget*>(label.get()),
                        static_cast<Widget*>(after.get())}) {
    column->Add(child);
  }
  KeyEvent tab = testing::Key(KeyTab);
  EXPECT_TRUE(column->HandleKey(tab));
  // The cursor starts at 0 and passes the label at 1, landing on the second button.
  EXPECT_EQ(column->Cursor(), 2);
}

TEST(Label, DrawsInItsStyleAndTakesANewOne) {
  MemoryScreen screen(6, 1);
  auto label = NewLabel("label", StyleDefault.Bold(true));
  label->SetText("Hi");
  EXPECT_EQ(DrawStyled(*label, screen, {0, 0}, {6, 1}), Rows{"{b}Hi{}    "});
  label->SetStyle(StyleDefault.Italic(true));
  EXPECT_EQ(label->Style(), StyleDefault.Italic(true));
  // Drawn over the bold row, the text must come out italic alone: SetStyle replaces the style and
  // doesn't add to it.
  EXPECT_EQ(DrawStyled(*label, screen, {0, 0}, {6, 1}), Rows{"{i}Hi{}    "});
}

TEST(Label, HiddenDrawsNothing) {
  MemoryScreen screen(4, 1);
  auto label = NewLabel("label", StyleDefault);
  label->SetText("Hi");
  // The text is set first, so a blank row can come only from the label being hidden.
  label->SetVisible(false);
  EXPECT_EQ(Draw(*label, screen, {0, 0}, {4, 1}), Rows{"    "});
}

}  // namespace
}  // namespace widgets
