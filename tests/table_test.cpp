/*
 * Tests a table's column layout, scrolling, cursor, sort marks and its use of a model that
 * supplies cell text on demand. A test fills a table with rows or gives it a model, sends keys or
 * sets the cursor, then draws it on an in-memory screen and compares the rows. The header takes
 * the first line, so a table of height h shows h - 1 rows, which also sets the page size and the
 * scroll position. Keys are sent after SetActive(true). Callbacks record their arguments in local
 * vectors that the checks read afterwards.
 */
#include "widgets/wdgt_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "drawn_widget.h"
#include "tests/test_support.h"
#include "widgets/helpers/format.h"
#include "widgets/term/memory_screen.h"

namespace widgets {
namespace {

using testing::Draw;
using testing::Key;
using testing::Rune;
using Rows = std::vector<std::string>;

// Three rows under a weighted column and a fixed one of 4; "beta.md" is just as long as the 7
// columns the first gets in a table 12 wide.
std::unique_ptr<Table> Files() {
  auto table = NewTable("files", StyleDefault);
  table->AddColumn("Name", ColumnWidth::Weight(1));
  table->AddColumn("Size", 4);
  table->AddRow({"a.txt", "12"});
  table->AddRow({"beta.md", "3400"});
  table->AddRow({"c", "5"});
  return table;
}

struct WidthCase {
  std::string name;
  std::int64_t width;
  Rows screen;
};

class TableWidths : public ::testing::TestWithParam<WidthCase> {};

// The weighted column takes what the fixed one and the separator leave; in
// a table narrower than its fixed columns they are cut at its edge.
TEST_P(TableWidths, ColumnsShareTheWidth) {
  const WidthCase& c = GetParam();
  auto table = Files();
  MemoryScreen screen(12, 3);
  EXPECT_EQ(Draw(*table, screen, {0, 0}, {c.width, 3}), c.screen);
}

// The first column gets the width less 4 for Size and 1 for the separator: 12 gives 7 and 9 gives
// 4. At width 4 nothing is left for it, so the separator moves to column 0 and Size keeps three
// cells.
INSTANTIATE_TEST_SUITE_P(
    Widths, TableWidths,
    ::testing::Values(WidthCase{"Wider", 12, {"Name   │Size", "a.txt  │12  ", "beta.md│3400"}},
                      WidthCase{"Exact", 9, {"Name│Size   ", "a.tx│12     ", "beta│3400   "}},
                      WidthCase{"Narrower", 4, {"│Siz        ", "│12         ", "│340        "}}),
    testing::CaseName());

TEST(Table, HeaderStaysWhileTheRowsScroll) {
  auto table = Files();
  table->SetActive(true);
  MemoryScreen screen(12, 3);
  for (int i = 0; i < 2; ++i) {
    KeyEvent down = Key(KeyDown);
    EXPECT_TRUE(table->HandleKey(down));
  }
  EXPECT_EQ(Draw(*table, screen, {0, 0}, {12, 3}),
            (Rows{"Name   │Size", "beta.md│3400", "c      │5   "}));
  EXPECT_EQ(table->TopRow(), 1);
  EXPECT_EQ(table->CursorPos(), (Coord{0, 2}));
}

TEST(Table, CursorRowReversedHeaderBoldDimWithoutFocus) {
  auto table = Files();
  table->SetCursor(1);
  MemoryScreen screen(9, 3);
  table->SetActive(true);
  // In the styled rows b stands for bold, r for reversed and d for dim. A mark appears where the
  // style changes, so a row in the default style has none.
  EXPECT_EQ(testing::DrawStyled(*table, screen, {0, 0}, {9, 3}),
            (Rows{"{b}Name│Size", "a.tx│12  ", "{r}beta│3400"}));
  table->SetActive(false);
  EXPECT_EQ(testing::DrawStyled(*table, screen, {0, 0}, {9, 3}),
            (Rows{"{bd}Name│Size", "{d}a.tx│12  ", "{dr}beta│3400"}));
}

TEST(Table, WideCharactersAreCutWholeAtAColumnEdge) {
  auto table = NewTable("wide", StyleDefault);
  table->AddColumn("Name", 5);
  table->AddColumn("X", 1);
  table->AddRow({"日本語", "x"});
  table->AddRow({"a日本", "y"});
  MemoryScreen screen(7, 3);
  // The text of the first row needs 6 cells and the column has 5, so the third character is
  // dropped and a blank fills the odd cell. The second row needs 1 + 2 + 2 = 5 and fits.
  EXPECT_EQ(Draw(*table, screen, {0, 0}, {7, 3}), (Rows{"Name │X", "日本 │x", "a日本│y"}));
}

TEST(Table, ModelIsAskedOnlyForTheCellsInView) {
  auto table = NewTable("big", StyleDefault);
  table->AddColumn("Row", 8);
  table->AddColumn("Twice", 8);
  std::set<std::pair<std::int64_t, std::int64_t>> asked;
  std::int64_t calls = 0;
  table->SetModel(1000000, [&](std::int64_t row, std::int64_t column) {
    // The set alone would hide a cell asked for twice, so the calls are counted as well.
    ++calls;
    asked.insert({row, column});
    return helpers::Format("%d", static_cast<long long>(column == 0 ? row : 2 * row));
  });
  table->SetActive(true);
  MemoryScreen screen(17, 4);
  KeyEvent end = Key(KeyEnd);
  EXPECT_TRUE(table->HandleKey(end));
  EXPECT_EQ(calls, 0);  // a key asks for nothing
  EXPECT_EQ(
      Draw(*table, screen, {0, 0}, {17, 4}),
      (Rows{"Row     │Twice   ", "999997  │1999994 ", "999998  │1999996 ", "999999  │1999998 "}));
  // Three visible rows of two columns, each cell asked for once.
  EXPECT_EQ(calls, 6);
  // Pairs sort by row first, so the first entry holds the lowest row asked for.
  EXPECT_EQ(asked.begin()->first, 999997);
}

TEST(Table, ModelColumnsOutsideTheTableAreNotAsked) {
  auto table = NewTable("cut", StyleDefault);
  table->AddColumn("A", 3);
  table->AddColumn("B", 3);
  table->AddColumn("C", 3);
  std::set<std::int64_t> columns;
  table->SetModel(10, [&](std::int64_t, std::int64_t column) {
    columns.insert(column);
    return std::string("x");
  });
  MemoryScreen screen(20, 3);
  Draw(*table, screen, {0, 0}, {5, 3});
  // In 5 columns A takes 0 to 2, the separator 3, and B shows one cell in 4. C would start at 8,
  // so it is not asked for, although the screen itself is 20 wide.
  EXPECT_EQ(columns, (std::set<std::int64_t>{0, 1}));
}

// Other test files declare a KeyCase with different fields; the unnamed namespace keeps the types
// apart if they are linked into one program.
struct KeyCase {
  std::string name;
  std::int64_t from;
  KeyCode key;
  std::int64_t to;
  bool consumed;
};

class TableKeys : public ::testing::TestWithParam<KeyCase> {};

// 100 rows in a table 5 rows high: pages of 4 rows.
TEST_P(TableKeys, MoveTheCursorRow) {
  const KeyCase& c = GetParam();
  auto table = NewTable("t", StyleDefault);
  table->AddColumn("N", 5);
  table->SetModel(100, [](std::int64_t row, std::int64_t) { return std::to_string(row); });
  // No draw happens in this test, so the table learns its height, and with it the page size, from
  // this event.
  table->HandleResize(NewSizeEvent(5, 5));
  table->SetActive(true);
  table->SetCursor(c.from);
  std::vector<std::int64_t> changes;
  table->SetOnChange([&](std::int64_t row) { changes.push_back(row); });
  KeyEvent ev = Key(c.key);
  EXPECT_EQ(table->HandleKey(ev), c.consumed);
  EXPECT_EQ(table->Cursor(), c.to);
  // A key that cannot move the cursor is neither consumed nor reported, which leaves it to a
  // container.
  EXPECT_EQ(changes, c.consumed ? std::vector<std::int64_t>{c.to} : std::vector<std::int64_t>{});
}

INSTANTIATE_TEST_SUITE_P(Keys, TableKeys,
                         ::testing::Values(KeyCase{"Down", 0, KeyDown, 1, true},
                                           KeyCase{"UpAtTheTop", 0, KeyUp, 0, false},
                                           KeyCase{"DownAtTheEnd", 99, KeyDown, 99, false},
                                           KeyCase{"PgDn", 10, KeyPgDn, 14, true},
                                           KeyCase{"PgUpNearTheTop", 2, KeyPgUp, 0, true},
                                           KeyCase{"End", 3, KeyEnd, 99, true},
                                           KeyCase{"Home", 50, KeyHome, 0, true}),
                         testing::CaseName());

TEST(Table, EnterSelectsAndDigitsAskForASort) {
  auto table = Files();
  table->SetActive(true);
  std::vector<std::int64_t> selected, headers;
  table->SetOnSelect([&](std::int64_t row) {
    selected.push_back(row);
    return true;
  });
  // Digits count columns from 1 but the callback gets an index from 0, so 2 arrives as 1. The
  // handler calls back into the table while the key is still being handled.
  table->SetOnHeader([&](std::int64_t column) {
    headers.push_back(column);
    table->SetSort(column, SortOrder::Descending);
  });
  table->SetCursor(2);
  KeyEvent enter = Key(KeyEnter), two = Rune(U'2'), nine = Rune(U'9');
  EXPECT_TRUE(table->HandleKey(enter));
  EXPECT_TRUE(table->HandleKey(two));
  EXPECT_FALSE(table->HandleKey(nine));  // no ninth column
  EXPECT_EQ(selected, std::vector<std::int64_t>{2});
  EXPECT_EQ(headers, std::vector<std::int64_t>{1});
  EXPECT_EQ(table->SortColumn(), 1);
  MemoryScreen screen(12, 1);
  // The mark and the blank before it must fit in the column: with 4 cells the title is cut to
  // "Si", while the 7 cells of Name hold the whole title and the mark.
  EXPECT_EQ(Draw(*table, screen, {0, 0}, {12, 1}), Rows{"Name   │Si ▼"});
  table->SetSort(0, SortOrder::Ascending);
  EXPECT_EQ(Draw(*table, screen, {0, 0}, {12, 1}), Rows{"Name ▲ │Size"});
  screen.SetShowsUnicode(false);
  EXPECT_EQ(Draw(*table, screen, {0, 0}, {12, 1}), Rows{"Name ^ │Size"});
  table->SetSort(1, SortOrder::Descending);
  EXPECT_EQ(Draw(*table, screen, {0, 0}, {12, 1}), Rows{"Name   │Si v"});
}

TEST(Table, CellCursorMovesWithLeftAndRightAndScrollsColumns) {
  auto table = NewTable("cells", StyleDefault);
  for (const char* title : {"A", "B", "C", "D"}) table->AddColumn(title, 3);
  table->AddRow({"a1", "b1", "c1", "d1"});
  table->SetCellCursor(true);
  table->SetActive(true);
  MemoryScreen screen(8, 2);
  KeyEvent right = Key(KeyRight);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(table->HandleKey(right));
  // The cursor is already in the last column, so the key is left unconsumed.
  EXPECT_FALSE(table->HandleKey(right));
  EXPECT_EQ(table->CursorColumn(), 3);
  // Four columns need 15 cells and the table has 8, so whole columns scroll off the left: C, a
  // separator and D take 7 and one stays blank. Only the cell under the cursor is reversed, not
  // its row.
  EXPECT_EQ(testing::DrawStyled(*table, screen, {0, 0}, {8, 2}),
            (Rows{"{b}C  │D  {} ", "c1 │{r}d1 {} "}));
  EXPECT_EQ(table->CursorPos(), (Coord{4, 1}));
}

TEST(Table, EmptyAndOddInputsDoNotCrash) {
  auto table = NewTable("empty", StyleDefault);
  table->SetActive(true);
  MemoryScreen screen(6, 3);
  for (KeyCode k : {KeyDown, KeyUp, KeyEnd, KeyEnter, KeyRight}) {
    KeyEvent ev = Key(k);
    EXPECT_FALSE(table->HandleKey(ev));
  }
  EXPECT_EQ(Draw(*table, screen, {0, 0}, {6, 3}), (Rows{"      ", "      ", "      "}));
  table->AddColumn("A", -5);
  table->AddColumn("B", ColumnWidth::Weight(-1));
  table->AddRow({});
  // The model replaces the row added above, and its negative row count is taken as 0.
  table->SetModel(-3, [](std::int64_t, std::int64_t) { return std::string("x"); });
  EXPECT_EQ(table->RowCount(), 0);
  // The model would answer "x" for any cell, so the empty text shows that the position is checked
  // before the model is asked.
  EXPECT_EQ(table->CellText(5, 5), "");
  Draw(*table, screen, {-2, -1}, {6, 3});
  EXPECT_FALSE(table->CursorPos().has_value());
}

}  // namespace
}  // namespace widgets
