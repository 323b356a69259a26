#include "widgets/wdgt_scroll_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drawn_widget.h"
#include "tests/test_support.h"
#include "widgets/helpers/format.h"
#include "widgets/term/memory_screen.h"
#include "widgets/wdgt_label.h"
#include "widgets/wdgt_list.h"

namespace widgets {
namespace {

using testing::Draw;
using testing::Key;
using Rows = std::vector<std::string>;

// A list of `n` rows "Row 0", "Row 1", ... that does not scroll itself.
std::unique_ptr<List> Lines(int n) {
  auto list = NewList("lines", StyleDefault);
  for (int i = 0; i < n; ++i) list->Add(helpers::Format("Row %d", i));
  list->SetFocusable(false);
  return list;
}

// The list draws its items from (1, 1): the content is shifted by one each
// way, as the rows below show.
struct BarCase {
  std::string name;
  std::int64_t scrollY;
  Rows screen;  // a 8x4 view onto 20 rows
};

class ScrollBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(ScrollBar, ThumbFollowsTheOffset) {
  const BarCase& c = GetParam();
  auto lines = Lines(20);
  auto view = NewScrollView("view", StyleDefault);
  view->SetWidget(lines.get());
  view->SetContentSize(7, 21);
  view->HandleResize(NewSizeEvent(8, 4));
  view->ScrollTo(0, c.scrollY);
  MemoryScreen screen(8, 4);
  EXPECT_EQ(Draw(*view, screen, {0, 0}, {8, 4}), c.screen);
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, ScrollBar,
    ::testing::Values(
        BarCase{"Top", 0, {"        ", " Row 0 │", " Row 1 │", " Row 2 │"}},
        BarCase{"Middle", 9, {" Row 8 │", " Row 9 │", " Row 10 ", " Row 11│"}},
        BarCase{"End", 17, {" Row 16│", " Row 17│", " Row 18│", " Row 19 "}},
        BarCase{"PastTheEndIsClamped", 1000, {" Row 16│", " Row 17│", " Row 18│", " Row 19 "}}),
    testing::CaseName());

TEST(ScrollView, ThumbIsReversedBlanksAtTopMiddleAndEnd) {
  auto lines = Lines(20);
  auto view = NewScrollView("view", StyleDefault);
  view->SetWidget(lines.get());
  view->SetContentSize(7, 20);
  MemoryScreen screen(8, 4);
  const auto barAt = [&](std::int64_t scrollY) {
    view->HandleResize(NewSizeEvent(8, 4));
    view->ScrollTo(0, scrollY);
    testing::DrawStyled(*view, screen, {0, 0}, {8, 4});
    std::string bar;
    for (std::int64_t row = 0; row < 4; ++row) {
      bar += (screen.At(7, row).style.attrs & AttrReverse) != 0 ? std::string("#")
                                                                : screen.Dump(7, row, 1, 1)[0];
    }
    return bar;
  };
  // A thumb of one cell (4 of 20 rows shown) over a track of four.
  EXPECT_EQ(barAt(0), "#│││");
  EXPECT_EQ(barAt(5), "│#││");
  EXPECT_EQ(barAt(11), "││#│");
  EXPECT_EQ(barAt(16), "│││#");
}

TEST(ScrollView, BothBarsWhenTheContentOverflowsBothWays) {
  auto label = NewLabel("wide", StyleDefault);
  label->SetText("0123456789\nabcdefghij\nABCDEFGHIJ\nklmnopqrst");
  auto view = NewScrollView("view", StyleDefault);
  view->SetWidget(label.get());
  view->SetContentSize(10, 4);
  MemoryScreen screen(6, 4);
  view->HandleResize(NewSizeEvent(6, 4));
  view->ScrollTo(3, 1);
  EXPECT_EQ(view->Offset(), (Coord{3, 1}));
  EXPECT_EQ(view->ViewSize(), (Coord{5, 3}));
  const Rows shown = Draw(*view, screen, {0, 0}, {6, 4});
  // The thumbs are reversed blanks: two of three rows, two of five columns.
  EXPECT_EQ(shown, (Rows{"defgh│", "DEFGH ", "nopqr ", "──  ─ "}));
}

TEST(ScrollView, NoBarWhenTheContentFits) {
  auto label = NewLabel("small", StyleDefault);
  label->SetText("ab\ncd");
  auto view = NewScrollView("view", StyleDefault);
  view->SetWidget(label.get());
  view->SetContentSize(2, 2);
  MemoryScreen screen(5, 3);
  EXPECT_EQ(Draw(*view, screen, {1, 0}, {4, 3}), (Rows{" ab  ", " cd  ", "     "}));
}

TEST(ScrollView, ChildDrawsOnlyInsideTheView) {
  auto label = NewLabel("big", StyleDefault);
  label->SetText("0123456789\n0123456789\n0123456789\n0123456789");
  auto view = NewScrollView("view", StyleDefault);
  view->SetWidget(label.get());
  view->SetContentSize(10, 4);
  MemoryScreen screen(10, 5);
  view->HandleResize(NewSizeEvent(5, 3));
  view->ScrollTo(2, 1);
  const Rows shown = Draw(*view, screen, {2, 1}, {5, 3});
  EXPECT_EQ(shown[0], "          ");
  EXPECT_EQ(shown[1].substr(0, 6), "  2345");
  EXPECT_EQ(shown[4], "          ");
  EXPECT_FALSE(screen.CurrentClip().has_value());  // given back after the draw
  EXPECT_EQ(label->GetPos(), (Coord{-2, -1}));     // where its top left shows
}

struct KeyCase {
  std::string name;
  KeyCode key;
  Coord from;
  Coord to;
};

class ScrollKeys : public ::testing::TestWithParam<KeyCase> {};

// A 10x5 view (a bar each way: 9x4 shown) onto 30x40.
TEST_P(ScrollKeys, KeysTheChildLeavesScroll) {
  const KeyCase& c = GetParam();
  auto lines = Lines(40);
  auto view = NewScrollView("view", StyleDefault);
  view->SetWidget(lines.get());
  view->SetContentSize(30, 40);
  view->HandleResize(NewSizeEvent(10, 5));
  view->SetActive(true);
  view->ScrollTo(c.from.X, c.from.Y);
  KeyEvent ev = Key(c.key);
  EXPECT_EQ(view->HandleKey(ev), c.from != c.to);
  EXPECT_EQ(view->Offset(), c.to);
}

INSTANTIATE_TEST_SUITE_P(Keys, ScrollKeys,
                         ::testing::Values(KeyCase{"Down", KeyDown, {0, 0}, {0, 1}},
                                           KeyCase{"UpAtTheTop", KeyUp, {0, 0}, {0, 0}},
                                           KeyCase{"Right", KeyRight, {0, 0}, {1, 0}},
                                           KeyCase{"LeftAtTheEdge", KeyLeft, {0, 3}, {0, 3}},
                                           KeyCase{"PgDn", KeyPgDn, {0, 0}, {0, 3}},
                                           KeyCase{"PgUp", KeyPgUp, {0, 10}, {0, 7}},
                                           KeyCase{"End", KeyEnd, {2, 0}, {2, 36}},
                                           KeyCase{"Home", KeyHome, {2, 20}, {2, 0}},
                                           KeyCase{"DownAtTheEnd", KeyDown, {0, 36}, {0, 36}}),
                         testing::CaseName());

// A container of its own kind: rows of three cells each, Tab moving the
// focus down them. The view finds the focus only through FocusedChild.
class Stack : public WidgetBase {
 public:
  explicit Stack(int n) {
    InitBase("stack", StyleDefault);
    visible = focusable = true;
    for (int i = 0; i < n; ++i) {
      rows.push_back(NewLabel(helpers::Format("r%d", i), StyleDefault));
      rows.back()->SetText(helpers::Format("Row %d", i));
      rows.back()->SetPos({0, 3 * i});
      rows.back()->SetSize({6, 3});
    }
  }
  void Init(std::string_view, CellStyle) override {}
  void Draw(TermScreen& screen) override {
    for (auto& r : rows) Coord{x, y}.DrawOffset(*r, screen);
  }
  bool HandleKey(KeyEvent& ev) override {
    if (ev.key != KeyTab || focus + 1 >= static_cast<std::int64_t>(rows.size())) return false;
    ++focus;
    return true;
  }
  Widget* FocusedChild() const override { return rows[static_cast<std::size_t>(focus)].get(); }

