/*
 * Checks how a MenuItem measures, navigates, handles keys and draws, alone or as the root of a
 * tree of sub-items. Build turns a Tree of labels into owned MenuItem objects. The tests then set
 * flags such as active, disabled or expanded, send keys through Press, and inspect the cursor, the
 * return value or a MemoryScreen. Most behaviour hangs on the active flag: an inactive entry takes
 * no keys, and an entry expands with it unless Expand has been called. AddItems marks the first
 * sub-item active, which is what lets Enter travel down a fresh tree.
 */
#include "widgets/wdgt_menu_item.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "widgets/term/memory_screen.h"
#include "widgets/wdgt_menu.h"

namespace widgets {
namespace {

using testing::Press;
using Lines = std::vector<std::string>;

// A tree of labels, to build entries of any depth in one expression.
struct Tree {
  std::string label;
  // Holds the still incomplete Tree, which std::vector allows since C++17. An empty list makes a
  // leaf.
  std::vector<Tree> subs;
};

// Works depth first: each sub-tree is built by a recursive call and its ownership moved into the
// parent by AddItems. The action goes to the root only, so sub-items made this way have none and
// Enter on them is not handled. A leaf passes an empty list to AddItems.
std::unique_ptr<MenuItem> Build(const Tree& t, Action action = {}) {
  auto item = NewMenuItem("menuitem-" + t.label, StyleDefault);
  item->SetLabel(t.label);
  item->SetOnPressed(std::move(action));
  MenuItemList subs;
  for (const Tree& sub : t.subs) subs.push_back(Build(sub));
  item->AddItems(std::move(subs));
  return item;
}

// A leaf whose WantW is `want` (its label is want - 2 bytes long).
Tree LeafOfWidth(std::int64_t want) {
  // The value must be at least 2, because a negative difference would turn into a huge length in
  // the cast. A want of 6 gives "xxxx", whose 4 columns plus 2 make 6 again.
  return {std::string(static_cast<std::size_t>(want - 2), 'x'), {}};
}

// An active entry with `n` leaf sub-items named "0", "1", ...
std::unique_ptr<MenuItem> EntryWithLeaves(int n) {
  Tree t{"Menu", {}};
  for (int i = 0; i < n; ++i) t.subs.push_back({std::to_string(i), {}});
  auto item = Build(t);
  // Needed for the key tests, since an entry that is not active ignores every key.
  item->SetActive(true);
  return item;
}

// The running value starts at the label's width plus 2. A sub-item strictly wider than it replaces
// it with its own width plus 1, so the order of sub-items matters: 7 then 8 ends at 8, but 8 then
// 7 ends at 9.
TEST(MenuItemSize, WantWComparesAgainstTheRunningValue) {
  struct Case {
    std::string label;
    std::vector<std::int64_t> subWants;
    std::int64_t want;
  };
  const std::vector<Case> cases = {
      {"File", {6}, 6},      // the demo's entry: Exit's 6 is not greater than 6
      {"ab", {}, 4},         // label + 2
      {"ab", {4}, 4},        // as wide as ret does not raise it
      {"ab", {7, 8}, 8},     // 4 -> 8, then 8 is not greater than 8
      {"ab", {8, 7}, 9},     // 4 -> 9, then 7 is smaller
      {"ab", {5, 6, 7}, 8},  // 4 -> 6, 6 stays, 7 -> 8
  };
  for (const Case& c : cases) {
    Tree t{c.label, {}};
    for (std::int64_t want : c.subWants) t.subs.push_back(LeafOfWidth(want));
    EXPECT_EQ(Build(t)->WantW(), c.want) << c.label << " with " << c.subWants.size() << " subs";
  }
}

// An entry counts 1 for itself plus the counts of its sub-items at every depth, even though the
// root is not expanded here. For "m" that is 1 + 1 + 3 = 5.
TEST(MenuItemSize, WantHCountsTheWholeTree) {
  const Tree leaf{"l", {}};
  const Tree twoLeaves{"t", {leaf, leaf}};
  struct Case {
    Tree tree;
    std::int64_t want;
  };
  const std::vector<Case> cases = {
      {leaf, 1},
      {twoLeaves, 3},
      {{"n", {twoLeaves}}, 4},
      {{"m", {leaf, twoLeaves}}, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(Build(c.tree)->WantH(), c.want) << c.tree.label;
}

// The search for the next enabled sub-item wraps round at both ends and leaves the cursor alone
// when it finds no other. With sub-item 0 disabled, three Downs go 1, 2 and then past 0 to 1.
TEST(MenuItemCursor, MovesSkipDisabledSubItemsAndWrap) {
  struct Case {
    const char* name;
    int n;
    std::set<int> disabled;
    std::vector<KeyCode> keys;
    std::int64_t cursor;
  };
  const std::vector<Case> cases = {
      {"down skips a disabled one", 3, {1}, {KeyDown}, 2},
      {"down with every other disabled stays", 3, {1, 2}, {KeyDown}, 0},
      {"up wraps to the end", 3, {}, {KeyUp}, 2},
      {"down wraps to the start", 3, {}, {KeyDown, KeyDown, KeyDown}, 0},
      {"one sub-item, up", 1, {}, {KeyUp}, 0},
      {"one sub-item, down", 1, {}, {KeyDown}, 0},
      {"a disabled first one is skipped on the way round", 3, {0}, {KeyDown, KeyDown, KeyDown}, 1},
      {"up over a disabled first one", 3, {0}, {KeyDown, KeyUp}, 2},
      {"cursor stays on a disabled one", 4, {0, 1, 2, 3}, {KeyUp, KeyDown}, 0},
  };
  for (const Case& c : cases) {
    auto item = EntryWithLeaves(c.n);
    // Disabling comes after the build, when the cursor already stands on sub-item 0. That is how a
    // disabled sub-item can be the selected one.
    for (int i : c.disabled) item->Items()[static_cast<std::size_t>(i)]->SetDisabled(true);
    // Up and Down count as handled even when the cursor cannot move, as with a single sub-item.
    for (KeyCode key : c.keys) EXPECT_TRUE(Press(*item, key)) << c.name;
    EXPECT_EQ(item->Cursor(), c.cursor) << c.name;
    // Exactly the sub-item under the cursor is active and expanded.
    for (std::size_t i = 0; i < item->Items().size(); ++i) {
      const bool selected = static_cast<std::int64_t>(i) == c.cursor;
      EXPECT_EQ(item->Items()[i]->Active(), selected) << c.name << ", sub-item " << i;
      EXPECT_EQ(item->Items()[i]->Expanded(), selected) << c.name << ", sub-item " << i;
    }
  }
}

// An entry without sub-items has nothing to move: it leaves Up and Down to
// its menu, which then moves its own cursor (see menu_test).
TEST(MenuItemCursor, UpAndDownOnALeafAreLeftToTheMenu) {
  auto leaf = EntryWithLeaves(0);
  EXPECT_FALSE(Press(*leaf, KeyUp));
  EXPECT_FALSE(Press(*leaf, KeyDown));
  EXPECT_EQ(leaf->Cursor(), 0);
}

TEST(MenuItemKeys, InactiveEntryConsumesNothing) {
  bool ran = false;
  // The action and the two sub-items are there to expose a key that slips through: Enter would set
  // ran, and Down would move the cursor off 0.
  auto item = Build({"File", {{"Exit", {}}, {"Quit", {}}}}, [&ran] { return ran = true; });
  for (KeyCode key : {KeyUp, KeyDown, KeyEnter, KeyTab, KeyRune}) {
    EXPECT_FALSE(Press(*item, key, U'j')) << key;
  }
  EXPECT_FALSE(ran);
  EXPECT_EQ(item->Cursor(), 0);
}

TEST(MenuItemKeys, EnterRunsTheFirstActionDownTheSelectedChain) {
  // Shared by all the blocks below, so the expected counts add up from block to block. Every copy
  // of exitAction refers to this one counter.
  int exitRuns = 0;
  const auto exitAction = [&exitRuns] {
    ++exitRuns;
    return true;
  };

  {  // The demo: "File" has no action, Enter reaches "Exit".
    auto exit = Build({"Exit", {}}, exitAction);
    auto file = Build({"File", {}});
    file->AddItems(MakeMenuItems(std::move(exit)));
    file->SetActive(true);
    EXPECT_TRUE(Press(*file, KeyEnter));
    EXPECT_EQ(exitRuns, 1);
  }
  {  // An action of its own wins over the sub-items, and its result counts.
    for (bool result : {true, false}) {
      bool ran = false;
      auto file = Build({"File", {}}, [&ran, result] {
        ran = true;
        return result;
      });
      file->AddItems(MakeMenuItems(Build({"Exit", {}}, exitAction)));
      file->SetActive(true);
      // A false result is handed back as it is and does not make Enter go on to the sub-items, so
      // exitRuns stays at 1 in both rounds.
      EXPECT_EQ(Press(*file, KeyEnter), result);
      EXPECT_TRUE(ran);
      EXPECT_EQ(exitRuns, 1);
    }
  }
  {  // Three levels down, following each entry's own cursor.
    auto leafB = Build({"B", {}}, exitAction);
    auto mid = Build({"Mid", {{"A", {}}}});
    // A second AddItems call appends: "A" keeps index 0 and the cursor, and "B" comes after it.
    mid->AddItems(MakeMenuItems(std::move(leafB)));
    auto top = Build({"Top", {}});
    top->AddItems(MakeMenuItems(std::move(mid)));
    top->SetActive(true);
    EXPECT_FALSE(Press(*top, KeyEnter)) << "A, under Mid's cursor, has no action";
    // Sent straight to Mid, because Down on Top would act on Top's own cursor, which has just one
    // sub-item to stand on. Mid accepts it since AddItems made it active.
    EXPECT_TRUE(Press(*top->Items()[0], KeyDown));
    EXPECT_TRUE(Press(*top, KeyEnter));
    EXPECT_EQ(exitRuns, 2);
  }
  {  // Enter reaches a sub-item only while it is active.
    auto file = Build({"File", {}});
    file->AddItems(MakeMenuItems(Build({"Exit", {}}, exitAction)));
    file->SetActive(true);
    // Undoes the active flag that AddItems gave the first sub-item.
    file->Items()[0]->SetActive(false);
    EXPECT_FALSE(Press(*file, KeyEnter));
    EXPECT_EQ(exitRuns, 2);
  }
  {  // A leaf without an action.
    auto leaf = Build({"Leaf", {}});
    leaf->SetActive(true);
    EXPECT_FALSE(Press(*leaf, KeyEnter));
  }
}

// Both ways of setting an action accept a callable that returns void, and Press then reports true.
// The steps of 1 and 10 make the total of 11 show that both actions ran.
TEST(MenuItemKeys, ActionsThatReturnNothingCountAsHandled) {
  auto menu = NewMenu("menu", StyleDefault);
  int runs = 0;
  auto made = menu->CreateMenuItem("Made", [&runs] { ++runs; });
  auto set = NewMenuItem("set", StyleDefault);
  set->SetOnPressed([&runs] { runs += 10; });
  for (MenuItem* item : {made.get(), set.get()}) {
    item->SetActive(true);
    EXPECT_TRUE(Press(*item, KeyEnter));
  }
  EXPECT_EQ(runs, 11);
}

// Expand switches the entry to manual control for good in this sequence: afterwards SetActive
// changes nothing about expansion in either direction.
TEST(MenuItemFlags, ExpandedFollowsActiveUntilExpandTakesOver) {
  auto item = Build({"File", {{"Exit", {}}}});
  EXPECT_FALSE(item->Expanded());
  item->SetActive(true);
  EXPECT_TRUE(item->Expanded());
  item->SetActive(false);
  EXPECT_FALSE(item->Expanded());
  item->Expand(true);
  EXPECT_TRUE(item->Expanded());
  item->SetActive(false);
  EXPECT_TRUE(item->Expanded()) << "manual expansion ignores SetActive";
  item->Expand(false);
  item->SetActive(true);
  EXPECT_FALSE(item->Expanded());
  // AddItems marks the first sub-item active and expanded.
  EXPECT_TRUE(item->Items()[0]->Active());
  EXPECT_TRUE(item->Items()[0]->Expanded());
}

// The demo's "File" entry, active and expanded at (18, 0) with w 0.
TEST(MenuItemDraw, DropDownOfTheDemosFileEntry) {
  auto file = Build({"File", {{"Exit", {}}}});
  file->SetActive(true);
  file->SetPos({18, 0});
  MemoryScreen screen(30, 4);
  file->Draw(screen);

  // The box starts one column left of the entry, at 17, and its top border shares the label's row.
  // Its inside is 6 columns, the entry's WantW, so the right corner falls on 17 + 6 + 1 = 24.
  // "Exit" takes the middle 4 columns, leaving one blank on each side.
  EXPECT_EQ(screen.Dump(16, 0, 10, 4), (Lines{
                                           " ╭File──╮ ",
                                           " │ Exit │ ",
                                           " ╰──────╯ ",
                                           "          ",
                                       }));
  // The title, drawn after the label, leaves it in the plain style; the active
  // sub-item is reversed.
  EXPECT_EQ(screen.DumpStyled(16, 0, 10, 3), (Lines{
                                                 " ╭File──╮ ",
                                                 " │ {r}Exit{} │ ",
                                                 " ╰──────╯ ",
                                             }));
  EXPECT_EQ(screen.At(17, 0).ch, U'╭');
  EXPECT_EQ(screen.At(24, 0).ch, U'╮');
  for (std::int64_t col = 18; col <= 21; ++col) EXPECT_FALSE(screen.At(col, 0).style.IsReverse());
  for (std::int64_t col = 19; col <= 22; ++col) EXPECT_TRUE(screen.At(col, 1).style.IsReverse());
  // Drawing the parent is what places the sub-item, one column right of and one row below the
  // parent's own position.
  EXPECT_EQ(file->Items()[0]->GetPos(), (Coord{19, 1}));
}

// Active adds reverse, disabled adds dim and italic, and the two combine to "{dri}". The padding
// up to w carries the label's style: w 6 gives "Exit" and two reversed spaces, while the columns
// after it stay plain.
TEST(MenuItemDraw, LabelStyles) {
  struct Case {
    const char* name;
    bool active;
    bool disabled;
    std::int64_t w;
    std::string row;
  };
  const std::vector<Case> cases = {
      {"plain", false, false, 0, "Exit   "},
      {"active, padded to w", true, false, 6, "{r}Exit  {} "},
      {"disabled", false, true, 0, "{di}Exit{}   "},
      {"disabled and active", true, true, 5, "{dri}Exit {}  "},
      {"w shorter than the label never cuts", true, false, 2, "{r}Exit{}   "},
  };
  for (const Case& c : cases) {
    auto leaf = Build({"Exit", {}});
    leaf->SetActive(c.active);
    leaf->SetDisabled(c.disabled);
    leaf->SetW(c.w);
    leaf->SetPos({1, 1});
    MemoryScreen screen(10, 3);
    leaf->Draw(screen);
    EXPECT_EQ(screen.DumpStyled(1, 1, 7, 1), (Lines{c.row})) << c.name;
    EXPECT_EQ(screen.Dump(0, 0, 10, 1), (Lines{"          "})) << c.name << ": no box";
  }
}

TEST(MenuItemDraw, ShowsTheBoxOnlyWhileExpandedWithSubItems) {
  struct Case {
    const char* name;
    Tree tree;
    bool active;
    // Left empty, Expand is not called and expansion follows the active flag.
    std::optional<bool> expand;
    Lines rows;
  };
  const Tree file{"File", {{"Exit", {}}}};
  const std::vector<Case> cases = {
      {"inactive", file, false, std::nullopt, {" File   ", "        "}},
      {"active leaf", {"File", {}}, true, std::nullopt, {" File   ", "        "}},
      {"expanded by hand while inactive", file, false, true, {"╭File──╮", "│ Exit │"}},
      {"collapsed by hand while active", file, true, false, {" File   ", "        "}},
  };
  for (const Case& c : cases) {
    auto item = Build(c.tree);
    // Called before SetActive on purpose, so the last case shows that becoming active does not
    // reopen an entry collapsed by hand.
    if (c.expand) item->Expand(*c.expand);
    item->SetActive(c.active);
    item->SetPos({1, 0});
    // Just wide enough for the box, whose left border lands in column 0 because the entry is at
    // column 1. The bottom border would be in row 2 and is cut off.
    MemoryScreen screen(8, 2);
    item->Draw(screen);
    EXPECT_EQ(screen.Dump(), c.rows) << c.name;
  }
}

// "Deep" has two sub-items of its own, yet "Next" sits directly below it at row 3. A sub-item
// advances the list by one row, not by its WantH.
TEST(MenuItemDraw, SubItemsTakeOneRowEachAndInvisibleDrawsNothing) {
  auto item = Build({"Top", {{"Deep", {{"a", {}}, {"b", {}}}}, {"Next", {}}}});
  item->SetActive(true);
  item->SetPos({2, 1});
  MemoryScreen screen(20, 8);
  item->Draw(screen);
  EXPECT_EQ(item->Items()[0]->GetPos(), (Coord{3, 2}));
  EXPECT_EQ(item->Items()[1]->GetPos(), (Coord{3, 3}));

  MemoryScreen blank(20, 8);
  item->SetVisible(false);
  item->Draw(blank);
  // The entry is still active and expanded here, so being invisible has to suppress the box as
  // well as the label.
  EXPECT_EQ(blank.Dump(), MemoryScreen(20, 8).Dump());
}

// Counting UTF-8 bytes would give 11 and 7, because the ellipsis takes three bytes and the
// accented letter two. Each fills one column, so the results are 7 + 2 and 4 + 2.
TEST(MenuItemSize, LabelsMeasureColumns) {
  EXPECT_EQ(Build({"Ouvrir…", {}})->WantW(), 9);
  EXPECT_EQ(Build({"café", {}})->WantW(), 6);
}

// However wide the entry, drawing its label pads only to the grid's edge.
TEST(MenuItemDraw, HugeWidthPadsToTheGridsEdge) {
  MemoryScreen screen(10, 2);
  auto item = Build({"Open", {}});
  // Padding column by column up to 2^40 would practically never finish, so the loop has to stop at
  // the grid's tenth column.
  item->SetSize({std::int64_t{1} << 40, 1});
  item->Draw(screen);
  EXPECT_EQ(screen.Dump(0, 0, 10, 1)[0], "Open      ");
}

}  // namespace
}  // namespace widgets
