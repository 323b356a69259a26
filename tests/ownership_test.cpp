// Who holds whom: the containers refuse a second holder and loops, and the
// link between a container and its child ends with whichever goes first.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/fake_widget.h"
#include "widgets/term/memory_screen.h"
#include "widgets/wdgt_linear_layout.h"
#include "widgets/wdgt_top_menu_layout.h"

namespace widgets {
namespace {

using testing::FakeWidget;

// A column holding a row holding a top menu layout over `leaf`.
struct Tree {
  FakeWidget leaf{"leaf"};
  std::unique_ptr<LinearLayout> column = NewLinearLayout("column", StyleDefault);
  std::unique_ptr<LinearLayout> row = NewLinearLayout("row", StyleDefault);
  std::unique_ptr<TopMenuLayout> top = NewTopMenuLayout("top", StyleDefault);
  std::unique_ptr<LinearLayout> spare = NewLinearLayout("spare", StyleDefault);
  std::unique_ptr<TopMenuLayout> spareTop = NewTopMenuLayout("spareTop", StyleDefault);

  Tree() {
    top->SetWidget(&leaf);
    row->Add(top.get());
    column->Add(row.get());
  }
  std::vector<const Widget*> Children(const LinearLayout& l) const {
    return {l.Widgets().begin(), l.Widgets().end()};
  }
};

TEST(Ownership, RefusedAdditionsChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(Tree&)> act;
  };
  const std::vector<Case> cases = {
      {"a layout into itself", [](Tree& t) { t.column->Add(t.column.get()); }},
      {"inserted into itself", [](Tree& t) { t.row->Insert(t.row.get(), 0); }},
      {"into its own child", [](Tree& t) { t.row->Add(t.column.get()); }},
      {"into a top menu layout it holds", [](Tree& t) { t.top->SetWidget(t.column.get()); }},
      {"a top menu layout over itself", [](Tree& t) { t.top->SetWidget(t.top.get()); }},
      {"a child held by another layout", [](Tree& t) { t.spare->Add(t.top.get()); }},
      {"inserted while held elsewhere", [](Tree& t) { t.spare->Insert(t.row.get(), 0); }},
      {"a top menu layout's child elsewhere", [](Tree& t) { t.spare->Add(&t.leaf); }},
      {"a layout's child under a top menu", [](Tree& t) { t.spareTop->SetWidget(t.row.get()); }},
  };
  for (const Case& c : cases) {
    Tree t;
    c.act(t);
    EXPECT_EQ(t.Children(*t.column), (std::vector<const Widget*>{t.row.get()})) << c.name;
    EXPECT_EQ(t.Children(*t.row), (std::vector<const Widget*>{t.top.get()})) << c.name;
    EXPECT_TRUE(t.spare->Widgets().empty()) << c.name;
    EXPECT_EQ(t.top->GetWidget(), &t.leaf) << c.name;
    EXPECT_EQ(t.spareTop->GetWidget(), nullptr) << c.name;
    EXPECT_EQ(t.column->Container(), nullptr) << c.name;
    EXPECT_EQ(t.row->Container(), t.column.get()) << c.name;
    EXPECT_EQ(t.leaf.Container(), t.top.get()) << c.name;
    // The tree is still a tree: a resize and a frame end.
    t.column->HandleResize(Coord{20, 10}.ResizeEvent());
    MemoryScreen screen(20, 10);
    t.column->Draw(screen);
  }
}

TEST(Ownership, AWidgetMovesOnceItsContainerLetsItGo) {
  Tree t;
  t.row->Add(t.top.get());  // a re-add to its own layout is a move, not a second holder
  EXPECT_EQ(t.row->Widgets().size(), 1U);

  t.row->Delete(t.top.get());
  EXPECT_EQ(t.top->Container(), nullptr);
  t.spare->Add(t.top.get());
  EXPECT_EQ(t.top->Container(), t.spare.get());

  t.top->SetWidget(nullptr);
  EXPECT_EQ(t.leaf.Container(), nullptr);
  t.spareTop->SetWidget(&t.leaf);
  EXPECT_EQ(t.leaf.Container(), t.spareTop.get());

  t.spare->DeleteIndex(0);
  t.spareTop->SetWidget(t.top.get());  // replacing a child lets the old one go
  EXPECT_EQ(t.leaf.Container(), nullptr);
  EXPECT_EQ(t.top->Container(), t.spareTop.get());
}

// Whichever is destroyed first ends the link; the sanitizer build checks that
// nothing is touched afterwards.
TEST(Ownership, TheLinkEndsWithWhicheverGoesFirst) {
  {  // Children destroyed first leave their containers.
    Tree t;
    auto kid = std::make_unique<FakeWidget>("kid");
    t.column->Add(kid.get());
    kid.reset();
    EXPECT_EQ(t.column->Widgets().size(), 1U);
    t.row.reset();
    EXPECT_TRUE(t.column->Widgets().empty());
    EXPECT_EQ(t.top->Container(), nullptr);
    auto leaf = std::make_unique<FakeWidget>("leaf2");
    t.top->SetWidget(leaf.get());
    leaf.reset();
    EXPECT_EQ(t.top->GetWidget(), nullptr);
  }
  {  // Containers destroyed first let their children go, to be held again.
    Tree t;
    t.column.reset();
    EXPECT_EQ(t.row->Container(), nullptr);
    t.top.reset();
    EXPECT_EQ(t.leaf.Container(), nullptr);
    t.spare->Add(&t.leaf);
    EXPECT_EQ(t.leaf.Container(), t.spare.get());
  }
}

}  // namespace
}  // namespace widgets
