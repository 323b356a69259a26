/*
 * Checks a layout that puts a one-row menu bar above a single child and gives the keyboard to one
 * of the two at a time. Most tests build a fresh DemoRoot, drive its layout, then read the outcome
 * from the fake child, the trace log or the in-memory screen. A layout starts inactive and then
 * drops keys, so SetActive(true) must come before a key that should have an effect. After that,
 * Esc hands the keyboard to the bar and a second Esc hands it back.
 */
#include "widgets/wdgt_top_menu_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fake_widget.h"
#include "widgets/term/memory_screen.h"

namespace widgets {
namespace {

using testing::FakeWidget;
using testing::Press;
using testing::TraceLog;
using Lines = std::vector<std::string>;

// The demo's root: the bar "Widget Example" with "File" > "Exit", over a child.
struct DemoRoot {
  std::unique_ptr<TopMenuLayout> root = NewTopMenuLayout("menu", StyleDefault.Bold(true));
  FakeWidget child{"test"};
  TraceLog log;
  int exitRuns = 0;

  // The layout gets the child's address and the menu action captures this, so a DemoRoot has to
  // stay where it was built.
  DemoRoot() {
    Menu& bar = root->Menu();
    bar.SetLabel("Widget Example");
    auto exit = bar.CreateMenuItem("Exit", [this] {
      ++exitRuns;
      return true;
    });
    root->AddMenuItems(
        MakeMenuItems(bar.CreateMenuItem("File", {}, MakeMenuItems(std::move(exit)))));
    root->SetLogger(log.Func());
    root->SetWidget(&child);
  }
};

// Because the layout is made bold, a bar that copied its style would fail the comparison with
// StyleDefault. The bar's id is the layout's id plus a suffix.
TEST(TopMenuLayoutInit, MakesAClosedBarInTheDefaultStyle) {
  auto layout = NewTopMenuLayout("menu", StyleDefault.Bold(true));
  const Menu& bar = layout->Menu();
  EXPECT_EQ(bar.Id(), "menu.mainmenu");
  EXPECT_FALSE(bar.Active());
  EXPECT_EQ(bar.Type(), MenuTypeH);
  EXPECT_FALSE(bar.Tabbable());
  EXPECT_EQ(bar.Style(), StyleDefault);
  EXPECT_FALSE(layout->Active());
  EXPECT_TRUE(layout->Tabbable());
  EXPECT_EQ(layout->GetWidget(), nullptr);
}

TEST(TopMenuLayoutGeometry, BarOnTheTopRowChildBelow) {
  struct Case {
    Coord size;
    Coord childSize;
  };
  // The child gets the height less the bar's row, with a floor of zero: 24 gives 23, 1 gives 0,
  // and 0 gives 0 where plain subtraction would give -1.
  const std::vector<Case> cases = {
      {{80, 24}, {80, 23}},
      {{80, 1}, {80, 0}},
      {{80, 0}, {80, 0}},  // never a negative height for the child
  };
  for (const Case& c : cases) {
    DemoRoot d;
    d.root->HandleResize(c.size.ResizeEvent());
    EXPECT_EQ(d.root->GetW(), c.size.X);
    EXPECT_EQ(d.root->GetH(), c.size.Y);
    EXPECT_EQ(d.root->Menu().GetPos(), (Coord{0, 0}));
    EXPECT_EQ(d.root->Menu().GetW(), c.size.X);
    EXPECT_EQ(d.root->Menu().GetH(), 1);
    EXPECT_EQ(d.child.GetPos(), (Coord{0, 1}));
    EXPECT_EQ(d.child.resizedTo, c.childSize);
  }
  auto alone = NewTopMenuLayout("alone", StyleDefault);
  alone->HandleResize(Coord{10, 5}.ResizeEvent());
  EXPECT_EQ(alone->GetH(), 5);
}

TEST(TopMenuLayoutKeys, EscSwitchesTheKeyboardBetweenBarAndChild) {
  DemoRoot d;
  d.child.consumes = {KeyDown};
  // The steps share one layout, so each starts in the state the last one left. childSaw is the
  // child's whole history so far; trace holds one step's lines only.
  struct Step {
    KeyCode key;
    bool result;
    bool menuActive;
    std::vector<KeyCode> childSaw;
    Lines trace;
  };
  const Lines toChild = {"Looking for widget to pass too...", "Passing through to widget: test"};
  const std::vector<Step> steps = {
      {KeyDown, true, false, {KeyDown}, toChild},
      {KeyEsc, true, true, {KeyDown}, {}},
      {KeyDown, false, true, {KeyDown}, {}},  // the bar gets it, the child never does
      {KeyEsc, true, false, {KeyDown}, {}},
      {KeyDown, true, false, {KeyDown, KeyDown}, toChild},
  };
  d.root->SetActive(true);
  for (std::size_t s = 0; s < steps.size(); ++s) {
    d.log.lines.clear();
    EXPECT_EQ(Press(*d.root, steps[s].key), steps[s].result) << "step " << s;
    EXPECT_EQ(d.root->Menu().Active(), steps[s].menuActive) << "step " << s;
    EXPECT_EQ(d.child.keysSeen, steps[s].childSaw) << "step " << s;
    EXPECT_EQ(d.log.lines, steps[s].trace) << "step " << s;
  }
}

// Even Esc is refused here, and with no trace line, so the check for activity has to come before
// the logging.
TEST(TopMenuLayoutKeys, InactiveLayoutIgnoresEveryKey) {
  DemoRoot d;
  EXPECT_FALSE(Press(*d.root, KeyEsc));
  EXPECT_FALSE(Press(*d.root, KeyDown));
  EXPECT_FALSE(d.root->Menu().Active());
  EXPECT_TRUE(d.child.keysSeen.empty());
  EXPECT_TRUE(d.log.lines.empty());
}

// The first line is logged whether or not there is a child; the second names the child and so
// needs one.
TEST(TopMenuLayoutKeys, WithoutAChildOnlyTheFirstTraceLine) {
  TraceLog log;
  auto layout = NewTopMenuLayout("menu", StyleDefault);
  layout->SetLogger(log.Func());
  layout->SetActive(true);
  EXPECT_FALSE(Press(*layout, KeyEnter));
  EXPECT_EQ(log.lines, (Lines{"Looking for widget to pass too..."}));
}

// Esc, then Enter on the drawn bar: Enter goes through "File" to "Exit".
TEST(TopMenuLayoutKeys, EscThenEnterRunsExit) {
  DemoRoot d;
  d.root->SetActive(true);
  d.root->HandleResize(Coord{40, 6}.ResizeEvent());
  EXPECT_TRUE(Press(*d.root, KeyEsc));
  MemoryScreen screen(40, 6);
  d.root->Draw(screen);
  EXPECT_TRUE(Press(*d.root, KeyEnter));
  EXPECT_EQ(d.exitRuns, 1);
  EXPECT_TRUE(d.child.keysSeen.empty());
}

TEST(TopMenuLayoutFocus, SetActiveReachesTheChildNotTheBar) {
  TraceLog log;
  auto layout = NewTopMenuLayout("menu", StyleDefault);
  FakeWidget child("test");
  layout->SetActive(true);
  layout->SetWidget(&child);
  EXPECT_TRUE(layout->Active());
  EXPECT_FALSE(child.Active()) << "a child set later waits for the next SetActive";
  // The layout is already active, yet this call must still reach the child: returning early on an
  // unchanged value would leave it inactive.
  layout->SetActive(true);
  EXPECT_TRUE(child.Active());
  EXPECT_FALSE(layout->Menu().Active());
  layout->SetActive(false);
  EXPECT_FALSE(child.Active());
}

// The child is drawn after the bar: it covers the drop-down where they meet.
TEST(TopMenuLayoutDraw, BarThenChildAtTheLayoutsOrigin) {
  DemoRoot d;
  d.root->SetActive(true);
  d.root->SetPos({1, 1});
  d.root->HandleResize(Coord{30, 3}.ResizeEvent());
  // The layout alone would give the child 3 - 1 = 2 rows. Held to one, it hides only the middle of
  // the drop-down, whose bottom edge stays in view.
  d.child.fixedSize = Coord{30, 1};
  d.child.HandleResize(Coord{30, 1}.ResizeEvent());
  Press(*d.root, KeyEsc);
  MemoryScreen screen(32, 5);
  d.root->Draw(screen);
  EXPECT_EQ(screen.Dump(0, 0, 28, 5), (Lines{
                                          "                            ",
                                          " Widget Example   ╭File──╮  ",
                                          " ###########################",
                                          "                  ╰──────╯  ",
                                          "                            ",
                                      }));
  EXPECT_EQ(d.child.drawnAt, (Coord{1, 2}));
  // The layout's origin is added for drawing only; left in the bar's position, it would shift the
  // bar further at each draw.
  EXPECT_EQ(d.root->Menu().GetPos(), (Coord{0, 0}));

  MemoryScreen hidden(32, 5);
  d.root->SetVisible(false);
  d.root->Draw(hidden);
  EXPECT_EQ(hidden.Dump(), MemoryScreen(32, 5).Dump());
}

TEST(TopMenuLayoutItems, RemoveMenuItemsGivesTheEntryBack) {
  DemoRoot d;
  const MenuItem* file = d.root->Menu().GetItem(0);
  // Ownership passes to the caller with the address unchanged, so file stays valid while removed
  // lives.
  auto removed = d.root->RemoveMenuItems(file);
  EXPECT_EQ(removed.get(), file);
  EXPECT_TRUE(d.root->Menu().Items().empty());
}

}  // namespace
}  // namespace widgets
