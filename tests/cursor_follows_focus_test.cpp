// App::SetCursorFollowsFocus: after each frame the surface's cursor is at the
// focused widget's own place, found down the focus path, in grid cells.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/fake_widget.h"
#include "widgets/testing.h"
#include "widgets/tree.h"
#include "widgets/wdgt_button.h"
#include "widgets/wdgt_checkbox.h"
#include "widgets/wdgt_cli.h"
#include "widgets/wdgt_label.h"
#include "widgets/wdgt_linear_layout.h"
#include "widgets/wdgt_list.h"
#include "widgets/wdgt_table.h"
#include "widgets/wdgt_text_area.h"
#include "widgets/wdgt_text_input.h"
#include "widgets/wdgt_tree.h"

namespace widgets {
namespace {

using Place = std::optional<std::pair<std::int64_t, std::int64_t>>;

// A title row over a row of a three-column label and the widget under test,
// so that the widget lies at (3, 1) and its place is offset by both layouts.
struct Stage {
  // Members are destroyed in reverse order, so the pilot, declared last, goes while the widgets it
  // draws are still alive.
  std::unique_ptr<LinearLayout> column = NewLinearLayout("column", StyleDefault);
  std::unique_ptr<Label> title = NewLabel("title", StyleDefault);
  std::unique_ptr<LinearLayout> row = NewLinearLayout("row", StyleDefault);
  std::unique_ptr<Label> caption = NewLabel("caption", StyleDefault);
  std::unique_ptr<Widget> subject;
  Pilot pilot{20, 8};

