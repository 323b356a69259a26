/*
 * Tests the list widget with scrolling left at its default, plus hidden lists in both modes. A
 * typical case builds a list, gives it a size, activates it, sends keys and draws it onto an
 * in-memory screen, whose cells are compared as text or as text with style marks. Item 0 is drawn
 * one column and one row in from the list's position, with or without a box. Activation matters
 * twice: an inactive list refuses keys and is drawn dim. Cursor, items and per-item styles are
 * separate state, so edits to the items are also checked for their effect on the other two.
 */
#include "tests/test_support.h"
#include "widgets/wdgt_list.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "widgets/helpers/format.h"
#include "widgets/term/memory_screen.h"

namespace widgets {
namespace {

using testing::CountingScreen;

KeyEvent Key(KeyCode k) { return NewKeyEvent(k, 0, ModNone); }
KeyEvent Rune(char32_t c) { return NewKeyEvent(KeyRune, c, ModNone); }

// The demo's list: "Item 0" to "Item 9", focused, no box, no wrap, no vim.
std::unique_ptr<List> DemoList(bool active = true) {
  auto l = NewList("test-list", StyleDefault);
  for (int i = 0; i < 10; ++i) l->Add(helpers::Format("Item %d", i));
  l->HandleResize(NewSizeEvent(20, 10));
  l->SetActive(active);
  return l;
}

// For a string of spaces find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string
// is erased and the result is empty.
std::string Trimmed(std::string s) { return s.erase(s.find_last_not_of(' ') + 1); }

TEST(List, DemoListDrawsItemsFromTheSecondRowAndColumn) {
  MemoryScreen screen(20, 14);
  auto l = DemoList();
  // With the list at row 1, item i lands on row 2 + i: items 0 to 9 fill rows 2 to 11, and rows 1
  // and 12 must stay blank.
  l->SetPos({0, 1});
  l->Draw(screen);
  EXPECT_EQ(screen.DumpStyled(0, 2, 8, 1)[0], " {r}Item 0{} ");
  EXPECT_EQ(screen.DumpStyled(0, 3, 8, 1)[0], " Item 1 ");
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Trimmed(screen.Dump(0, 2 + i, 20, 1)[0]), helpers::Format(" Item %d", i));
  }
  EXPECT_EQ(Trimmed(screen.Dump(0, 1, 20, 1)[0]), "");
  EXPECT_EQ(Trimmed(screen.Dump(0, 12, 20, 1)[0]), "");
}

TEST(List, MovingTheCursorMovesTheHighlight) {
  MemoryScreen screen(20, 14);
  auto l = DemoList();
  KeyEvent down = Key(KeyDown);
  ASSERT_TRUE(l->HandleKey(down));
  l->Draw(screen);
  EXPECT_THAT(screen, testing::ShowsStyledRows(0, 1, 8, {" Item 0 ", " {r}Item 1{} "}));
}

TEST(List, InactiveListIsDimAndKeepsTheReverseCursor) {
  MemoryScreen screen(20, 14);
  auto l = DemoList(false);
  l->Draw(screen);
  EXPECT_THAT(screen, testing::ShowsStyledRows(
                          0, 1, 8, {" {dr}Item 0{} ", " {d}Item 1{} ", " {d}Item 2{} "}));
}

TEST(List, DimmedStyleKeepsOtherAttributesAndActiveKeepsAGivenDim) {
  MemoryScreen screen(20, 4);
  auto l = NewList("l", StyleDefault.Italic(true));
  l->Add("a");
  l->Add("b");
  l->HandleResize(NewSizeEvent(5, 3));
  l->Draw(screen);
  // Row 2 holds the second item. The first is under the cursor and carries reverse as well, which
  // would blur what the dimming alone does.
  EXPECT_EQ(screen.At(1, 2).style, StyleDefault.Italic(true).Dim(true));
  // Active, the list style is used as given: a dim in it stays.
  auto d = NewList("d", StyleDefault.Dim(true));
  d->Add("a");
  d->Add("b");
  d->HandleResize(NewSizeEvent(5, 3));
  d->SetActive(true);
  d->Draw(screen);
  EXPECT_EQ(screen.At(1, 2).style, StyleDefault.Dim(true));
}

