/*
 * Checks a tab row that shows one page at a time: what it draws, which keys it takes itself or
 * hands to the page, and where the focus goes. The Pages fixture puts three tabs over fake pages
 * that record where they were drawn and which keys they saw; the tests drive the tabs and read
 * those records back. The pages belong to the test, not to the tabs, so the last test can destroy
 * them while they are still listed.
 */
#include "widgets/wdgt_tabs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drawn_widget.h"
#include "fake_widget.h"
#include "tests/test_support.h"
#include "widgets/term/memory_screen.h"
#include "widgets/wdgt_label.h"

namespace widgets {
namespace {

using testing::Draw;
using testing::FakeWidget;
using testing::Key;
using Rows = std::vector<std::string>;

KeyEvent CtrlKey(KeyCode code) { return NewKeyEvent(code, 0, ModCtrl); }

// A page that can take the focus.
struct Page : FakeWidget {
  Page(std::string_view name, char32_t mark) : FakeWidget(name, true, mark) { focusable = true; }
};

// The pages are declared before tabs and so outlive it: members are destroyed in reverse order,
// and tabs is given plain pointers to them.
struct Pages {
  Page one{"one", U'1'};
  Page two{"two", U'2'};
  Page three{"three", U'3'};
  std::unique_ptr<Tabs> tabs = NewTabs("tabs", StyleDefault);
  std::vector<std::int64_t> changes;

