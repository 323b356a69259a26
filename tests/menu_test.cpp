/*
 * Checks how a menu lays itself out, routes keys, reports its size and owns its entries. The
 * drawing tests render into an in-memory screen and compare its cells, with {r} and {} in the
 * expected text around the part drawn as selected. The key tests press one key at a time and check
 * both whether it was consumed and where the cursor ended up. Focus reaches the entries only
 * through the menu's Draw, so a test that needs an entry to see a key activates the menu, draws it
 * and then presses.
 */
#include "widgets/wdgt_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_support.h"
#include "widgets/term/memory_screen.h"

namespace widgets {
namespace {

using testing::Press;
using Lines = std::vector<std::string>;

// The demo's bar: "Widget Example" with "File", which holds "Exit".
struct DemoBar {
  std::unique_ptr<Menu> menu = NewMenu("menu.mainmenu", StyleDefault);
  int exitRuns = 0;

  DemoBar() {
    menu->SetLabel("Widget Example");
    // The callback holds this DemoBar's address, so the struct has to stay where it was built
    // while its menu can still run the entry. Returning true marks the key as consumed.
    auto exit = menu->CreateMenuItem("Exit", [this] {
      ++exitRuns;
      return true;
    });
    // Ownership nests here: the entry moves into the list given to "File", and "File" moves into
    // the bar. After this line exit is null, so tests reach the entries through Items().
    menu->AddItems(MakeMenuItems(menu->CreateMenuItem("File", {}, MakeMenuItems(std::move(exit)))));
  }
};

// A menu of leaf entries labelled "0", "1", ...
std::unique_ptr<Menu> MenuOfLeaves(MenuType type, int n, std::string_view label = "") {
  auto menu = NewMenu("m", StyleDefault);
  menu->SetType(type);
  menu->SetLabel(label);
  MenuItemList entries;
  // An empty callback means Enter on a leaf is not consumed and falls back to the menu. Labels of
  // one digit give entries a width of 3, the label plus 2, which the expected boxes and sizes rely
  // on.
  for (int i = 0; i < n; ++i) entries.push_back(menu->CreateMenuItem(std::to_string(i), {}));
  menu->AddItems(std::move(entries));
  return menu;
}

TEST(MenuDraw, DemoBarClosedShowsOnlyItsLabel) {
  DemoBar bar;
  MemoryScreen screen(40, 3);
  bar.menu->Draw(screen);
  EXPECT_EQ(screen.DumpStyled(0, 0, 30, 3), (Lines{
                                                "Widget Example                ",
                                                "                              ",
                                                "                              ",
                                            }));
}

TEST(MenuDraw, DemoBarActiveOpensFileBelowTheBar) {
  DemoBar bar;
  bar.menu->AddItems(MakeMenuItems(bar.menu->CreateMenuItem("Help", {})));
  bar.menu->SetActive(true);
  MemoryScreen screen(40, 4);
  bar.menu->Draw(screen);
  // The label takes 14 columns and the first entry starts 4 further on, at 18. The box around the
  // open entry begins one column before that, at 17.
  EXPECT_EQ(screen.DumpStyled(0, 0, 32, 4), (Lines{
                                                "{r}Widget Example{}   ╭File──╮ Help  ",
                                                "                 │ {r}Exit{} │       ",
                                                "                 ╰──────╯       ",
                                                "                                ",
                                            }));
  // These states are read after Draw on purpose, since drawing is what places the entries and
  // hands the focus to the one under the cursor.
  const MenuItem& file = *bar.menu->Items()[0];
  EXPECT_EQ(file.GetPos(), (Coord{18, 0}));
  EXPECT_TRUE(file.Active());
  EXPECT_TRUE(file.Expanded());
  // A second entry starts at 18 + 6 + 2.
  EXPECT_EQ(bar.menu->Items()[1]->GetPos(), (Coord{26, 0}));
  EXPECT_FALSE(bar.menu->Items()[1]->Active());
}

TEST(MenuDraw, ExpandedInactiveMenuShowsItsEntriesNoneSelected) {
  DemoBar bar;
  bar.menu->Expand(true);
  MemoryScreen screen(30, 2);
  bar.menu->Draw(screen);
  EXPECT_EQ(screen.DumpStyled(0, 0, 24, 2), (Lines{
                                                "Widget Example    File  ",
                                                "                        ",
                                            }));
  EXPECT_FALSE(bar.menu->Items()[0]->Active());
  EXPECT_FALSE(bar.menu->Items()[0]->Expanded());

  // Collapsed by hand, being active no longer opens it.
  bar.menu->Expand(false);
  bar.menu->SetActive(true);
  MemoryScreen closed(30, 2);
  bar.menu->Draw(closed);
  EXPECT_EQ(closed.DumpStyled(0, 0, 24, 1), (Lines{"{r}Widget Example{}          "}));
}

// Vertical menu "File" with "Exit" at (5, 3): wW = 6, wH = 2.
TEST(MenuDraw, VerticalMenuBoxAndPaddedEntries) {
  auto menu = NewMenu("v", StyleDefault);
  menu->SetType(MenuTypeV);
  menu->SetLabel("File");
  menu->AddItems(MakeMenuItems(menu->CreateMenuItem("Exit", {})));
  menu->SetPos({5, 3});
  menu->SetActive(true);
  MemoryScreen screen(16, 8);
  menu->Draw(screen);
  // The dump starts one cell above and left of the box, so the blank margin also proves that
  // nothing is drawn around it.
  EXPECT_EQ(screen.DumpStyled(3, 2, 10, 5), (Lines{
                                                "          ",
                                                " ╭{r}File{}──╮ ",
                                                " │{r}Exit  {}│ ",
                                                " ╰──────╯ ",
                                                "          ",
                                            }));
  // The box sits just outside the menu's width: with x = 5 and wW = 6 its sides are columns 4 and
  // 11. The label shares the top edge on row 3, and the bottom edge is row 3 + wH = 5.
  EXPECT_EQ(screen.At(4, 3).ch, U'╭');
  EXPECT_EQ(screen.At(11, 5).ch, U'╯');
  EXPECT_EQ(menu->Items()[0]->GetW(), 6);
}

// Without a label a vertical menu still wants the row its entries start
// under, so the box closes below the last entry instead of on it.
TEST(MenuDraw, VerticalMenuWithoutLabelKeepsItsEntriesInsideTheBox) {
  auto menu = MenuOfLeaves(MenuTypeV, 3);
  // With three entries and no label the height is still 1 + 3 = 4. The top edge is on row 1, the
  // entries on rows 2 to 4 and the bottom edge on row 1 + 4 = 5.
  menu->SetPos({2, 1});
  menu->SetActive(true);
  MemoryScreen screen(10, 7);
  menu->Draw(screen);
  EXPECT_EQ(screen.Dump(0, 0, 8, 7), (Lines{
                                         "        ",
                                         " ╭───╮  ",
                                         " │0  │  ",
                                         " │1  │  ",
                                         " │2  │  ",
                                         " ╰───╯  ",
                                         "        ",
                                     }));
}

TEST(MenuDraw, InactiveVerticalMenuAndOtherTypes) {
  auto menu = MenuOfLeaves(MenuTypeV, 2, "Go");
  menu->SetPos({1, 0});
  MemoryScreen screen(6, 4);
  menu->Draw(screen);
  EXPECT_EQ(screen.Dump(), (Lines{" Go   ", "      ", "      ", "      "}));

  menu->SetType(static_cast<MenuType>(2));
  menu->SetActive(true);
  MemoryScreen nothing(6, 4);
  menu->Draw(nothing);
  EXPECT_EQ(nothing.Dump(), MemoryScreen(6, 4).Dump());

  // The menu is still active and of a drawable type again, so being hidden is the only reason left
  // for the screen to stay blank.
  menu->SetType(MenuTypeV);
  menu->SetVisible(false);
  menu->Draw(nothing);
  EXPECT_EQ(nothing.Dump(), MemoryScreen(6, 4).Dump());
}

TEST(MenuKeys, ActiveDemoBarRoutesToFileFirst) {
  struct Case {
    KeyCode key;
    bool consumed;
    int exitRuns;
  };
  // Up and Down are taken by the open "File" column, which wraps over its single entry. It leaves
  // Left and Right to the bar, which wraps from 0 to 0 and still counts them as consumed. Enter
  // gets as far as "Exit", and nothing takes Esc.
  const std::vector<Case> cases = {
      {KeyRight, true, 0}, {KeyLeft, true, 0},  {KeyUp, true, 0},
      {KeyDown, true, 0},  {KeyEnter, true, 1}, {KeyEsc, false, 0},
  };
  for (const Case& c : cases) {
    DemoBar bar;
    bar.menu->SetActive(true);
    MemoryScreen screen(40, 3);
    bar.menu->Draw(screen);  // the entries learn of the focus when drawn
    EXPECT_EQ(Press(*bar.menu, c.key), c.consumed) << c.key;
    EXPECT_EQ(bar.menu->Cursor(), 0) << c.key;
    EXPECT_EQ(bar.exitRuns, c.exitRuns) << c.key;
  }
}

TEST(MenuKeys, InactiveMenuConsumesNothing) {
  DemoBar bar;
  bool ran = false;
  // This action would consume Enter if it ran, so a false result below shows that an inactive menu
  // does not even try its own action.
  bar.menu->SetOnPressed([&ran] { return ran = true; });
  for (KeyCode key : {KeyRight, KeyLeft, KeyUp, KeyDown, KeyEnter, KeyEsc, KeyTab}) {
    EXPECT_FALSE(Press(*bar.menu, key)) << key;
  }
  EXPECT_FALSE(ran);
  EXPECT_EQ(bar.exitRuns, 0);
}

TEST(MenuKeys, CursorMovesWrapByType) {
  struct Case {
    const char* name;
    MenuType type;
    std::vector<KeyCode> keys;
    std::vector<bool> results;
    std::int64_t cursor;
  };
  // Each results entry answers the key at the same index, and cursor is the position after the
  // last key.
  const std::vector<Case> cases = {
      {"right wraps to 0", MenuTypeH, {KeyRight, KeyRight, KeyRight}, {true, true, true}, 0},
      {"left wraps to the end", MenuTypeH, {KeyLeft}, {true}, 2},
      {"bar leaves up and down", MenuTypeH, {KeyUp, KeyDown}, {false, false}, 0},
      {"down wraps to 0", MenuTypeV, {KeyDown, KeyDown, KeyDown}, {true, true, true}, 0},
      {"up wraps to the end", MenuTypeV, {KeyUp}, {true}, 2},
      {"column leaves left and right", MenuTypeV, {KeyLeft, KeyRight}, {false, false}, 0},
      {"enter without an action", MenuTypeH, {KeyEnter}, {false}, 0},
  };
  for (const Case& c : cases) {
    auto menu = MenuOfLeaves(c.type, 3);
    // If the disabled entry were skipped, three moves forward would go 0, 2, 0, 2 and end on 2.
    // The table expects 0, which needs the stop at 1.
    menu->Items()[1]->SetDisabled(true);  // landed on like any other
    menu->SetActive(true);
    MemoryScreen screen(20, 6);
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      menu->Draw(screen);  // the entry under the cursor is offered the key first
      EXPECT_EQ(Press(*menu, c.keys[i]), c.results[i]) << c.name << ", key " << i;
    }
    EXPECT_EQ(menu->Cursor(), c.cursor) << c.name;
  }
  auto menu = MenuOfLeaves(MenuTypeH, 3);
  menu->SetActive(true);
  EXPECT_TRUE(Press(*menu, KeyRight));
  EXPECT_EQ(menu->Cursor(), 1) << "a disabled entry is not skipped";
}

TEST(MenuKeys, MenuActionRunsOnEnterNoEntryConsumed) {
  auto menu = MenuOfLeaves(MenuTypeV, 2, "V");
  // The leaves have no action, so Enter comes back unconsumed and the menu's own action gets its
  // turn.
  menu->SetOnPressed([] { return true; });
  menu->SetActive(true);
  EXPECT_TRUE(Press(*menu, KeyEnter));
}

// Nothing to route to and nowhere to move: every key is left to the
// container, and drawing shows the label only.
TEST(MenuEdge, MenuWithoutEntries) {
  for (MenuType type : {MenuTypeH, MenuTypeV}) {
    auto menu = MenuOfLeaves(type, 0, "Empty");
    menu->SetActive(true);
    for (KeyCode key : {KeyRight, KeyLeft, KeyUp, KeyDown, KeyEnter, KeyEsc}) {
      EXPECT_FALSE(Press(*menu, key)) << type << ", key " << key;
    }
    EXPECT_EQ(menu->Cursor(), 0);
    MemoryScreen screen(10, 3);
    menu->Draw(screen);
    EXPECT_EQ(screen.Dump(0, 0, 5, 1), (Lines{"Empty"})) << type;
    // Set only after the key loop, which expects Enter to be refused. With an action the menu
    // consumes Enter even though it has no entries.
    menu->SetOnPressed([] { return true; });
    EXPECT_TRUE(Press(*menu, KeyEnter)) << type;
  }
}

TEST(MenuSize, WantWAndWantH) {
  struct Case {
    const char* name;
    MenuType type;
    int entries;
    std::string label;
    std::int64_t wantW;
    std::int64_t wantH;
  };
  // The wanted width is the larger of the label and the widest entry plus 2: "Go" against "0"
  // gives max(2, 3) = 3. A bar wants one row whatever it holds, a column one row more than its
  // entries, with or without a label.
  const std::vector<Case> cases = {
      {"bar", MenuTypeH, 3, "Widget Example", 14, 1},
      {"empty bar", MenuTypeH, 0, "", 0, 1},
      {"column with label", MenuTypeV, 3, "Go", 3, 4},
      {"column without label", MenuTypeV, 3, "", 3, 4},
      {"empty column with label", MenuTypeV, 0, "Go", 2, 1},
  };
  for (const Case& c : cases) {
    auto menu = MenuOfLeaves(c.type, c.entries, c.label);
    EXPECT_EQ(menu->WantW(), c.wantW) << c.name;
    EXPECT_EQ(menu->WantH(), c.wantH) << c.name;
  }
  DemoBar bar;
  EXPECT_EQ(bar.menu->WantW(), 14);
  // Without the label the entry decides: "File" is 4 wide, plus 2 makes 6.
  bar.menu->SetLabel("");
  EXPECT_EQ(bar.menu->WantW(), 6);

  bar.menu->SetSize({80, 1});
  EXPECT_EQ(bar.menu->GetH(), 1);
  EXPECT_EQ(bar.menu->GetW(), 80);
}

TEST(MenuItems, AddItemsSetsWToTheWidestGiven) {
  auto menu = NewMenu("m", StyleDefault);
  menu->SetLabel("A much longer label");
  menu->AddItems(
      MakeMenuItems(menu->CreateMenuItem("abcd", {}), menu->CreateMenuItem("abcdefg", {})));
  // 7 + 2 from "abcdefg"; the longer label has no part in this width.
  EXPECT_EQ(menu->GetW(), 9);
  menu->AddItems(MakeMenuItems(menu->CreateMenuItem("ab", {})));
  EXPECT_EQ(menu->GetW(), 4) << "earlier entries do not count";
  // A null entry is dropped, yet the call still recomputes the width, and with nothing to measure
  // it becomes 0.
  MenuItemList withNull;
  withNull.push_back(nullptr);
  menu->AddItems(std::move(withNull));
  EXPECT_EQ(menu->GetW(), 0);
  EXPECT_EQ(menu->Items().size(), 3u);
}

TEST(MenuItems, CreateMenuItemLeavesTheMenuAlone) {
  // The bold style is there to show that a created item starts from StyleDefault and does not
  // inherit the menu's style.
  auto menu = NewMenu("m", StyleDefault.Bold(true));
  bool ran = false;
  auto exit = menu->CreateMenuItem("Exit", [&ran] { return ran = true; });
  EXPECT_EQ(exit->Id(), "menuitem-Exit");
  EXPECT_EQ(exit->Label(), "Exit");
  EXPECT_EQ(exit->Style(), StyleDefault);
  EXPECT_TRUE(exit->Items().empty());
  EXPECT_TRUE(menu->Items().empty());
  // An item ignores keys until it is active, and this one belongs to no menu that could activate
  // it by drawing.
  exit->SetActive(true);
  EXPECT_TRUE(Press(*exit, KeyEnter));
  EXPECT_TRUE(ran);

  auto file = menu->CreateMenuItem(
      "File", {}, MakeMenuItems(menu->CreateMenuItem("A", {}), menu->CreateMenuItem("B", {})));
  ASSERT_EQ(file->Items().size(), 2u);
  // The first child is active and expanded as soon as it is handed over, before any drawing.
  EXPECT_TRUE(file->Items()[0]->Active());
  EXPECT_TRUE(file->Items()[0]->Expanded());
  EXPECT_FALSE(file->Items()[1]->Active());
  EXPECT_TRUE(menu->Items().empty());
}

TEST(MenuItems, RemoveItemGivesOwnershipBackAndKeepsTheCursorInside) {
  auto menu = MenuOfLeaves(MenuTypeH, 3);
  menu->SetActive(true);
  // Left from entry 0 wraps to the last one, which puts the cursor on the entry about to be
  // removed.
  EXPECT_TRUE(Press(*menu, KeyLeft));
  EXPECT_EQ(menu->Cursor(), 2);
  const MenuItem* last = menu->GetItem(2);
  // The returned pointer now owns the entry, so last stays valid for the second RemoveItem, which
  // no longer finds it and returns null. The cursor drops from 2 to 1, the last index left.
  auto removed = menu->RemoveItem(last);
  EXPECT_EQ(removed.get(), last);
  EXPECT_EQ(menu->Cursor(), 1);
  EXPECT_EQ(menu->RemoveItem(last), nullptr);
  EXPECT_EQ(menu->GetItem(5), nullptr);
  EXPECT_EQ(menu->GetItem(-1), nullptr);
}

}  // namespace
}  // namespace widgets