struct MoveCase {
  const char* name;
  std::size_t items;
  bool wrap;
  bool vim;
  std::vector<KeyEvent> keys;  // applied in order; the last one's result is checked
  bool wantResult;
  // Can be -1: moving up from the first row with wrap goes to count - 1, which is -1 when there
  // are no items.
  std::int64_t wantCursor;
};

class ListMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ListMove, KeysMoveTheCursor) {
  const MoveCase& c = GetParam();
  auto l = NewList("l", StyleDefault);
  for (std::size_t i = 0; i < c.items; ++i) l->Add(helpers::Format("Item %d", i));
  l->SetCursorWrap(c.wrap);
  l->SetVimMode(c.vim);
  l->SetActive(true);
  bool last = false;
  for (KeyEvent ev : c.keys) last = l->HandleKey(ev);
  EXPECT_EQ(last, c.wantResult);
  EXPECT_EQ(l->GetIdx(), c.wantCursor);
}

const KeyEvent kUp = Key(KeyUp);
const KeyEvent kDown = Key(KeyDown);

// Three items with wrap and three Downs give 1, 2, 0, while without wrap the third Down is refused
// at 2. On an empty list with wrap, Up goes to -1 and the next Down to 0, both reported as
// handled. The letters j and k move the cursor only in vim mode, and PgDn is refused because
// scrolling is off.
INSTANTIATE_TEST_SUITE_P(
    Keys, ListMove,
    ::testing::Values(
        MoveCase{"UpAtFirst", 10, false, false, {kUp}, false, 0},
        MoveCase{"Down", 10, false, false, {kDown}, true, 1},
        MoveCase{"DownThenUp", 10, false, false, {kDown, kDown, kUp}, true, 1},
        MoveCase{"DownAtLast", 3, false, false, {kDown, kDown, kDown}, false, 2},
        MoveCase{"WrapUpAtFirst", 10, true, false, {kUp}, true, 9},
        MoveCase{"WrapDownAtLast", 3, true, false, {kDown, kDown, kDown}, true, 0},
        MoveCase{"EmptyWrapUp", 0, true, false, {kUp}, true, -1},
        MoveCase{"EmptyWrapUpThenDown", 0, true, false, {kUp, kDown}, true, 0},
        MoveCase{"EmptyNoWrapDown", 0, false, false, {kDown}, false, 0},
        MoveCase{"VimOffJ", 10, false, false, {Rune(U'j')}, false, 0},
        MoveCase{"VimOffK", 10, false, false, {kDown, Rune(U'k')}, false, 1},
        MoveCase{"VimJ", 10, false, true, {Rune(U'j')}, true, 1},
        MoveCase{"VimK", 10, false, true, {kDown, kDown, Rune(U'k')}, true, 1},
        MoveCase{"VimKAtFirst", 10, false, true, {Rune(U'k')}, false, 0},
        MoveCase{"VimWrapK", 4, true, true, {Rune(U'k')}, true, 3},
        MoveCase{"UpperJNotBound", 10, false, true, {Rune(U'J')}, false, 0},
        MoveCase{"EnterWithoutCallback", 10, false, false, {Key(KeyEnter)}, false, 0},
        MoveCase{"OtherKey", 10, false, false, {Key(KeyPgDn)}, false, 0},
        // Character keys are looked up by their character only.
        MoveCase{
            "RuneWithUpsCode", 10, false, false, {NewKeyEvent(KeyRune, 257, ModNone)}, false, 0}),
    testing::CaseName());

TEST(List, IgnoresKeysWhileInactiveOrUnfocusable) {
  for (const bool unfocusable : {false, true}) {
    // The flag picks one obstacle per round: first an inactive list that may take focus, then an
    // active one that may not. Either is enough to refuse the keys. Wrap and vim mode are on so
    // that Up or k at item 0 would otherwise move the cursor.
    auto l = DemoList(unfocusable);
    l->SetFocusable(!unfocusable);
    l->SetCursorWrap(true);
    l->SetVimMode(true);
    bool called = false;
    l->SetOnSelect([&](std::int64_t, std::string_view) { return called = true; });
    for (KeyEvent ev : {kUp, kDown, Key(KeyEnter), Rune(U'j'), Rune(U'k')}) {
      EXPECT_FALSE(l->HandleKey(ev));
    }
    EXPECT_EQ(l->GetIdx(), 0);
    EXPECT_FALSE(called);
  }
}

