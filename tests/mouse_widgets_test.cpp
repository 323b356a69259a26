// Each widget's mouse rule, with the events routed as the App routes them.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "test_support.h"
#include "widgets/term/memory_screen.h"
#include "widgets/term/unicode.h"
#include "widgets/tree.h"
#include "widgets/wdgt_button.h"
#include "widgets/wdgt_checkbox.h"
#include "widgets/wdgt_cli.h"
#include "widgets/wdgt_dialog.h"
#include "widgets/wdgt_list.h"
#include "widgets/wdgt_radio_group.h"
#include "widgets/wdgt_text_input.h"

namespace widgets {
namespace {

using std::chrono::milliseconds;

// A router over one root on a MemoryScreen, drawn before each event as the
// App draws a frame.
struct Mouse {
  explicit Mouse(Widget& r, std::int64_t width = 30, std::int64_t height = 10)
      : root(r), screen(width, height) {
    root.SetActive(true);
    root.HandleResize(Coord{width, height}.ResizeEvent());
  }
  bool Send(std::int64_t x, std::int64_t y, MouseAction action,
            MouseButton button = MouseButton::Left, milliseconds at = milliseconds(0)) {
    screen.ClearCells();
    DrawTree(root, screen);
    const auto [width, height] = screen.Dimensions();
    return router.Deliver(root, MouseEvent{TimePoint(at), x, y, button, action, ModNone},
                          {width, height});
  }
  void Click(std::int64_t x, std::int64_t y, milliseconds at = milliseconds(0)) {
    Send(x, y, MouseAction::Press, MouseButton::Left, at);
    Send(x, y, MouseAction::Release, MouseButton::Left, at);
  }
  Widget& root;
  MemoryScreen screen;
  MouseRouter router;
};

// Button and Checkbox share the click rule: a release over them after a press over them.
struct ClickCase {
  const char* name;
  std::int64_t pressX, releaseX;
  int clicks;
};

class ClickRule : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickRule, ButtonRunsAndCheckboxToggles) {
  const ClickCase& c = GetParam();
  auto button = NewButton("b", StyleDefault);
  int runs = 0;
  button->SetOnPressed([&runs] { ++runs; });
  Mouse onButton(*button);
  button->SetSize({8, 1});  // not the whole screen
  onButton.Send(c.pressX, 0, MouseAction::Press);
  onButton.Send(c.releaseX, 0, MouseAction::Drag);
  onButton.Send(c.releaseX, 0, MouseAction::Release);
  EXPECT_EQ(runs, c.clicks);