  Pages() {
    tabs->AddTab("One", &one);
    tabs->AddTab("Two", &two);
    tabs->AddTab("Three", &three);
    // Set after the tabs are added, so changes records only later switches. The callback keeps
    // this, so a Pages object must not move.
    tabs->SetOnChange([this](std::int64_t i) { changes.push_back(i); });
    tabs->HandleResize(NewSizeEvent(20, 3));
    tabs->SetActive(true);
  }
  bool Press(KeyEvent ev) { return tabs->HandleKey(ev); }
};

TEST(Tabs, RowOfLabelsOverTheCurrentPageOnly) {
  Pages p;
  MemoryScreen screen(20, 3);
  EXPECT_EQ(testing::DrawStyled(*p.tabs, screen, {0, 0}, {20, 3})[0], "{br} One {}│ Two │ Three  ");
  EXPECT_TRUE(p.one.drawnAt.has_value());
  // The row takes the first of the three lines, so the page gets 20x2 from (0, 1).
  EXPECT_EQ(*p.one.drawnAt, (Coord{0, 1}));
  EXPECT_EQ(p.one.GetW(), 20);
  EXPECT_EQ(p.one.GetH(), 2);
  EXPECT_FALSE(p.two.drawnAt.has_value());
  p.tabs->SetCurrent(2);
  // Clears the record of the first draw, which the check below would otherwise see.
  p.one.drawnAt.reset();
  EXPECT_EQ(Draw(*p.tabs, screen, {0, 0}, {20, 3})[0], " One │ Two │ Three  ");
  EXPECT_FALSE(p.one.drawnAt.has_value());
  EXPECT_TRUE(p.three.drawnAt.has_value());
}

TEST(Tabs, ANarrowRowStartsWhereTheCurrentTabStillShows) {
  Pages p;
  p.tabs->SetCurrent(2);
  MemoryScreen screen(13, 2);
  // Two labels and the line between them take 5 + 1 + 7 = 13 columns, an exact fit; with 12 the
  // row has to start at the current tab.
  EXPECT_EQ(Draw(*p.tabs, screen, {0, 0}, {13, 2})[0], " Two │ Three ");
  EXPECT_EQ(Draw(*p.tabs, screen, {0, 0}, {12, 2})[0], " Three       ");
}

TEST(Tabs, KeysSwitchPagesAndTabEntersThePage) {
  Pages p;
  KeyEvent right = Key(KeyRight), left = Key(KeyLeft), tab = Key(KeyTab);
  EXPECT_TRUE(p.Press(right));
  EXPECT_TRUE(p.Press(right));
  EXPECT_FALSE(p.Press(right));  // no tab after the last
  EXPECT_TRUE(p.Press(left));
  // The refused press adds no entry.
  EXPECT_EQ(p.changes, (std::vector<std::int64_t>{1, 2, 1}));
  EXPECT_TRUE(p.Press(tab));
  EXPECT_FALSE(p.tabs->RowFocused());
  EXPECT_TRUE(p.two.Active());
  EXPECT_EQ(p.tabs->FocusedChild(), &p.two);
  // In the page the arrows are the page's; Ctrl-PgDn still switches.
  EXPECT_FALSE(p.Press(left));
  EXPECT_EQ(p.two.keysSeen.back(), KeyLeft);
  EXPECT_TRUE(p.Press(CtrlKey(KeyPgDn)));
  EXPECT_EQ(p.tabs->Current(), 2);
  EXPECT_TRUE(p.three.Active());
  EXPECT_FALSE(p.two.Active());
  EXPECT_TRUE(p.Press(CtrlKey(KeyPgUp)));
  EXPECT_EQ(p.tabs->Current(), 1);
  // Shift-Tab the page leaves goes back to the row; a Tab it leaves goes on.
  KeyEvent back = Key(KeyBacktab);
  EXPECT_TRUE(p.Press(back));
  EXPECT_TRUE(p.tabs->RowFocused());
  EXPECT_FALSE(p.two.Active());
  EXPECT_TRUE(p.Press(tab));
  // The page leaves this Tab, so the false lets the container move on, while the focus inside
  // returns to the row.
  EXPECT_FALSE(p.Press(tab));
  EXPECT_TRUE(p.tabs->RowFocused());
}

TEST(Tabs, CtrlPageKeysSwitchBeforeThePageSeesThem) {
  Pages p;
  p.tabs->FocusChild(p.three);
  EXPECT_EQ(p.tabs->Current(), 2);
  EXPECT_TRUE(p.three.Active());
  // Page three would take PgUp if it were offered; its empty keysSeen shows that the tabs acted
  // first.
  p.three.consumes = {KeyPgUp};
  EXPECT_TRUE(p.Press(CtrlKey(KeyPgUp)));
  EXPECT_EQ(p.tabs->Current(), 1);
  EXPECT_TRUE(p.three.keysSeen.empty());
  EXPECT_FALSE(p.tabs->RowFocused());
}

TEST(Tabs, WalksReachTheCurrentPageOnly) {
  Pages p;
  std::vector<Widget*> seen;
  p.tabs->ForEachChild([&](Widget& w) { seen.push_back(&w); });
  EXPECT_EQ(seen, std::vector<Widget*>{&p.one});
  EXPECT_EQ(p.tabs->FocusedChild(), nullptr);  // the row has the focus
  Label stranger;
  EXPECT_FALSE(p.tabs->FocusChild(stranger));
}

TEST(Tabs, RefusesPagesHeldElsewhereAndForgetsDestroyedOnes) {
  auto tabs = NewTabs("tabs", StyleDefault);
  auto other = NewTabs("other", StyleDefault);
  auto a = std::make_unique<FakeWidget>("a");
  auto b = std::make_unique<FakeWidget>("b");
  EXPECT_TRUE(tabs->AddTab("A", a.get()));
  EXPECT_FALSE(other->AddTab("A", a.get()));
  EXPECT_FALSE(tabs->AddTab("Null", nullptr));
  EXPECT_FALSE(tabs->AddTab("Self", tabs.get()));
  EXPECT_TRUE(tabs->AddTab("B", b.get()));
  tabs->SetCurrent(1);
  // Destroying the current page drops its tab: the count falls from 2 to 1 and the index from 1 to
  // 0, so it stays in range.
  b.reset();
  EXPECT_EQ(tabs->TabCount(), 1);
  EXPECT_EQ(tabs->Current(), 0);
  EXPECT_EQ(tabs->CurrentPage(), a.get());
  a.reset();
  EXPECT_EQ(tabs->CurrentPage(), nullptr);
  // With no page left, drawing must still work and keys are refused.
  tabs->SetActive(true);
  MemoryScreen screen(10, 3);
  Draw(*tabs, screen, {0, 0}, {10, 3});
  KeyEvent right = Key(KeyRight);
  EXPECT_FALSE(tabs->HandleKey(right));
}

}  // namespace
}  // namespace widgets