TEST(List, EnterReportsTheItemUnderTheCursor) {
  auto l = DemoList();
  std::vector<std::pair<std::int64_t, std::string>> calls;
  bool answer = true;
  l->SetOnSelect([&](std::int64_t i, std::string_view text) {
    calls.emplace_back(i, std::string(text));
    return answer;
  });
  KeyEvent down = Key(KeyDown);
  KeyEvent enter = Key(KeyEnter);
  l->HandleKey(down);
  l->HandleKey(down);
  EXPECT_TRUE(l->HandleKey(enter));
  // The callback reads answer by reference, so the same Enter now returns false: HandleKey passes
  // on what the callback returned.
  answer = false;
  EXPECT_FALSE(l->HandleKey(enter));
  EXPECT_EQ(calls,
            (std::vector<std::pair<std::int64_t, std::string>>{{2, "Item 2"}, {2, "Item 2"}}));
}

TEST(List, EnterOffTheItemsCallsNothing) {
  auto l = NewList("l", StyleDefault);
  l->SetCursorWrap(true);
  l->SetActive(true);
  bool called = false;
  l->SetOnSelect([&](std::int64_t, std::string_view) { return called = true; });
  KeyEvent up = Key(KeyUp);
  KeyEvent enter = Key(KeyEnter);
  EXPECT_FALSE(l->HandleKey(enter));  // empty list, cursor 0
  l->HandleKey(up);                   // cursor -1
  EXPECT_FALSE(l->HandleKey(enter));
  // The cursor is not clamped when items go: it stays past the end.
  l->SetList({"a", "b", "c"});
  // With wrap on, the two Ups go by way of the last item, 2, and end on 1. Removing items 2 and 1
  // then leaves a single item, and index 1 names nothing.
  l->HandleKey(up);
  l->HandleKey(up);  // cursor 1
  l->Remove(2);
  l->Remove(1);
  EXPECT_EQ(l->GetIdx(), 1);
  EXPECT_FALSE(l->HandleKey(enter));
  EXPECT_FALSE(called);
}

TEST(List, CallbackMayEditTheListWhileItRuns) {
  auto l = DemoList();
  std::string seen;
  l->SetOnSelect([&](std::int64_t i, std::string_view text) {
    // Both the item and the running callback are taken out of the list before text is read. The
    // list therefore has to keep the text and the callback alive until the call returns; a view
    // into the erased item could no longer be relied on to read "Item 0".
    l->Remove(i);
    l->SetOnSelect({});
    seen = std::string(text);
    return true;
  });
  KeyEvent enter = Key(KeyEnter);
  EXPECT_TRUE(l->HandleKey(enter));
  EXPECT_EQ(seen, "Item 0");
  EXPECT_EQ(l->Items().front(), "Item 1");
  EXPECT_FALSE(l->HandleKey(enter));
}

struct CutCase {
  std::int64_t w;
  bool boxed;
  std::string shown;  // what the first item shows from x + 1
};

class ListCut : public ::testing::TestWithParam<CutCase> {};

// "Boxed5", "PlainMinus3": the border and the width.
std::string CutName(const ::testing::TestParamInfo<CutCase>& param) {
  // Test names may hold only letters, digits and underscores, so a width of -3 has to be spelled
  // out.
  return (param.param.boxed ? "Boxed" : "Plain") + testing::TestName(param.param.w);
}

// Items are cut to the room in bytes; a boxed list narrower than two columns
// has no room and shows no item text.
TEST_P(ListCut, CutsItemsToTheRoomInBytes) {
  const CutCase& c = GetParam();
  MemoryScreen screen(16, 5);
  auto l = NewList("l", StyleDefault);
  l->Add("abcdefghij");
  l->HandleResize(NewSizeEvent(c.w, 3));
  // With # for all border glyphs, a character the item does not contain, the check below can skip
  // the box and still notice a letter that should have been cut.
  if (c.boxed) l->SetBorder(std::vector<char32_t>(15, U'#'));
  l->SetActive(true);
  l->Draw(screen);
  std::string row = screen.Dump(1, 1, 14, 1)[0];
  EXPECT_EQ(row.substr(0, c.shown.size()), c.shown) << "w=" << c.w;
  const std::size_t rest = row.find_first_not_of(" #", c.shown.size());
  EXPECT_EQ(rest, std::string::npos) << "w=" << c.w << " row '" << row << "'";
}

