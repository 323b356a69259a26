// LinearLayout::Focus: moving the focus to a widget anywhere in a tree.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/fake_widget.h"
#include "widgets/wdgt_linear_layout.h"
#include "widgets/wdgt_top_menu_layout.h"

namespace widgets {
namespace {

using testing::FakeWidget;
using testing::Press;
using testing::TraceLog;

// column [A, row [B, C], top menu layout over inner [D, E], F], the focus on A.
struct Tree {
  // The layouts hold plain pointers to these leaves. Members are destroyed in reverse order, so
  // the layouts go first. The stranger is never added to any of them.
  FakeWidget a{"A"}, b{"B"}, c{"C"}, d{"D"}, e{"E"}, f{"F"}, stranger{"X"};
  std::unique_ptr<LinearLayout> column = NewLinearLayout("column", StyleDefault);
  std::unique_ptr<LinearLayout> row = NewLinearLayout("row", StyleDefault);
  std::unique_ptr<LinearLayout> inner = NewLinearLayout("inner", StyleDefault);
  std::unique_ptr<TopMenuLayout> top = NewTopMenuLayout("top", StyleDefault);
  TraceLog trace;

  Tree() {
    row->Add(&b);
    row->Add(&c);
    inner->Add(&d);
    inner->Add(&e);
    top->SetWidget(inner.get());
    for (Widget* w : std::vector<Widget*>{&a, row.get(), top.get(), &f}) column->Add(w);
    // The focus is set before the loggers, so the trace starts out empty.
    column->SetActive(true);
    column->SetLogger(trace.Func());
    row->SetLogger(trace.Func());
  }
  // The ids of the leaves that have the focus.
  std::vector<std::string> Focused() const {
    std::vector<std::string> ids;
    for (const FakeWidget* w : {&a, &b, &c, &d, &e, &f})
      if (w->Active()) ids.push_back(w->Id());
    return ids;
  }
  // From the outside in. The top menu layout has no entry here, although a path to D or E passes
  // through it.
  std::vector<std::int64_t> Cursors() const {
    return {column->Cursor(), row->Cursor(), inner->Cursor()};
  }
};

using Ids = std::vector<std::string>;
using Cursors = std::vector<std::int64_t>;

TEST(LinearLayoutFocus, MovesEachCursorOnThePathAndLightsOneLeaf) {
  struct Case {
    const char* name;
    // A function and not a pointer, because each case builds a Tree of its own and the target has
    // to be looked up in that one.
    const Widget* (*target)(const Tree&);
    Cursors cursors;
    Ids focused;
  };
  // The cursors of layouts off the path stay at 0. Focusing the row itself lights the child at its
  // cursor, B.
  const Case cases[] = {
      {"a child", [](const Tree& t) -> const Widget* { return &t.f; }, {3, 0, 0}, {"F"}},
      {"in a nested row", [](const Tree& t) -> const Widget* { return &t.c; }, {1, 1, 0}, {"C"}},
      {"below a top menu layout",
       [](const Tree& t) -> const Widget* { return &t.e; },
       {2, 0, 1},
       {"E"}},
      {"a nested layout itself",
       [](const Tree& t) -> const Widget* { return t.row.get(); },
       {1, 0, 0},
       {"B"}},
  };
  for (const Case& c : cases) {
    Tree t;
    EXPECT_TRUE(t.column->Focus(c.target(t))) << c.name;
    EXPECT_EQ(t.Cursors(), c.cursors) << c.name;
    EXPECT_EQ(t.Focused(), c.focused) << c.name;
  }
}

TEST(LinearLayoutFocus, WritesTheTraceLinesTabWrites) {
  Tree t;
  t.column->Focus(&t.c);
  // One line from each layout on the path, the outer one first. B, at the row's old cursor, isn't
  // lit on the way to C.
  EXPECT_EQ(t.trace.lines, (std::vector<std::string>{
                               "LL: Setting Active: row",
                               "LL: Setting Active: C",
                           }));
}

TEST(LinearLayoutFocus, TabGoesOnFromTheNewFocus) {
  Tree t;
  ASSERT_TRUE(t.column->Focus(&t.b));
  Press(*t.column, KeyTab);
  EXPECT_EQ(t.Focused(), Ids{"C"});
  // C is the row's last child, so the row passes this Tab up and the column moves on through the
  // top menu layout to D.
  Press(*t.column, KeyTab);
  EXPECT_EQ(t.Focused(), Ids{"D"});
}

TEST(LinearLayoutFocus, AWidgetOutsideTheTreeChangesNothing) {
  Tree t;
  ASSERT_TRUE(t.column->Focus(&t.c));
  // Drops the lines of the first Focus, so the final check sees just the refused calls.
  t.trace.lines.clear();
  for (const Widget* w :
       {static_cast<const Widget*>(&t.stranger), static_cast<const Widget*>(nullptr),
        static_cast<const Widget*>(t.column.get())}) {
    // The column isn't a target within itself, so it is refused like the stranger and null.
    EXPECT_FALSE(t.column->Focus(w));
    EXPECT_EQ(t.Cursors(), (Cursors{1, 1, 0}));
    EXPECT_EQ(t.Focused(), Ids{"C"});
  }
  EXPECT_TRUE(t.trace.lines.empty());
}

TEST(LinearLayoutFocus, TheMenuBarGivesTheKeyboardBackToTheFocusedWidget) {
  Tree t;
  // Esc travels down to the focused child, so the focus has to be below the top menu layout for
  // the bar to get it.
  t.column->Focus(&t.d);
  Press(*t.column, KeyEsc);  // the bar takes the keyboard
  ASSERT_TRUE(t.top->Menu().Active());
  EXPECT_TRUE(t.column->Focus(&t.e));
  EXPECT_FALSE(t.top->Menu().Active());
  Press(*t.column, KeyDown);
  // E sees just this key: the Esc came before it had the focus, and the bar no longer takes Down.
  EXPECT_EQ(t.e.keysSeen, std::vector<KeyCode>{KeyDown});
}

TEST(LinearLayoutFocus, AnInactiveLayoutMovesItsCursorsAndFocusesAtSetActive) {
  Tree t;
  t.column->SetActive(false);
  EXPECT_TRUE(t.column->Focus(&t.c));
  // The cursors have moved to C, but no leaf is lit while the column is inactive.
  EXPECT_EQ(t.Focused(), Ids{});
  // Activation follows the cursors down, so the focus lands on C and not on A, which had it
  // before.
  t.column->SetActive(true);
  EXPECT_EQ(t.Focused(), Ids{"C"});
}

}  // namespace
}  // namespace widgets
