/*
 * Tests the scrolling mode of the list widget on an in-memory screen, along with the cursor rules
 * it shares with the plain mode. Items builds an active list with scrolling on, Press feeds it one
 * key, and Draw places it at a position and size and returns the screen as rows of text. The view
 * moves by the least that brings the cursor row back into sight, so drawn rows are checked
 * together with TopItem. Paging needs a known height, so a resize or a draw comes before the
 * paging keys.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "drawn_widget.h"
#include "widgets/helpers/borders.h"
#include "widgets/helpers/format.h"
#include "widgets/term/memory_screen.h"
#include "widgets/wdgt_list.h"

namespace widgets {
namespace {

using testing::Draw;
using testing::DrawStyled;
using testing::Key;
using Rows = std::vector<std::string>;

std::unique_ptr<List> Items(std::int64_t n, bool boxed = false) {
  auto list = NewList("list", StyleDefault);
  std::vector<std::string> items;
  for (std::int64_t i = 0; i < n; ++i) items.push_back(helpers::Format("Item %d", i));
  list->SetList(std::move(items));
  list->SetScroll(true);
  if (boxed) {
    list->SetBorder(helpers::BRD_SIMPLE);
    list->SetTitle("Items");
  }
  list->SetActive(true);
  return list;
}

bool Press(List& list, KeyCode code) {
  KeyEvent ev = Key(code);
  return list.HandleKey(ev);
}

// The area is one cell smaller than the screen on all sides, so a blank outer ring shows that
// nothing was drawn past it. Of its five rows the box takes two, which leaves items 0 to 2.
TEST(ListScroll, KeepsToItsAreaWithTheBoxAsItsEdge) {
  MemoryScreen screen(14, 7);
  auto list = Items(10, true);
  EXPECT_EQ(Draw(*list, screen, {1, 1}, {12, 5}), (Rows{
                                                      "              ",
                                                      " ┌Items─────┐ ",
                                                      " │Item 0    │ ",
                                                      " │Item 1    │ ",
                                                      " │Item 2    │ ",
                                                      " └──────────┘ ",
                                                      "              ",
                                                  }));
  EXPECT_EQ(DrawStyled(*list, screen, {1, 1}, {12, 5})[2], " │{r}Item 0{}    │ ");
}

// Seven Downs put the cursor on item 7; with three rows inside the box the top becomes 7 - 3 + 1 =
// 5. One Up to item 6 stays within 5 to 7, and three more reach item 3, which becomes the new top.
TEST(ListScroll, TheCursorRowStaysInView) {
  MemoryScreen screen(14, 7);
  auto list = Items(10, true);
  for (int i = 0; i < 7; ++i) Press(*list, KeyDown);
  const Rows rows = Draw(*list, screen, {1, 1}, {12, 5});
  EXPECT_EQ(Rows(rows.begin() + 2, rows.begin() + 5),
            (Rows{" │Item 5    │ ", " │Item 6    │ ", " │Item 7    │ "}));
  EXPECT_EQ(list->TopItem(), 5);
  Press(*list, KeyUp);  // within view: no scrolling
  Draw(*list, screen, {1, 1}, {12, 5});
  EXPECT_EQ(list->TopItem(), 5);
  for (int i = 0; i < 3; ++i) Press(*list, KeyUp);
  EXPECT_EQ(Draw(*list, screen, {1, 1}, {12, 5})[2], " │Item 3    │ ");
  EXPECT_EQ(list->TopItem(), 3);
}

// Four columns cut "Item 3" and "Item 4" to the same text, so TopItem and the highlighted second
// row have to tell which items are shown: 4 - 2 + 1 = 3 is on top.
TEST(ListScroll, WithoutABoxItemsFillTheArea) {
  MemoryScreen screen(6, 4);
  auto list = Items(5);
  list->SetCursor(4);
  EXPECT_EQ(Draw(*list, screen, {1, 1}, {4, 2}), (Rows{"      ", " Item ", " Item ", "      "}));
  EXPECT_EQ(DrawStyled(*list, screen, {1, 1}, {4, 2})[2], " {r}Item{} ");
  EXPECT_EQ(list->TopItem(), 3);
}

TEST(ListScroll, TheViewFollowsWhenItemsGo) {
  MemoryScreen screen(12, 5);
  auto list = Items(10);
  list->SetCursor(9);
  Draw(*list, screen, {0, 0}, {12, 3});
  EXPECT_EQ(list->TopItem(), 7);
  // The old top of 7 lies past the end of the new two-item list, so it has to come back to 0 or
  // the area would be drawn blank.
  list->SetList({"a", "b"});
  list->SetCursor(0);
  EXPECT_EQ(Draw(*list, screen, {0, 0}, {12, 3})[0], "a           ");
  EXPECT_EQ(list->TopItem(), 0);
}

TEST(ListScroll, EmptyAndTooSmall) {
  MemoryScreen screen(6, 4);
  auto list = Items(0, true);
  EXPECT_FALSE(Press(*list, KeyDown));
  EXPECT_FALSE(Press(*list, KeyUp));
  EXPECT_EQ(Draw(*list, screen, {0, 0}, {6, 3}), (Rows{"┌Ite─┐", "│    │", "└────┘", "      "}));
  // A box with no row inside: no item, and nothing below the area.
  auto items = Items(3, true);
  const Rows rows = Draw(*items, screen, {0, 0}, {6, 2});
  EXPECT_EQ(rows[0].find("Item 0"), std::string::npos);
  EXPECT_EQ(Rows(rows.begin() + 2, rows.end()), (Rows{"      ", "      "}));
  EXPECT_EQ(Draw(*items, screen, {0, 0}, {0, 0}), (Rows{"      ", "      ", "      ", "      "}));
}

TEST(ListScroll, AHundredThousandItems) {
  MemoryScreen screen(20, 12);
  auto list = Items(100'000, true);
  list->SetCursor(99'998);
  Press(*list, KeyDown);
  EXPECT_FALSE(Press(*list, KeyDown));  // the last item: no wrap
  // Ten rows fit inside the twelve-row box, so with the cursor on 99999 the top is 99999 - 10 + 1
  // = 99990.
  const Rows rows = Draw(*list, screen, {0, 0}, {20, 12});
  EXPECT_EQ(rows[10], "│Item 99999        │");
  EXPECT_EQ(rows[1], "│Item 99990        │");
  EXPECT_EQ(list->Cursor(), 99'999);
}

// The cursor and its callback, in both modes.
TEST(ListScroll, PagingKeysMoveByTheRowsInView) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    std::int64_t cursor;
    bool lastResult;
  };
  // A page is three rows. In the case that starts with Down the cursor goes 1, 4, 7 and then 9
  // instead of 10; the last press moves only two rows yet still returns true, because it moved the
  // cursor at all.
  const std::vector<Case> cases = {
      {"PgDn moves a view down", {KeyPgDn}, 3, true},
      {"PgDn twice", {KeyPgDn, KeyPgDn}, 6, true},
      {"PgDn stops at the last", {KeyDown, KeyPgDn, KeyPgDn, KeyPgDn}, 9, true},
      {"PgDn at the last moves nothing", {KeyEnd, KeyPgDn}, 9, false},
      {"PgUp from the end", {KeyEnd, KeyPgUp}, 6, true},
      {"PgUp stops at the first", {KeyDown, KeyPgUp}, 0, true},
      {"PgUp at the first moves nothing", {KeyPgUp}, 0, false},
      {"End", {KeyEnd}, 9, true},
      {"Home", {KeyEnd, KeyHome}, 0, true},
  };
  for (const Case& c : cases) {
    auto list = Items(10, true);
    list->HandleResize(NewSizeEvent(12, 5));  // three rows inside the box
    bool result = false;
    for (const KeyCode k : c.keys) result = Press(*list, k);
    EXPECT_EQ(list->Cursor(), c.cursor) << c.name;
    EXPECT_EQ(result, c.lastResult) << c.name;
  }
}

TEST(ListScroll, WithoutScrollingThePagingKeysAreLeftAlone) {
  auto list = Items(10);
  list->SetScroll(false);
  list->HandleResize(NewSizeEvent(12, 5));
  for (const KeyCode k : {KeyPgDn, KeyEnd, KeyPgUp, KeyHome}) EXPECT_FALSE(Press(*list, k));
  EXPECT_EQ(list->Cursor(), 0);
  auto empty = Items(0);
  for (const KeyCode k : {KeyPgDn, KeyEnd, KeyPgUp, KeyHome}) EXPECT_FALSE(Press(*empty, k));
}

// Heights and widths at the ends of the range draw nothing and overflow nothing.
TEST(ListScroll, ExtremeSizesStayDefined) {
  // There are no expectations: the test passes if the calls return. At position kMax a plain x + 1
  // would overflow, and the keys run after a draw so that paging meets the extreme height.
  MemoryScreen screen(10, 4);
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  for (const Coord size :
       {Coord{kMin, kMin}, Coord{10, kMin}, Coord{kMin, 4}, Coord{kMax, kMax}, Coord{10, kMax}}) {
    for (const bool boxed : {false, true}) {
      auto list = Items(5, boxed);
      Draw(*list, screen, {kMax, kMin}, size);
      Draw(*list, screen, {0, 0}, size);
      for (const KeyCode k : {KeyPgDn, KeyPgUp, KeyEnd, KeyHome, KeyDown}) Press(*list, k);
      Draw(*list, screen, {0, 0}, size);
    }
  }
}

TEST(ListCursor, SetCursorClampsAndTheCallbackSeesEveryMove) {
  for (const bool scroll : {false, true}) {
    auto list = Items(5);
    list->SetScroll(scroll);
    std::vector<std::int64_t> moves;
    list->SetOnChange([&](std::int64_t i) { moves.push_back(i); });
    // Clamping to 0 through 4 turns 99 into 4 and -5 into 0. The keys then give 1 and 0, the
    // blocked Up adds nothing, and the wrapping Up ends on 4.
    list->SetCursor(3);
    list->SetCursor(3);  // no move: no call
    list->SetCursor(99);
    list->SetCursor(-5);
    Press(*list, KeyDown);
    Press(*list, KeyUp);
    Press(*list, KeyUp);  // at the top without wrapping: no move
    list->SetCursorWrap(true);
    Press(*list, KeyUp);
    EXPECT_EQ(moves, (std::vector<std::int64_t>{3, 4, 0, 1, 0, 4})) << scroll;
    EXPECT_EQ(list->Cursor(), 4);
    EXPECT_EQ(list->GetIdx(), 4);
  }
  auto empty = Items(0);
  empty->SetCursor(7);
  EXPECT_EQ(empty->Cursor(), 0);
}

TEST(ListCursor, TheDefaultListStillDrawsEveryItem) {
  MemoryScreen screen(10, 6);
  auto list = Items(4);
  // With scrolling off, the height of 2 does not limit the rows, the cursor does not shift them,
  // and items start one column and one row in from the position.
  list->SetScroll(false);
  list->SetCursor(2);
  EXPECT_FALSE(list->Scroll());
  EXPECT_EQ(Draw(*list, screen, {0, 0}, {10, 2}), (Rows{"          ", " Item 0   ", " Item 1   ",
                                                        " Item 2   ", " Item 3   ", "          "}));
}

}  // namespace
}  // namespace widgets