  auto box = NewCheckbox("c", StyleDefault);
  box->SetLabel("Option");
  Mouse onBox(*box);
  box->SetSize({8, 1});
  onBox.Send(c.pressX, 0, MouseAction::Press);
  onBox.Send(c.releaseX, 0, MouseAction::Release);
  EXPECT_EQ(box->Checked(), c.clicks == 1);
}

INSTANTIATE_TEST_SUITE_P(Mouse, ClickRule,
                         ::testing::Values(ClickCase{"PressAndReleaseOver", 2, 5, 1},
                                           ClickCase{"ReleasedElsewhere", 2, 20, 0},
                                           ClickCase{"PressedElsewhere", 20, 2, 0}),
                         testing::CaseName());

TEST(MouseWidgets, OtherButtonsAndTheWheelDoNotClick) {
  auto button = NewButton("b", StyleDefault);
  button->SetSize({8, 1});
  int runs = 0;
  button->SetOnPressed([&runs] { ++runs; });
  Mouse mouse(*button);
  EXPECT_FALSE(mouse.Send(1, 0, MouseAction::Press, MouseButton::Right));
  EXPECT_FALSE(mouse.Send(1, 0, MouseAction::Press, MouseButton::WheelDown));
  EXPECT_EQ(runs, 0);
}

std::unique_ptr<List> TenItems(bool scroll) {
  auto list = NewList("list", StyleDefault);
  for (int i = 0; i < 10; ++i) list->Add("Item " + std::to_string(i));
  list->SetScroll(scroll);
  return list;
}

// An unscrolled list puts item i on row 1 + i; a scrolled one without a box
// shows item topItem on row 0.
TEST(MouseWidgets, ListClickMovesTheCursorAndDoubleClickSelects) {
  auto list = TenItems(false);
  std::vector<std::int64_t> changes, selects;
  list->SetOnChange([&changes](std::int64_t i) { changes.push_back(i); });
  list->SetOnSelect([&selects](std::int64_t i, std::string_view) {
    selects.push_back(i);
    return true;
  });
  Mouse mouse(*list, 30, 12);
  mouse.Click(3, 4, milliseconds(0));  // item 3
  EXPECT_EQ(list->Cursor(), 3);
  mouse.Click(3, 4, milliseconds(400));  // the second click, in time
  EXPECT_EQ(selects, std::vector<std::int64_t>{3});
  mouse.Click(3, 4, milliseconds(900));   // a first click again
  mouse.Click(3, 4, milliseconds(1301));  // too late
  EXPECT_EQ(selects.size(), 1U);
  mouse.Click(3, 2, milliseconds(1400));  // item 1
  mouse.Click(3, 5, milliseconds(1500));  // item 4: another row is no double click
  EXPECT_EQ(selects.size(), 1U);
  EXPECT_EQ(changes, (std::vector<std::int64_t>{3, 1, 4}));
  mouse.Click(3, 0, milliseconds(2000));  // above the items
  EXPECT_EQ(list->Cursor(), 4);
}

TEST(MouseWidgets, ListWheelMovesTheViewOrTheCursor) {
  auto scrolled = TenItems(true);
  Mouse mouse(*scrolled, 30, 4);
  mouse.Send(1, 1, MouseAction::Press, MouseButton::WheelDown);
  EXPECT_EQ(scrolled->TopItem(), 3);
  EXPECT_EQ(scrolled->Cursor(), 3);  // kept in view
  mouse.Send(1, 1, MouseAction::Press, MouseButton::WheelDown);
  mouse.Send(1, 1, MouseAction::Press, MouseButton::WheelDown);
  EXPECT_EQ(scrolled->TopItem(), 6);  // no further than the last page
  mouse.Click(1, 3);
  EXPECT_EQ(scrolled->Cursor(), 9);
  mouse.Send(1, 1, MouseAction::Press, MouseButton::WheelUp);
  EXPECT_EQ(scrolled->TopItem(), 3);
  EXPECT_EQ(scrolled->Cursor(), 6);

  auto plain = TenItems(false);
  Mouse plainMouse(*plain, 30, 12);
  plainMouse.Send(1, 1, MouseAction::Press, MouseButton::WheelDown);
  EXPECT_EQ(plain->Cursor(), 3);
  plainMouse.Send(1, 1, MouseAction::Press, MouseButton::WheelUp);
  plainMouse.Send(1, 1, MouseAction::Press, MouseButton::WheelUp);
  EXPECT_EQ(plain->Cursor(), 0);
}

// A dialog over a list: while open it takes every event, and a click on a
// button presses it; closed, the list gets the clicks.
TEST(MouseWidgets, DialogOverAListTakesTheClicks) {
  auto list = TenItems(false);
  auto dialog = NewDialog("dialog", StyleDefault);
  dialog->SetWidget(list.get());
  dialog->SetText("Sure?");
  std::vector<std::string> pressed;
  dialog->AddButton("Yes", [&pressed] { pressed.emplace_back("yes"); });
  dialog->AddButton("No", [&pressed] { pressed.emplace_back("no"); });
  Mouse mouse(*dialog, 30, 12);
  dialog->Open();
  mouse.Send(0, 0, MouseAction::Press);  // draws the box
  const std::vector<std::string> rows = mouse.screen.Dump();
  std::size_t line = 0;
  std::size_t col = std::string::npos;
  for (; line < rows.size() && col == std::string::npos; ++line) col = rows[line].find("[ No ]");
  ASSERT_NE(col, std::string::npos);
  const auto row = static_cast<std::int64_t>(--line);
  const auto noX = static_cast<std::int64_t>(unicode::TextWidth(rows[line].substr(0, col))) + 2;
  mouse.Click(1, 4);  // on the list, outside the box
  EXPECT_EQ(list->Cursor(), 0);
  mouse.Send(noX, row, MouseAction::Press);
  mouse.Send(noX - 8, row, MouseAction::Release);  // released on "Yes": nothing
  EXPECT_TRUE(pressed.empty());
  mouse.Click(noX, row);
  EXPECT_EQ(pressed, std::vector<std::string>{"no"});
  EXPECT_FALSE(dialog->IsOpen());
  mouse.Click(1, 4);
  EXPECT_EQ(list->Cursor(), 3);
}

// The console's view shows h - 2 log lines; the wheel scrolls three at a
// time, no further back than the oldest line at the top.
TEST(MouseWidgets, CliWheelScrollsTheLogAndTakesAClick) {
  auto cli = NewCli("cli", StyleDefault);
  for (int i = 0; i < 10; ++i) cli->Log("line %d", i);
  Mouse mouse(*cli, 30, 7);                           // five log lines in view: five hidden
  EXPECT_TRUE(mouse.Send(2, 2, MouseAction::Press));  // taken: the router focuses it
  mouse.Send(2, 2, MouseAction::Press, MouseButton::WheelUp);
  EXPECT_EQ(cli->LogPosition(), 3);
  mouse.Send(2, 2, MouseAction::Press, MouseButton::WheelUp);
  EXPECT_EQ(cli->LogPosition(), 5);
  mouse.Send(2, 2, MouseAction::Press, MouseButton::WheelDown);
  mouse.Send(2, 2, MouseAction::Press, MouseButton::WheelDown);
  EXPECT_EQ(cli->LogPosition(), 0);
}

// "añ日本x": 日 and 本 take two columns each.
TEST(MouseWidgets, TextInputClickPutsTheCursorByWholeCharacters) {
  auto field = NewTextInput("field", StyleDefault);
  field->SetValue("a\u00f1\u65e5\u672cx");
  Mouse mouse(*field, 20, 1);
  for (const auto& [column, cursor] : std::vector<std::pair<std::int64_t, std::int64_t>>{
           {0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}, {6, 4}, {7, 5}, {19, 5}}) {
    mouse.Send(column, 0, MouseAction::Press);
    EXPECT_EQ(field->Cursor(), cursor) << "column " << column;
  }
}

TEST(MouseWidgets, RadioGroupClickSelectsTheRowAndTheWheelMovesTheCursor) {
  auto group = NewRadioGroup("theme", StyleDefault);
  for (const char* label : {"Light", "Dark", "System"}) group->AddOption(label);
  std::vector<std::int64_t> changes;
  group->SetOnChange([&changes](std::int64_t i) { changes.push_back(i); });
  Mouse mouse(*group, 20, 3);
  mouse.Click(2, 1);
  EXPECT_EQ(group->Selected(), 1);
  mouse.Click(2, 1);  // the same one again: no change
  EXPECT_EQ(changes, std::vector<std::int64_t>{1});
  mouse.Send(2, 0, MouseAction::Press, MouseButton::WheelDown);
  EXPECT_EQ(group->Cursor(), 2);
  EXPECT_EQ(group->Selected(), 1);
}

}  // namespace
}  // namespace widgets