  // Builds the whole tree first, then sets the focus and the cursor option, and hands the root to
  // the app last. The subject gets the 20 - 3 = 17 columns right of the caption and the five rows
  // of the layout that holds it.
  explicit Stage(std::unique_ptr<Widget> w) : subject(std::move(w)) {
    title->SetText("Title");
    caption->SetText("=>");
    row->SetOrientation(LinLayH);
    row->Add(caption.get());
    row->SetFixedSize(caption.get(), 3);
    row->Add(subject.get());
    column->Add(title.get());
    column->SetFixedSize(title.get(), 1);
    column->Add(row.get());
    column->SetFixedSize(row.get(), 5);
    // Called on the outer layout although the subject sits in the inner one: the focus has to run
    // down the whole path for the cursor to be found.
    column->Focus(subject.get());
    // Must come before SetRoot: some cases read the cursor with no further input, so the first
    // frame already has to place it.
    pilot.Application().SetCursorFollowsFocus(true);
    pilot.SetRoot(*column);
  }
  // Empty when the cursor is hidden, which keeps "no cursor" apart from a cursor at (0, 0).
  Place Cursor() const { return pilot.Surface().Cursor(); }
};

// One row of the table below. The widget comes from a factory, so each test gets a new one that no
// earlier case has typed into.
struct Case {
  const char* name;
  std::function<std::unique_ptr<Widget>()> make;
  std::function<void(Pilot&)> drive;
  Place place;  // in grid cells
};

std::unique_ptr<Widget> Field() { return NewTextInput("field", StyleDefault); }

std::unique_ptr<Widget> Area() { return NewTextArea("area", StyleDefault); }

// The expected place is five columns and four rows into the console: three columns before the
// text, two for "ls", on the last of its five rows.
std::unique_ptr<Widget> Console() { return NewCli("console", StyleDefault); }

// Ten items, boxed and scrolled when `scrolled`.
std::unique_ptr<Widget> Items(bool scrolled) {
  auto l = NewList("list", StyleDefault);
  for (int i = 0; i < 10; ++i) l->Add("Item " + std::to_string(i));
  if (scrolled) {
    l->SetBorder(helpers::BRD_SIMPLE);
    l->SetScroll(true);
  }
  return l;
}

// A box-shaped button (five rows): the label on its middle row.
std::unique_ptr<Widget> Ok() {
  auto b = NewButton("ok", StyleDefault);
  b->SetLabel("Ok");
  return b;
}

// The label starts four columns into the checkbox, after its mark, hence column 3 + 4 = 7 in the
// table below.
std::unique_ptr<Widget> Box() {
  auto c = NewCheckbox("box", StyleDefault);
  c->SetLabel("Bold");
  return c;
}

// With the header on the table's first row, "a" is on the second and "b" on the third, so one Down
// from "a" gives row 1 + 2 = 3.
std::unique_ptr<Widget> Grid() {
  auto t = NewTable("table", StyleDefault);
  t->AddColumn("Name", ColumnWidth::Weight(1));
  for (const char* name : {"a", "b", "c"}) t->AddRow({name});
  return t;
}

// The cursor row's label, after the tree's marks.
std::unique_ptr<Widget> Folders() {
  auto t = NewTree("tree", StyleDefault);
  for (const char* name : {"etc", "usr", "var"}) t->AddNode(name);
  return t;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CursorFollowsFocus : public ::testing::TestWithParam<Case> {};

// Places are absolute, so a widget that left out the offset of either layout would fail here.
TEST_P(CursorFollowsFocus, SitsOnTheWidgetsOwnPlace) {
  Stage stage(GetParam().make());
  GetParam().drive(stage.pilot);
  EXPECT_EQ(stage.Cursor(), GetParam().place);
}

// For cases that check the place right after the first frame, before any input.
const auto kNothing = [](Pilot&) {};

// Each place is the subject's corner (3, 1) plus the offset inside the widget. The field covers
// columns 3 to 19, so 40 typed characters would put the cursor at column 43; the field scrolls
// instead and keeps it on its last column, 19.
INSTANTIATE_TEST_SUITE_P(
    Widgets, CursorFollowsFocus,
    ::testing::Values(
        Case{"EmptyField", Field, kNothing, Place({3, 1})},
        Case{"FieldAfterTyping", Field, [](Pilot& p) { p.Type("abc"); }, Place({6, 1})},
        Case{"FieldAfterLeft", Field,
             [](Pilot& p) {
               // The literal is split because 'b' is a hex digit and would otherwise be read as
               // part of the escape before it. After Left the cursor is in front of 'b': 3 + 1 + 2
               // = 6.
               p.Type(
                   "a\xE7\x95\x8C"
                   "b");  // a wide character counts two columns
               p.Press("Left");
             },
             Place({6, 1})},
        Case{"FieldScrolledSideways", Field, [](Pilot& p) { p.Type(std::string(40, 'x')); },
             Place({19, 1})},
        Case{"AreaOnItsSecondLine", Area, [](Pilot& p) { p.Type("ab\ncd"); }, Place({5, 2})},
        Case{"ConsolePromptAfterTyping", Console, [](Pilot& p) { p.Type("ls"); },
             Place({3 + 5, 1 + 4})},
        Case{"ListCursorRow", [] { return Items(false); }, [](Pilot& p) { p.Press("Down"); },
             Place({4, 3})},
        Case{"ScrolledListCursorRowInItsBox", [] { return Items(true); },
             [](Pilot& p) {
               // The box leaves grid rows 2 to 4 for items, so the sixth item ends up on the last
               // of them, row 4.
               for (int i = 0; i < 5; ++i) p.Press("Down");  // three rows in view: scrolled
             },
             Place({4, 4})},
        Case{"ButtonLabel", Ok, kNothing, Place({3 + 8, 2})},
        Case{"CheckboxLabel", Box, kNothing, Place({7, 1})},
        Case{"TableCursorRowUnderItsHeader", Grid, [](Pilot& p) { p.Press("Down"); },
             Place({3, 3})},
        Case{"TreeCursorRow", Folders, [](Pilot& p) { p.Press("Down"); }, Place({5, 2})}),
    testing::CaseName());

TEST(CursorFollowsFocusApp, IsOffByDefaultAndHidesWhenTurnedOff) {
  auto field = NewTextInput("field", StyleDefault);
  // The focus is not set by hand: keys typed right after construction already reach the field.
  Pilot pilot(*field, 10, 1);
  pilot.Type("ab");
  EXPECT_EQ(pilot.Surface().Cursor(), std::nullopt);
  pilot.Application().SetCursorFollowsFocus(true);
  // The option changes the cursor with the next frame, so one has to be drawn before the cursor is
  // read.
  pilot.Settle();
  EXPECT_EQ(pilot.Surface().Cursor(), Place({2, 0}));
  pilot.Application().SetCursorFollowsFocus(false);
  pilot.Settle();
  EXPECT_EQ(pilot.Surface().Cursor(), std::nullopt);
}

TEST(CursorFollowsFocusApp, MovesWithTheFocusAndHidesOnAWidgetWithoutAPlace) {
  auto column = NewLinearLayout("column", StyleDefault);
  auto field = NewTextInput("field", StyleDefault);
  auto box = NewCheckbox("box", StyleDefault);
  box->SetLabel("On");
  testing::FakeWidget plain("plain");
  // The casts give the braced list one element type; three different pointer types could not be
  // deduced.
  for (Widget* w : {static_cast<Widget*>(field.get()), static_cast<Widget*>(box.get()),
                    static_cast<Widget*>(&plain)}) {
    column->Add(w);
    column->SetFixedSize(w, 1);
  }
  Pilot pilot(*column, 12, 3);
  pilot.Application().SetCursorFollowsFocus(true);
  pilot.Type("hi");
  EXPECT_EQ(pilot.Surface().Cursor(), Place({2, 0}));
  pilot.Press("Tab");
  EXPECT_EQ(pilot.Surface().Cursor(), Place({4, 1}));
  // The fake widget reports no place, so the cursor must be hidden and not left at the checkbox's
  // (4, 1).
  pilot.Press("Tab");
  EXPECT_EQ(pilot.Surface().Cursor(), std::nullopt);
  pilot.Press("Shift+Tab");
  EXPECT_EQ(pilot.Surface().Cursor(), Place({4, 1}));
}

TEST(CursorFollowsFocusApp, APlaceOffTheGridIsHidden) {
  auto column = NewLinearLayout("column", StyleDefault);
  auto field = NewTextInput("field", StyleDefault);
  column->Add(field.get());
  Pilot pilot(*column, 10, 2);
  pilot.Application().SetCursorFollowsFocus(true);
  pilot.Settle();
  EXPECT_EQ(pilot.Surface().Cursor(), Place({0, 0}));
  // The focus stays on the field, but row 5 is outside the two-row grid; the cursor is then
  // hidden, not moved to the nearest edge.
  column->SetY(5);  // moved below the grid by hand
  pilot.Settle();
  pilot.Press("a");
  EXPECT_EQ(pilot.Surface().Cursor(), std::nullopt);
}

TEST(FocusCursor, FollowsOnlyWidgetsThatHaveTheFocus) {
  auto column = NewLinearLayout("column", StyleDefault);
  auto field = NewTextInput("field", StyleDefault);
  column->Add(field.get());
  // No app is involved here, so the size has to be given by hand.
  column->HandleResize(NewSizeEvent(10, 2));
  EXPECT_EQ(FocusCursor(*column), std::nullopt);  // nothing has the focus yet
  column->SetActive(true);
  EXPECT_EQ(FocusCursor(*column), Coord({0, 0}));
  // The focus path now ends in a hidden widget, and that alone is enough to lose the place.
  field->SetVisible(false);
  EXPECT_EQ(FocusCursor(*column), std::nullopt);
}

}  // namespace
}  // namespace widgets
