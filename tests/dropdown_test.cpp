/*
 * Checks a drop-down's drawing, its keys and the placing of its open list, by comparing whole
 * in-memory screens with expected rows. The usual subject is one three-option drop-down, drawn at
 * a given place and size with its list drawn over it. The list must come second, because the
 * helper that draws the widget clears the screen first. The closing test goes through a layout and
 * the tree's own drawing instead.
 */
#include "widgets/wdgt_dropdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawn_widget.h"
#include "widgets/term/memory_screen.h"
#include "widgets/tree.h"
#include "widgets/wdgt_label.h"
#include "widgets/wdgt_linear_layout.h"

namespace widgets {
namespace {

using testing::Draw;
using testing::DrawStyled;
using testing::Key;
using testing::Rune;
using Rows = std::vector<std::string>;

// Nothing is selected yet, so no label is drawn until SetSelected. The widest label has six
// letters, which makes the list's box eight columns wide with its borders.
std::unique_ptr<Dropdown> Sizes() {
  auto drop = NewDropdown("size", StyleDefault);
  for (const char* label : {"Small", "Medium", "Large"}) drop->AddOption(label);
  return drop;
}

// The drop-down drawn at `pos`, then its open list over it, as the tree's
// drawing does.
Rows DrawWithPopup(Dropdown& drop, MemoryScreen& screen, Coord pos, Coord size) {
  Draw(drop, screen, pos, size);
  // An order of 0 means the list is closed; the result is then the bare widget.
  if (drop.PopupOrder() != 0) drop.DrawPopup(screen);
  return screen.Dump();
}

// The arrow takes the last column with a blank before it, so the label gets the width less two:
// five columns show Med, two show no letter, one shows the arrow alone.
TEST(Dropdown, DrawsTheSelectedLabelAndTheArrowAtTheRightEdge) {
  MemoryScreen screen(12, 1);
  auto drop = Sizes();
  EXPECT_EQ(Draw(*drop, screen, {0, 0}, {10, 1}), Rows{"         ▾  "});
  drop->SetSelected(1);
  EXPECT_EQ(Draw(*drop, screen, {1, 0}, {10, 1}), Rows{" Medium   ▾ "});
  EXPECT_EQ(Draw(*drop, screen, {0, 0}, {5, 1}), Rows{"Med ▾       "});
  EXPECT_EQ(Draw(*drop, screen, {0, 0}, {2, 1}), Rows{" ▾          "});
  EXPECT_EQ(Draw(*drop, screen, {0, 0}, {1, 1}), Rows{"▾           "});
  EXPECT_EQ(Draw(*drop, screen, {0, 0}, {0, 1}), Rows{"            "});
  EXPECT_EQ(Draw(*drop, screen, {0, 0}, {10, 0}), Rows{"            "});
  screen.SetShowsUnicode(false);
  EXPECT_EQ(Draw(*drop, screen, {0, 0}, {8, 1}), Rows{"Medium v    "});
}

TEST(Dropdown, BoldWhileFocused) {
  MemoryScreen screen(6, 1);
  auto drop = Sizes();
  drop->SetSelected(0);
  drop->SetActive(true);
  EXPECT_EQ(DrawStyled(*drop, screen, {0, 0}, {6, 1}), Rows{"{b}Smal ▾"});
}

TEST(Dropdown, OpensBelowWithTheCursorOnTheSelectedOption) {
  MemoryScreen screen(12, 6);
  auto drop = Sizes();
  drop->SetSelected(1);
  drop->SetActive(true);
  KeyEvent enter = Key(KeyEnter);
  EXPECT_TRUE(drop->HandleKey(enter));
  EXPECT_TRUE(drop->IsOpen());
  EXPECT_NE(drop->PopupOrder(), 0u);
  EXPECT_EQ(DrawWithPopup(*drop, screen, {1, 0}, {8, 1}),
            (Rows{" Medium ▾   ", " ┌──────┐   ", " │Small │   ", " │Medium│   ", " │Large │   ",
                  " └──────┘   "}));
  // The helper's dump is plain text, so the screen is drawn again and read with its styles; the
  // size and position set before still hold.
  screen.ClearCells();
  drop->Draw(screen);
  drop->DrawPopup(screen);
  EXPECT_EQ(screen.DumpStyled(2, 3, 6, 1), Rows{"{r}Medium"});
  // The cursor is relative to the widget at {1, 0}: Medium starts at screen cell {2, 3}, which
  // gives {1, 3}.
  EXPECT_EQ(drop->CursorPos(), (Coord{1, 3}));
}

// HandleKey takes its event by non-const reference, so the keys are named variables; its result
// tells the container whether the key was used up.
TEST(Dropdown, KeysInsideTheOpenList) {
  auto drop = Sizes();
  std::vector<std::int64_t> told;
  drop->SetOnChange([&](std::int64_t i) { told.push_back(i); });
  KeyEvent enter = Key(KeyEnter), space = Rune(U' '), down = Key(KeyDown), up = Key(KeyUp),
           end = Key(KeyEnd), home = Key(KeyHome), esc = Key(KeyEsc), tab = Key(KeyTab),
           other = Rune(U'q');
  EXPECT_FALSE(drop->HandleKey(enter));  // no focus yet
  drop->SetActive(true);
  EXPECT_FALSE(drop->HandleKey(down));  // closed: left to the container
  EXPECT_TRUE(drop->HandleKey(space));
  // With nothing selected the cursor starts on option 0, so one Down and Enter pick option 1.
  EXPECT_TRUE(drop->HandleKey(down));
  EXPECT_TRUE(drop->HandleKey(enter));
  EXPECT_FALSE(drop->IsOpen());
  EXPECT_EQ(drop->Selected(), 1);

  EXPECT_TRUE(drop->HandleKey(enter));
  EXPECT_TRUE(drop->HandleKey(end));
  EXPECT_TRUE(drop->HandleKey(down));   // stays on the last
  EXPECT_TRUE(drop->HandleKey(other));  // taken while open
  EXPECT_TRUE(drop->HandleKey(esc));
  EXPECT_FALSE(drop->IsOpen());
  EXPECT_EQ(drop->Selected(), 1);  // Esc changes nothing

  // Tab closes the list with the cursor on option 0 and picks nothing. The next opening starts
  // from the selected option 1 again; from the old place, Enter would have added a 0 to `told`.
  EXPECT_TRUE(drop->HandleKey(enter));
  EXPECT_TRUE(drop->HandleKey(home));
  EXPECT_TRUE(drop->HandleKey(up));
  EXPECT_FALSE(drop->HandleKey(tab));  // closes and goes on to the container
  EXPECT_FALSE(drop->IsOpen());
  EXPECT_TRUE(drop->HandleKey(enter));
  EXPECT_TRUE(drop->HandleKey(enter));  // the selected one again: no callback
  EXPECT_EQ(told, (std::vector<std::int64_t>{1}));

  EXPECT_TRUE(drop->HandleKey(enter));
  drop->SetActive(false);  // losing the focus closes it
  EXPECT_FALSE(drop->IsOpen());
  EXPECT_EQ(drop->PopupOrder(), 0u);
}

TEST(Dropdown, TheListOpenedLastIsOrderedLast) {
  auto first = Sizes(), second = Sizes();
  ASSERT_TRUE(first->Open());
  ASSERT_TRUE(second->Open());
  EXPECT_LT(first->PopupOrder(), second->PopupOrder());
}

// Three options and two borders need five rows. None are left below row 5, so the box fills rows 0
// to 4.
TEST(Dropdown, OpensUpwardsAtTheBottomEdge) {
  MemoryScreen screen(10, 6);
  auto drop = Sizes();
  drop->SetSelected(2);
  drop->Open();
  EXPECT_EQ(
      DrawWithPopup(*drop, screen, {0, 5}, {7, 1}),
      (Rows{"┌──────┐  ", "│Small │  ", "│Medium│  ", "│Large │  ", "└──────┘  ", "Large ▾   "}));
  // Large is on row 3 and the widget on row 5, so y is 3 - 5 = -2.
  EXPECT_EQ(drop->CursorPos(), (Coord{1, -2}));
}

// With the last option selected, the single visible row must scroll to it; an unscrolled list
// would show Small.
TEST(Dropdown, ACrampedListTakesTheLargerSideAndScrolls) {
  MemoryScreen screen(8, 5);
  auto drop = Sizes();
  drop->SetSelected(2);
  drop->Open();
  // Row 1: one row above, three below; the list shows one option of three.
  EXPECT_EQ(DrawWithPopup(*drop, screen, {0, 1}, {8, 1}),
            (Rows{"        ", "Large  ▾", "┌──────┐", "│Large │", "└──────┘"}));
}

// The box needs eight of the nine columns, so it starts at column 9 - 8 = 1, not under the
// widget's column 6.
TEST(Dropdown, TheListStaysInsideTheGridsColumns) {
  MemoryScreen screen(9, 5);
  auto drop = Sizes();
  drop->Open();
  EXPECT_EQ(DrawWithPopup(*drop, screen, {6, 0}, {3, 1}),
            (Rows{"        ▾", " ┌──────┐", " │Small │", " │Medium│", " └──────┘"}));
  // The open list is placed anew for each screen: five columns leave three between the borders, so
  // the labels are cut.
  MemoryScreen narrow(5, 5);
  EXPECT_EQ(DrawWithPopup(*drop, narrow, {0, 0}, {3, 1}),
            (Rows{"  ▾  ", "┌───┐", "│Sma│", "│Med│", "└───┘"}));
  MemoryScreen tiny(2, 2);  // no room for a box: the list is not drawn
  EXPECT_EQ(DrawWithPopup(*drop, tiny, {0, 0}, {2, 1}), (Rows{" ▾", "  "}));
}

TEST(Dropdown, NoOptionsNeverOpens) {
  MemoryScreen screen(6, 3);
  auto drop = NewDropdown("none", StyleDefault);
  drop->SetActive(true);
  KeyEvent enter = Key(KeyEnter);
  EXPECT_FALSE(drop->HandleKey(enter));
  EXPECT_FALSE(drop->Open());
  EXPECT_EQ(drop->PopupOrder(), 0u);
  EXPECT_FALSE(drop->SetSelected(0));
  EXPECT_EQ(DrawWithPopup(*drop, screen, {0, 0}, {6, 1}), (Rows{"     ▾", "      ", "      "}));
}

// The label needs a box of only six columns, but the box takes the widget's width when that is
// larger, here eight.
TEST(Dropdown, OneOptionAndHidingCloses) {
  MemoryScreen screen(8, 4);
  auto drop = NewDropdown("one", StyleDefault);
  drop->AddOption("Only");
  drop->SetActive(true);
  KeyEvent enter = Key(KeyEnter);
  EXPECT_TRUE(drop->HandleKey(enter));
  EXPECT_EQ(DrawWithPopup(*drop, screen, {0, 0}, {8, 1}),
            (Rows{"       ▾", "┌──────┐", "│Only  │", "└──────┘"}));
  EXPECT_TRUE(drop->HandleKey(enter));
  EXPECT_EQ(drop->Selected(), 0);
  drop->Open();
  drop->SetVisible(false);
  EXPECT_FALSE(drop->IsOpen());
}

// The layout draws the label's x rows after the drop-down, so an x left in the dump would mean the
// list was drawn too early.
TEST(Dropdown, TheOpenListIsDrawnOverWhatTheLayoutDrawsAfterIt) {
  MemoryScreen screen(10, 4);
  auto column = NewLinearLayout("column", StyleDefault);
  auto drop = Sizes();
  auto below = NewLabel("below", StyleDefault);
  below->SetText("xxxxxxxxxx\nxxxxxxxxxx\nxxxxxxxxxx");
  column->Add(drop.get());
  column->SetFixedSize(drop.get(), 1);
  column->Add(below.get());
  column->HandleResize(NewSizeEvent(10, 4));
  column->SetActive(true);
  KeyEvent enter = Key(KeyEnter);
  ASSERT_TRUE(column->HandleKey(enter));
  DrawTree(*column, screen);
  EXPECT_EQ(screen.Dump(), (Rows{"         ▾", "┌────────┐", "│Small   │", "└────────┘"}));
}

}  // namespace
}  // namespace widgets