// Boxed, the room is w - 2: width 5 shows three letters, 10 shows eight, and 12 fits all ten
// exactly. Widths below 2 make it negative, which has to count as zero, since a negative number
// converted to an unsigned length would let the whole text through.
INSTANTIATE_TEST_SUITE_P(Widths, ListCut,
                         ::testing::Values(CutCase{5, false, "abcde"}, CutCase{5, true, "abc"},
                                           CutCase{12, false, "abcdefghij"},
                                           CutCase{12, true, "abcdefghij"},
                                           CutCase{10, true, "abcdefgh"}, CutCase{2, true, ""},
                                           CutCase{1, true, ""}, CutCase{0, true, ""},
                                           CutCase{-3, true, ""}, CutCase{0, false, ""},
                                           CutCase{-3, false, ""}),
                         CutName);

TEST(List, CutCountsColumnsBetweenCharacters) {
  MemoryScreen screen(10, 5);
  auto l = NewList("l", StyleDefault);
  l->Add("ééé");              // three columns in six bytes
  l->Add("e\u0301e\u0301e");  // marks stay with their letters
  l->Add("日本");             // a wide character does not fit in half
  // Two columns keep two of the three é, although two bytes would hold only one; the combining
  // marks take no column of their own; and 日 alone fills both columns.
  l->HandleResize(NewSizeEvent(2, 4));
  l->Draw(screen);
  EXPECT_EQ(screen.Dump(1, 1, 3, 3), (std::vector<std::string>{"éé ", "e\u0301e\u0301 ", "日 "}));
}

TEST(List, BoxCoversOneColumnAndRowMoreThanTheSize) {
  MemoryScreen screen(14, 7);
  auto l = NewList("l", StyleDefault);
  l->Add("one");
  l->Add("two");
  l->SetBorder(helpers::BRD_SIMPLE);
  // Size 10 by 4 puts the far edges at column 10 and row 4, so the box is 11 by 5 cells and has
  // three rows inside for the two items.
  l->HandleResize(NewSizeEvent(10, 4));
  l->SetActive(true);
  l->Draw(screen);
  EXPECT_THAT(screen, testing::ShowsStyledRows(0, 0, 12,
                                               {"┌─────────┐ ", "│{r}one{}      │ ", "│two      │ ",
                                                "│         │ ", "└─────────┘ ", "            "}));
}

TEST(List, BoxInsideKeepsTheBoxAndItemsInTheArea) {
  MemoryScreen screen(14, 7);
  auto l = NewList("l", StyleDefault);
  for (const char* item : {"one", "two", "three", "four"}) l->Add(item);
  l->SetBorder(helpers::BRD_SIMPLE);
  l->SetBoxInside(true);
  // Here 10 by 4 is the box itself. Two rows remain inside, so "three" and "four" are not drawn,
  // whereas a list without a box runs on past its height.
  l->HandleResize(NewSizeEvent(10, 4));
  l->SetActive(true);
  l->Draw(screen);
  EXPECT_THAT(screen, testing::ShowsStyledRows(0, 0, 12,
                                               {"┌────────┐  ", "│{r}one{}     │  ", "│two     │  ",
                                                "└────────┘  ", "            "}));
}

TEST(List, TitledBoxInAnyBorderSet) {
  MemoryScreen screen(14, 6);
  auto l = NewList("l", StyleDefault);
  l->Add("a");
  l->SetBorder(helpers::BRD_CSIMPLE);
  l->SetTitle("Pick");
  l->HandleResize(NewSizeEvent(10, 2));
  // The list is never activated, so box, title and item are all dim. The title replaces the line
  // glyphs after the corner: four letters and five dashes fill the nine inner columns.
  l->Draw(screen);
  EXPECT_EQ(
      screen.DumpStyled(0, 0, 11, 3),
      (std::vector<std::string>{"{d}╭Pick─────╮", "{d}│{dr}a{d}        │", "{d}╰─────────╯"}));
}

TEST(List, ShortBorderSetIsCompletedWithSpaces) {
  MemoryScreen screen(8, 5);
  screen.SetDefaultStyle(StyleDefault);
  auto l = NewList("l", StyleDefault);
  // Glyphs are found by position: these four serve as the horizontal line, top right corner, right
  // side and bottom right corner. The left side, the other corners and the bottom line have no
  // glyph in the set and come out as spaces, so nothing is read past its end.
  l->SetBorder(std::vector<char32_t>{U'=', U'+', U'!', U'*'});
  l->HandleResize(NewSizeEvent(4, 2));
  l->SetActive(true);
  l->Draw(screen);
  EXPECT_THAT(screen, testing::ShowsRows(0, 0, {" ===+", "    !", "    *"}));
}

