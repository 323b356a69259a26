/*
 * Checks how a radio group draws its options, moves its cursor and changes its selection. The
 * cursor and the selection are separate state: arrow keys move only the cursor, Space or Enter
 * selects the option under it, and SetSelected moves both. Keys count only once SetActive has
 * given the group focus, so the key tests call that first. Drawing tests compare the whole
 * in-memory grid, including the blanks around the group.
 */
#include "widgets/wdgt_radio_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawn_widget.h"
#include "widgets/term/memory_screen.h"

namespace widgets {
namespace {

using testing::Draw;
using testing::DrawStyled;
using testing::Key;
using testing::Rune;
using Rows = std::vector<std::string>;

// Three options with nothing selected and the cursor on the first, the starting point of the tests
// that need options.
std::unique_ptr<RadioGroup> Themes() {
  auto group = NewRadioGroup("theme", StyleDefault);
  for (const char* label : {"Light", "Dark", "System"}) group->AddOption(label);
  return group;
}

TEST(RadioGroup, DrawsOneOptionPerRowCutToItsArea) {
  MemoryScreen screen(10, 4);
  auto group = Themes();
  EXPECT_EQ(group->Selected(), -1);
  EXPECT_EQ(Draw(*group, screen, {0, 0}, {10, 4}),
            (Rows{"( ) Light ", "( ) Dark  ", "( ) System", "          "}));
  ASSERT_TRUE(group->SetSelected(1));
  // The mark and its blank take 4 of the 6 columns, so two letters of each label remain; the area
  // starts at column 1, row 1.
  EXPECT_EQ(Draw(*group, screen, {1, 1}, {6, 3}),
            (Rows{"          ", " ( ) Li   ", " (•) Da   ", " ( ) Sy   "}));
  EXPECT_EQ(Draw(*group, screen, {0, 0}, {1, 4}),
            (Rows{"(         ", "(         ", "(         ", "          "}));
  EXPECT_EQ(Draw(*group, screen, {0, 0}, {0, 4}), (Rows(4, "          ")));
  EXPECT_EQ(Draw(*group, screen, {0, 0}, {10, 0}), (Rows(4, "          ")));
}

TEST(RadioGroup, TheMarkIsAsciiWhereTheTerminalShowsNoUnicode) {
  MemoryScreen screen(8, 1);
  screen.SetShowsUnicode(false);
  auto group = Themes();
  group->SetSelected(0);
  EXPECT_EQ(Draw(*group, screen, {0, 0}, {8, 1}), Rows{"(*) Ligh"});
}

// Nothing is selected here, so the reversed row can come only from the cursor, which starts on the
// first option.
TEST(RadioGroup, TheCursorRowIsReversedOnlyWhileFocused) {
  MemoryScreen screen(8, 2);
  auto group = Themes();
  EXPECT_EQ(DrawStyled(*group, screen, {0, 0}, {8, 2}), (Rows{"( ) Ligh", "( ) Dark"}));
  group->SetActive(true);
  EXPECT_EQ(DrawStyled(*group, screen, {0, 0}, {8, 2}), (Rows{"{r}( ) Ligh", "( ) Dark"}));
}

TEST(RadioGroup, FewerRowsThanOptionsScrollToKeepTheCursorInView) {
  MemoryScreen screen(8, 2);
  auto group = Themes();
  group->SetActive(true);
  KeyEvent down = Key(KeyDown), up = Key(KeyUp);
  EXPECT_TRUE(group->HandleKey(down));
  EXPECT_TRUE(group->HandleKey(down));
  EXPECT_FALSE(group->HandleKey(down));  // at the last option
  EXPECT_EQ(group->Cursor(), 2);
  EXPECT_EQ(Draw(*group, screen, {0, 0}, {8, 2}), (Rows{"( ) Dark", "( ) Syst"}));
  // The cursor is on option 2 and the view starts at option 1, so its row is 2 - 1 = 1. Column 1
  // is the place between the parentheses.
  EXPECT_EQ(group->CursorPos(), (Coord{1, 1}));
  EXPECT_TRUE(group->HandleKey(up));
  EXPECT_TRUE(group->HandleKey(up));
  EXPECT_FALSE(group->HandleKey(up));
  EXPECT_EQ(Draw(*group, screen, {0, 0}, {8, 2}), (Rows{"( ) Ligh", "( ) Dark"}));
  EXPECT_EQ(group->CursorPos(), (Coord{1, 0}));
}

TEST(RadioGroup, SpaceAndEnterSelectAndTellOnlyOfChanges) {
  auto group = Themes();
  std::vector<std::int64_t> told;
  group->SetOnChange([&](std::int64_t i) { told.push_back(i); });
  KeyEvent space = Rune(U' '), enter = Key(KeyEnter), down = Key(KeyDown), other = Rune(U'x');
  EXPECT_FALSE(group->HandleKey(space));  // no focus yet
  group->SetActive(true);
  EXPECT_TRUE(group->HandleKey(space));
  EXPECT_EQ(group->Selected(), 0);
  // The key is still taken although nothing changes; the result says whether the key was used, not
  // whether the selection moved.
  EXPECT_TRUE(group->HandleKey(enter));  // already selected: no callback
  EXPECT_TRUE(group->HandleKey(down));
  EXPECT_EQ(group->Selected(), 0);  // moving the cursor selects nothing
  EXPECT_TRUE(group->HandleKey(enter));
  EXPECT_FALSE(group->HandleKey(other));
  EXPECT_EQ(told, (std::vector<std::int64_t>{0, 1}));
  EXPECT_TRUE(group->SetSelected(2));  // not by key: no callback
  EXPECT_EQ(group->Cursor(), 2);
  EXPECT_EQ(told.size(), 2u);
  EXPECT_TRUE(group->Focusable());
  EXPECT_TRUE(group->Tabbable());
}

// With no options there is nothing to move to or select, so keys are refused and there is no
// cursor position. With one, Down is refused because the cursor is already on the last option, but
// Enter selects it. A refused index leaves the selection at -1.
TEST(RadioGroup, NoOptionsOneOptionAndIndexesOutOfRange) {
  MemoryScreen screen(6, 2);
  auto group = NewRadioGroup("empty", StyleDefault);
  group->SetActive(true);
  KeyEvent enter = Key(KeyEnter), down = Key(KeyDown);
  EXPECT_FALSE(group->HandleKey(enter));
  EXPECT_FALSE(group->HandleKey(down));
  EXPECT_FALSE(group->SetSelected(0));
  EXPECT_EQ(group->CursorPos(), std::nullopt);
  EXPECT_EQ(Draw(*group, screen, {0, 0}, {6, 2}), (Rows(2, "      ")));

  group->AddOption("Only");
  EXPECT_FALSE(group->SetSelected(-1));
  EXPECT_FALSE(group->SetSelected(1));
  EXPECT_EQ(group->Selected(), -1);
  EXPECT_FALSE(group->HandleKey(down));
  EXPECT_TRUE(group->HandleKey(enter));
  EXPECT_EQ(group->Selected(), 0);
  EXPECT_EQ(group->Option(0), "Only");
  EXPECT_EQ(group->Option(5), "");
}

// The area is tall enough for all three options, so nothing scrolls and rows off the grid are
// simply lost: at y = -1 option 0 is cut and option 1 lands on row 0; at y = -9 no row is left.
TEST(RadioGroup, DrawsOnlyTheRowsOnTheGrid) {
  MemoryScreen screen(8, 2);
  auto group = Themes();
  EXPECT_EQ(Draw(*group, screen, {0, -1}, {8, 3}), (Rows{"( ) Dark", "( ) Syst"}));
  EXPECT_EQ(Draw(*group, screen, {0, 1}, {8, 3}), (Rows{"        ", "( ) Ligh"}));
  EXPECT_EQ(Draw(*group, screen, {0, -2}, {8, 3}), (Rows{"( ) Syst", "        "}));
  EXPECT_EQ(Draw(*group, screen, {0, -9}, {8, 3}), (Rows(2, "        ")));
}

}  // namespace
}  // namespace widgets