  std::vector<std::unique_ptr<Label>> rows;
  std::int64_t focus = 0;
};

TEST(ScrollView, KeepsTheFocusedWidgetInView) {
  Stack stack(10);
  auto view = NewScrollView("view", StyleDefault);
  view->SetWidget(&stack);
  view->SetContentSize(6, 30);
  view->SetActive(true);
  MemoryScreen screen(7, 4);
  Draw(*view, screen, {0, 0}, {7, 4});
  EXPECT_EQ(view->Offset().Y, 0);
  for (int i = 1; i < 6; ++i) {
    KeyEvent tab = Key(KeyTab);
    EXPECT_TRUE(view->HandleKey(tab));
  }
  // Row 5 spans rows 15..17: it shows whole at the bottom of the view.
  EXPECT_EQ(view->Offset().Y, 14);
  EXPECT_EQ(Draw(*view, screen, {0, 0}, {7, 4})[1], "Row 5 │");
  // The user's own scrolling stays while the focus does not move; back up
  // to an earlier one, the view moves only as far as it takes.
  view->ScrollTo(0, 0);
  Draw(*view, screen, {0, 0}, {7, 4});
  EXPECT_EQ(view->Offset().Y, 0);
  stack.focus = 2;
  Draw(*view, screen, {0, 0}, {7, 4});
  EXPECT_EQ(view->Offset().Y, 5);
}

TEST(ScrollView, RefusesAChildHeldElsewhereAndForgetsOneDestroyed) {
  auto view = NewScrollView("view", StyleDefault);
  auto other = NewScrollView("other", StyleDefault);
  auto label = NewLabel("label", StyleDefault);
  EXPECT_TRUE(view->SetWidget(label.get()));
  EXPECT_FALSE(other->SetWidget(label.get()));
  EXPECT_FALSE(view->SetWidget(view.get()));
  std::vector<Widget*> children;
  view->ForEachChild([&](Widget& c) { children.push_back(&c); });
  EXPECT_EQ(children, std::vector<Widget*>{label.get()});
  EXPECT_EQ(view->FocusedChild(), label.get());
  label.reset();
  EXPECT_EQ(view->GetWidget(), nullptr);
  MemoryScreen screen(4, 2);
  Draw(*view, screen, {0, 0}, {4, 2});  // draws nothing, and does not crash
}

}  // namespace
}  // namespace widgets