TEST(List, ClearBorderAndTitleWithoutBorder) {
  MemoryScreen screen(10, 4);
  auto l = NewList("l", StyleDefault);
  l->Add("x");
  l->SetTitle("T");  // a title alone draws no box
  l->HandleResize(NewSizeEvent(5, 2));
  l->SetBorder(helpers::BRD_SIMPLE);
  l->ClearBorder();
  l->Draw(screen);
  EXPECT_THAT(screen, testing::ShowsRows(0, 0, {"      ", " x    ", "      "}));
}

TEST(List, WithoutBoxOnlyTheItemTextsAreWritten) {
  MemoryScreen screen(8, 4);
  // The dots below mark cells the list does not touch, and the italic default would show up in
  // cells it had cleared or drawn in the screen's own style.
  screen.SetDefaultStyle(StyleDefault.Italic(true));
  screen.ClearCells();
  for (std::int64_t y = 0; y < 4; ++y) {
    for (std::int64_t x = 0; x < 8; ++x) screen.WriteCell(x, y, U'.', StyleDefault);
  }
  auto l = NewList("l", StyleDefault);
  l->Add("ab");
  l->Add("c");
  l->HandleResize(NewSizeEvent(6, 1));
  l->SetActive(true);
  l->Draw(screen);
  // The list neither clears its area nor stops at its height.
  EXPECT_THAT(screen, testing::ShowsStyledRows(
                          0, 0, 8, {"........", ".{r}ab{}.....", ".c......", "........"}));
}

TEST(List, ItemStyleReplacesTheListStyleButNotTheCursorRule) {
  MemoryScreen screen(10, 6);
  auto l = NewList("l", StyleDefault);
  for (const char* item : {"a", "b", "c", "d"}) l->Add(item);
  // The cursor decides reverse whatever the item style says: item 2 loses its own reverse while
  // the cursor is elsewhere and shows it once two Downs arrive there. Bold is left alone in both
  // draws.
  l->SetItemStyle(2, StyleDefault.Reverse(true).Bold(true));
  l->HandleResize(NewSizeEvent(5, 4));
  l->Draw(screen);  // inactive: the list dims, item 2 does not
  EXPECT_THAT(screen, testing::ShowsStyledRows(1, 1, 1, {"{dr}a", "{d}b", "{b}c", "{d}d"}));
  l->SetActive(true);
  KeyEvent down = Key(KeyDown);
  l->HandleKey(down);
  l->HandleKey(down);
  l->Draw(screen);
  EXPECT_THAT(screen, testing::ShowsStyledRows(1, 1, 1, {"a", "b", "{br}c", "d"}));
}

TEST(List, RemoveMovesLaterStylesWithTheirItems) {
  MemoryScreen screen(10, 6);
  auto l = NewList("l", StyleDefault);
  for (const char* item : {"a", "b", "c", "d"}) l->Add(item);
  l->SetItemStyle(1, StyleDefault.Italic(true));
  l->SetItemStyle(3, StyleDefault.Bold(true));
  l->HandleResize(NewSizeEvent(5, 4));
  l->SetActive(true);
  EXPECT_FALSE(l->Remove(4));
  EXPECT_FALSE(l->Remove(-1));
  // Styles are set by index, so removing item 1 must drop its italic and move the bold from 3 to
  // 2. Otherwise c would turn italic and d would lose its bold.
  EXPECT_TRUE(l->Remove(1));
  EXPECT_EQ(l->Items(), (std::vector<std::string>{"a", "c", "d"}));
  l->Draw(screen);
  EXPECT_THAT(screen, testing::ShowsStyledRows(1, 1, 1, {"{r}a", "c", "{b}d", " "}));
}

TEST(List, SetItemAndSetList) {
  auto l = NewList("l", StyleDefault);
  l->Add("a");
  EXPECT_TRUE(l->SetItem(0, "z"));
  EXPECT_FALSE(l->SetItem(1, "y"));
  EXPECT_FALSE(l->SetItem(-1, "y"));
  EXPECT_EQ(l->Items(), (std::vector<std::string>{"z"}));
  l->SetItemStyle(0, StyleDefault.Bold(true));
  l->SetList({"p", "q"});
  MemoryScreen screen(6, 4);
  l->HandleResize(NewSizeEvent(5, 2));
  l->SetActive(true);
  l->Draw(screen);
  // The old items' styles went with them.
  EXPECT_THAT(screen, testing::ShowsStyledRows(1, 1, 1, {"{r}p", "q"}));
}

