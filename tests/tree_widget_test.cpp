/*
 * Checks a tree widget that shows one row for each node whose ancestors are all open, and moves a
 * cursor over those rows by key. Nodes are named by the ids AddNode returns, and those ids drive
 * opening, the cursor and the callbacks. Sample supplies a small closed tree for most tests; the
 * lazy and the deep tree are built in place. Tests that send keys make the tree active first, then
 * compare the cursor's path, the row count or the drawn text.
 */
#include "widgets/wdgt_tree.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drawn_widget.h"
#include "tests/test_support.h"
#include "widgets/term/memory_screen.h"

namespace widgets {
namespace {

using testing::Draw;
using testing::Key;
using testing::Rune;
using Rows = std::vector<std::string>;
using Labels = std::vector<std::string>;

struct Sample {
  std::unique_ptr<Tree> tree = NewTree("tree", StyleDefault);
  Tree::NodeId src, widgets, term, app, mainCpp, docs;

  // Siblings show in the order they were added. Nothing is opened here, so only src and docs have
  // rows at the start.
  Sample() {
    src = tree->AddNode("src");
    widgets = tree->AddNode(src, "widgets");
    term = tree->AddNode(widgets, "term");
    tree->AddNode(term, "grid.h");
    app = tree->AddNode(widgets, "app.h");
    mainCpp = tree->AddNode(src, "main.cpp");
    docs = tree->AddNode("docs");
    tree->AddNode(docs, "guide.md");
  }
  void Press(KeyCode k) {
    KeyEvent ev = Key(k);
    tree->HandleKey(ev);
  }
};

TEST(Tree, ThreeLevelsWithGuideLines) {
  Sample s;
  s.tree->Expand(s.src);
  s.tree->Expand(s.widgets);
  MemoryScreen screen(14, 7);
  EXPECT_EQ(Draw(*s.tree, screen, {0, 0}, {14, 7}),
            (Rows{"- src         ", "├─- widgets   ", "│ ├─+ term    ", "│ └── app.h   ",
                  "└── main.cpp  ", "+ docs        ", "              "}));
  s.tree->Expand(s.term);
  // An ancestor below the top level draws a bar while it has a later sibling: widgets has main.cpp
  // and term has app.h, hence two bars. The corner marks grid.h as the last child. The row fills
  // the 14 columns exactly.
  EXPECT_EQ(Draw(*s.tree, screen, {0, 0}, {14, 7})[3], "│ │ └── grid.h");
}

TEST(Tree, CursorLabelReversedAndEverythingDimWithoutFocus) {
  Sample s;
  s.tree->Expand(s.src);
  s.tree->SetCursorNode(s.mainCpp);
  s.tree->SetActive(true);
  MemoryScreen screen(12, 3);
  EXPECT_EQ(testing::DrawStyled(*s.tree, screen, {0, 0}, {12, 3}),
            (Rows{"- src       ", "├─+ widgets ", "└── {r}main.cpp"}));
  s.tree->SetActive(false);
  EXPECT_EQ(testing::DrawStyled(*s.tree, screen, {0, 0}, {12, 3})[0], "{d}- src{}       ");
  // Column 4 is where the label starts, after the four columns of guide line; row 2 comes after
  // src and widgets.
  EXPECT_EQ(s.tree->CursorPos(), (Coord{4, 2}));
}

struct KeyCase {
  std::string name;
  std::vector<KeyCode> keys;
  Labels path;  // of the node under the cursor after them
  int rows;     // shown
};

class TreeKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TreeKeys, OpenCloseAndMove) {
  const KeyCase& c = GetParam();
  Sample s;
  s.tree->SetActive(true);
  MemoryScreen screen(20, 4);
  // Nothing is drawn in this test, so PgDn has only this resize to learn the height from. In its
  // case the cursor is on widgets, row 1 of 6, and 1 + 4 = 5 is docs.
  s.tree->HandleResize(NewSizeEvent(20, 4));
  for (KeyCode k : c.keys) s.Press(k);
  EXPECT_EQ(s.tree->CursorPath(), c.path);
  EXPECT_EQ(s.tree->RowCount(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TreeKeys,
    ::testing::Values(
        KeyCase{"Start", {}, {"src"}, 2}, KeyCase{"RightOpens", {KeyRight}, {"src"}, 4},
        KeyCase{"RightTwiceGoesToTheFirstChild", {KeyRight, KeyRight}, {"src", "widgets"}, 4},
        KeyCase{"DownPassesClosedNodes", {KeyDown}, {"docs"}, 2},
        KeyCase{"LeftClosesAnOpenNode", {KeyRight, KeyLeft}, {"src"}, 2},
        KeyCase{"LeftOnAChildGoesToItsParent", {KeyRight, KeyDown, KeyDown, KeyLeft}, {"src"}, 4},
        KeyCase{"EnterToggles", {KeyEnter, KeyDown, KeyEnter}, {"src", "widgets"}, 6},
        KeyCase{"ClosingMovesTheCursorFromAHiddenRow",
                {KeyRight, KeyDown, KeyRight, KeyDown, KeyDown, KeyUp, KeyUp, KeyUp, KeyLeft},
                {"src"},
                2},
        KeyCase{"EndAndHome", {KeyRight, KeyEnd}, {"docs"}, 4},
        KeyCase{"PgDnByTheHeight", {KeyRight, KeyRight, KeyRight, KeyPgDn}, {"docs"}, 6}),
    testing::CaseName());

TEST(Tree, LazyChildrenAreAskedOnceWhenTheNodeFirstOpens) {
  auto tree = NewTree("lazy", StyleDefault);
  std::map<Tree::NodeId, int> asked;
  tree->SetChildren([&](Tree::NodeId n) {
    ++asked[n];
    return tree->Label(n).size() < 3 ? Labels{tree->Label(n) + "a", tree->Label(n) + "b"}
                                     : Labels{};
  });
  const Tree::NodeId root = tree->AddNode("r");
  tree->SetActive(true);
  MemoryScreen screen(12, 4);
  EXPECT_EQ(Draw(*tree, screen, {0, 0}, {12, 4})[0], "+ r         ");  // may have children
  EXPECT_TRUE(asked.empty());
  // Right opens r, Left closes it, and the next Right reopens it without asking again. The other
  // four go to ra, open it, go to raa, and ask raa, whose three letters yield no children.
  for (KeyCode k : {KeyRight, KeyLeft, KeyRight, KeyRight, KeyRight, KeyRight, KeyRight}) {
    KeyEvent ev = Key(k);
    tree->HandleKey(ev);
  }
  EXPECT_EQ(tree->CursorPath(), (Labels{"r", "ra", "raa"}));
  EXPECT_EQ(asked[root], 1);
  for (const auto& [node, times] : asked) EXPECT_EQ(times, 1) << tree->Label(node);
  // "raa" had none to give: no mark, and Right does nothing more.
  EXPECT_EQ(Draw(*tree, screen, {0, 0}, {12, 4})[2], "│ ├── raa   ");
  KeyEvent right = Key(KeyRight);
  EXPECT_FALSE(tree->HandleKey(right));
}

TEST(Tree, SelectCallsOnlyForLeavesAndChangeFollowsTheCursor) {
  Sample s;
  s.tree->SetActive(true);
  std::vector<Tree::NodeId> changes, selected;
  s.tree->SetOnChange([&](Tree::NodeId n) { changes.push_back(n); });
  s.tree->SetOnSelect([&](Tree::NodeId n) {
    selected.push_back(n);
    return true;
  });
  // Opening src leaves the cursor where it is, so it reports no change; only the two Downs do.
  // Enter on the leaf then selects without a further change.
  s.Press(KeyRight);
  s.Press(KeyDown);
  s.Press(KeyDown);
  s.Press(KeyEnter);
  EXPECT_EQ(changes, (std::vector<Tree::NodeId>{s.widgets, s.mainCpp}));
  EXPECT_EQ(selected, std::vector<Tree::NodeId>{s.mainCpp});
}

// The cursor belongs to a node, not to a row. extra stays hidden under the closed widgets while
// last adds a row, 4 to 5; opening widgets adds three more, and main.cpp slides from row 2 to row
// 5.
TEST(Tree, NodesAddedUnderAnOpenParentShowAndTheCursorStays) {
  Sample s;
  s.tree->Expand(s.src);
  s.tree->SetCursorNode(s.mainCpp);
  const Tree::NodeId extra = s.tree->AddNode(s.widgets, "extra");
  s.tree->AddNode(s.src, "last");
  EXPECT_EQ(s.tree->CursorNode(), s.mainCpp);
  EXPECT_EQ(s.tree->RowCount(), 5);
  s.tree->Expand(s.widgets);
  EXPECT_EQ(s.tree->Path(extra), (Labels{"src", "widgets", "extra"}));
  EXPECT_EQ(s.tree->RowCount(), 8);
  EXPECT_EQ(s.tree->CursorNode(), s.mainCpp);
}

TEST(Tree, ADeepChainAndBadIdsDoNotCrash) {
  // Opened from the bottom up, then all at once from the top.
  auto tree = NewTree("deep", StyleDefault);
  Tree::NodeId n = tree->AddNode("0");
  // A walk that recursed once per level would go 100,000 calls deep here and could exhaust the
  // stack. Recounting everything below at each opening would take about five billion steps.
  for (int i = 1; i < 100000; ++i) n = tree->AddNode(n, "x");
  for (Tree::NodeId up = tree->Parent(n); up > 0; up = tree->Parent(up)) tree->Expand(up);
  EXPECT_TRUE(tree->SetCursorNode(n));
  EXPECT_EQ(tree->RowCount(), 100000);
  EXPECT_EQ(tree->Path(n).size(), 100000U);
  MemoryScreen screen(10, 3);
  Draw(*tree, screen, {0, 0}, {10, 3});
  // Ids that are negative or too large are refused with -1, false or an empty result.
  EXPECT_EQ(tree->AddNode(-5, "bad"), -1);
  EXPECT_FALSE(tree->Expand(1 << 30));
  EXPECT_FALSE(tree->Collapse(-1));
  EXPECT_EQ(tree->Label(-1), "");
  EXPECT_TRUE(tree->Path(-1).empty());
  auto empty = NewTree("empty", StyleDefault);
  empty->SetActive(true);
  KeyEvent down = Key(KeyDown);
  EXPECT_FALSE(empty->HandleKey(down));
  EXPECT_EQ(empty->CursorNode(), -1);
  Draw(*empty, screen, {0, 0}, {10, 3});
}

}  // namespace
}  // namespace widgets