TEST(List, LogsOnlyThroughItsLogger) {
  auto l = NewList("l", StyleDefault);
  l->Log("dropped %d", 1);  // no logger: nothing happens
  std::vector<std::string> lines;
  l->SetLogger(
      [&](std::string_view f, helpers::FormatArgs a) { lines.push_back(helpers::Sprintf(f, a)); });
  // Moving and selecting write no trace lines of their own.
  l->SetActive(true);
  KeyEvent down = Key(KeyDown);
  l->HandleKey(down);
  l->Log("LL: %s %d", "x", 2);
  EXPECT_EQ(lines, (std::vector<std::string>{"LL: x 2"}));
}

TEST(List, VisibleOnceMadeAndHiddenDrawsNothing) {
  MemoryScreen screen(10, 3);
  for (const bool scroll : {false, true}) {
    auto l = NewList("l", StyleDefault);
    l->Add("one");
    l->SetScroll(scroll);
    EXPECT_TRUE(l->Visible());
    l->SetVisible(false);
    // Both rounds share one screen, so it is wiped to keep the first from influencing the second.
    screen.ClearCells();
    l->HandleResize(NewSizeEvent(10, 3));
    l->Draw(screen);
    EXPECT_THAT(screen, testing::ShowsRows(0, 0, {"          ", "          ", "          "}));
  }
}

TEST(List, InitDefaultsAndResize) {
  auto l = NewList("test-list", StyleDefault);
  EXPECT_EQ(l->Id(), "test-list");
  EXPECT_TRUE(l->Focusable());
  EXPECT_TRUE(l->Tabbable());
  EXPECT_FALSE(l->Active());
  // The cursor starts at 0 even with no items, so GetIdx alone does not prove that an item is
  // there.
  EXPECT_EQ(l->GetIdx(), 0);
  EXPECT_TRUE(l->Items().empty());
  l->HandleResize(NewSizeEvent(30, 7));
  EXPECT_EQ(l->GetH(), 7);
  EXPECT_EQ(l->GetW(), 30);
}

// Items whose rows fall off the grid are not drawn at all, so a long list
// costs the rows that show; what shows is the same.
TEST(List, DrawsOnlyTheItemsOnTheGrid) {
  struct Case {
    const char* name;
    // Row of the list's position; item i falls on grid row y + 1 + i. For -3, grid row 0 shows
    // item 0 + 3 - 1 = 2; for 3, item 0 would be on row 4, just below the grid.
    std::int64_t y;
    std::vector<std::string> rows;  // grid rows 0..3, trimmed
  };
  // At the top limit y + 1 would overflow, and at the bottom limit 0 - y would, so the range of
  // items to draw has to be found without those plain sums.
  const std::vector<Case> cases = {
      {"from the top", 0, {"", " 0", " 1", " 2"}},
      {"above the grid", -3, {" 2", " 3", " 4", " 5"}},
      {"far above", -99'995, {" 99994", " 99995", " 99996", " 99997"}},
      {"last row only", 2, {"", "", "", " 0"}},
      {"below the grid", 3, {"", "", "", ""}},
      {"at the top limit", std::numeric_limits<std::int64_t>::max(), {"", "", "", ""}},
      {"at the bottom limit", std::numeric_limits<std::int64_t>::min(), {"", "", "", ""}},
  };
  auto l = NewList("l", StyleDefault);
  for (int i = 0; i < 100'000; ++i) l->Add(std::to_string(i));
  l->SetSize({10, 10});
  for (const Case& c : cases) {
    CountingScreen screen(10, 4);
    l->SetPos({0, c.y});
    l->Draw(screen);
    std::vector<std::string> rows;
    for (const std::string& row : screen.Dump(0, 0, 10, 4)) rows.push_back(Trimmed(row));
    EXPECT_EQ(rows, c.rows) << c.name;
    // Forty is the number of cells on the grid. Writing all 100,000 items and leaving the screen
    // to discard them would give the same rows but far more writes.
    EXPECT_LE(screen.writes, 4 * 10) << c.name;
  }
}

}  // namespace
}  // namespace widgets
