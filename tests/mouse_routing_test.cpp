#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "widgets/app.h"
#include "widgets/term/memory_screen.h"
#include "widgets/tree.h"
#include "widgets/widget.h"

namespace widgets {
namespace {

MouseEvent Mouse(std::int64_t x, std::int64_t y, MouseAction action,
                 MouseButton button = MouseButton::Left) {
  return MouseEvent{{}, x, y, button, action, ModNone};
}

// A leaf that records what reaches it, in its own cells, and takes it when
// told to.
class Probe : public WidgetBase {
 public:
  Probe(std::string_view newId, Coord pos, Coord size, bool takes = true) : takes_(takes) {
    Init(newId, StyleDefault);
    SetPos(pos);
    SetSize(size);
  }
  void Init(std::string_view newId, CellStyle newStyle) override {
    InitBase(newId, newStyle);
    visible = focusable = tabbable = true;
  }
  void Draw(TermScreen&) override { ++draws; }
  bool HandleKey(KeyEvent&) override { return false; }
  bool HandleMouse(MouseEvent& ev) override {
    seen.push_back(ev);
    return takes_;
  }
  std::vector<MouseEvent> seen;
  int draws = 0;

 private:
  bool takes_;
};

// A user's own container: children at their own places, drawn in the order
// added, the focus on one of them; optionally with a pop-up open that takes
// every event (as a modal box does).
class Stack : public WidgetBase {
 public:
  Stack() {
    Init("stack", StyleDefault);
    SetSize({20, 10});
  }
  void Init(std::string_view newId, CellStyle newStyle) override {
    InitBase(newId, newStyle);
    visible = true;
  }
  void Draw(TermScreen& screen) override {
    for (Widget* c : children) Coord{x, y}.DrawOffset(*c, screen);
  }
  bool HandleKey(KeyEvent&) override { return false; }
  void ForEachChild(const std::function<void(Widget&)>& visit) override {
    for (Widget* c : children) visit(*c);
  }
  Widget* FocusedChild() const override { return focused; }
  bool FocusChild(Widget& child) override {
    if (focused != nullptr) focused->SetActive(false);
    focused = &child;
    child.SetActive(active);
    return true;
  }
  std::uint64_t PopupOrder() const override { return popup; }
  bool HandleMouse(MouseEvent& ev) override {
    if (popup != 0) modalSeen.push_back(ev);
    return popup != 0;
  }
  void Add(Widget& child) {
    Adopt(child);
    children.push_back(&child);
  }
  std::vector<Widget*> children;
  Widget* focused = nullptr;
  std::uint64_t popup = 0;
  std::vector<MouseEvent> modalSeen;
};

const Coord kGrid{20, 10};

TEST(MouseRouting, TopmostWidgetGetsTheClickRelativeToItself) {
  Stack root;
  Probe below("below", {2, 1}, {10, 5});
  Probe above("above", {5, 3}, {4, 2});  // drawn later, over `below`
  root.Add(below);
  root.Add(above);
  MouseRouter mouse;
  EXPECT_TRUE(mouse.Deliver(root, Mouse(6, 4, MouseAction::Press), kGrid));
  ASSERT_EQ(above.seen.size(), 1U);
  EXPECT_EQ(above.seen[0].x, 1);
  EXPECT_EQ(above.seen[0].y, 1);
  EXPECT_TRUE(below.seen.empty());
  mouse.Deliver(root, Mouse(3, 1, MouseAction::Release), kGrid);  // held: still `above`
  EXPECT_EQ(above.seen.size(), 2U);
  mouse.Deliver(root, Mouse(3, 1, MouseAction::Press), kGrid);
  ASSERT_EQ(below.seen.size(), 1U);
  EXPECT_EQ(below.seen[0].x, 1);
  EXPECT_EQ(below.seen[0].y, 0);
}

// One that does not take the event lets the one beneath it, its container, have it.
TEST(MouseRouting, EventNotTakenGoesUpToTheContainers) {
  Stack root;
  Stack inner;
  inner.SetPos({1, 1});
  inner.SetSize({10, 5});
  Probe outer("outer", {0, 0}, {20, 10});
  Probe passive("passive", {1, 1}, {3, 3}, false);
  root.Add(outer);
  root.Add(inner);
  inner.Add(passive);
  MouseRouter mouse;
  EXPECT_FALSE(mouse.Deliver(root, Mouse(2, 2, MouseAction::Press), kGrid));
  EXPECT_EQ(passive.seen.size(), 1U);
  EXPECT_TRUE(outer.seen.empty());  // a sibling beneath is not under the topmost
}

TEST(MouseRouting, OutsideTheGridOrHiddenWidgetsGetNothing) {
  Stack root;
  Probe hidden("hidden", {0, 0}, {20, 10});
  hidden.SetVisible(false);
  root.Add(hidden);
  MouseRouter mouse;
  for (const MouseEvent& ev : {Mouse(-1, 0, MouseAction::Press), Mouse(20, 0, MouseAction::Press),
                               Mouse(0, 10, MouseAction::Press), Mouse(3, 3, MouseAction::Press)}) {
    EXPECT_FALSE(mouse.Deliver(root, ev, kGrid));
  }
  EXPECT_TRUE(hidden.seen.empty());
}

TEST(MouseRouting, PressGivesTheFocusTheWheelDoesNot) {
  Stack root;
  root.SetActive(true);
  Probe a("a", {0, 0}, {5, 5});
  Probe b("b", {10, 0}, {5, 5});
  root.Add(a);
  root.Add(b);
  root.FocusChild(a);
  MouseRouter mouse;
  mouse.Deliver(root, Mouse(11, 1, MouseAction::Press, MouseButton::WheelDown), kGrid);
  EXPECT_TRUE(a.Active());
  mouse.Deliver(root, Mouse(11, 1, MouseAction::Press), kGrid);
  EXPECT_TRUE(b.Active());
  EXPECT_FALSE(a.Active());
}

TEST(MouseRouting, DragStaysWithThePressedWidgetUntilTheRelease) {
  Stack root;
  Probe a("a", {0, 0}, {5, 5});
  Probe b("b", {10, 0}, {5, 5});
  root.Add(a);
  root.Add(b);
  MouseRouter mouse;
  mouse.Deliver(root, Mouse(1, 1, MouseAction::Press), kGrid);
  mouse.Deliver(root, Mouse(12, 2, MouseAction::Drag), kGrid);
  mouse.Deliver(root, Mouse(13, 2, MouseAction::Release), kGrid);
  ASSERT_EQ(a.seen.size(), 3U);
  EXPECT_EQ(a.seen[1].x, 12);  // relative to `a`, outside its box
  EXPECT_EQ(a.seen[2].action, MouseAction::Release);
  EXPECT_TRUE(b.seen.empty());
  mouse.Deliver(root, Mouse(12, 2, MouseAction::Drag), kGrid);  // released: hit-tested again
  EXPECT_EQ(b.seen.size(), 1U);
}

// A widget taken out of the tree after the press gets neither the drags nor the release.
TEST(MouseRouting, HeldWidgetThatLeftTheTreeGetsNothing) {
  Stack root;
  auto gone = std::make_unique<Probe>("gone", Coord{0, 0}, Coord{5, 5});
  root.Add(*gone);
  MouseRouter mouse;
  mouse.Deliver(root, Mouse(1, 1, MouseAction::Press), kGrid);
  root.children.clear();
  gone.reset();
  EXPECT_FALSE(mouse.Deliver(root, Mouse(1, 1, MouseAction::Release), kGrid));
}

// An open modal pop-up takes every event, inside its box or not; the tree under it gets none.
TEST(MouseRouting, ModalPopupTakesEveryEvent) {
  Stack root;
  Stack dialog;
  dialog.SetPos({2, 2});
  dialog.SetSize({6, 3});
  Probe list("list", {0, 0}, {20, 10});
  root.Add(list);
  root.Add(dialog);
  dialog.popup = NextPopupOrder();
  MouseRouter mouse;
  EXPECT_TRUE(mouse.Deliver(root, Mouse(15, 8, MouseAction::Press), kGrid));
  ASSERT_EQ(dialog.modalSeen.size(), 1U);
  EXPECT_EQ(dialog.modalSeen[0].x, 13);
  EXPECT_TRUE(list.seen.empty());
  dialog.popup = 0;
  mouse.Deliver(root, Mouse(15, 8, MouseAction::Press), kGrid);
  EXPECT_EQ(list.seen.size(), 1U);
}

// Of two pop-ups, the one opened last is offered the event first.
TEST(MouseRouting, PopupOpenedLastComesFirst) {
  Stack root;
  Stack first;
  Stack second;
  root.Add(second);
  root.Add(first);  // drawn later, but opened first
  first.popup = NextPopupOrder();
  second.popup = NextPopupOrder();
  MouseRouter mouse;
  mouse.Deliver(root, Mouse(1, 1, MouseAction::Press), kGrid);
  EXPECT_EQ(second.modalSeen.size(), 1U);
  EXPECT_TRUE(first.modalSeen.empty());
}

// A burst of reports costs one frame, as keys do.
TEST(MouseRouting, AppForwardsTheModeAndRoutesEachEvent) {
  auto surface = std::make_unique<MemoryScreen>(20, 10);
  MemoryScreen& screen = *surface;
  App app(std::move(surface));
  EXPECT_FALSE(screen.Mouse());
  app.EnableMouse(true, MouseMotion::All);
  EXPECT_EQ(screen.Mouse(), MouseMotion::All);
  Stack root;
  Probe a("a", {3, 3}, {5, 5});
  root.Add(a);
  app.SetRoot(root);
  app.Step();
  const int drawsBefore = a.draws;
  screen.PostEvent(Mouse(4, 4, MouseAction::Press));
  screen.PostEvent(Mouse(5, 4, MouseAction::Drag));
  screen.PostEvent(Mouse(5, 4, MouseAction::Release));
  app.Step();
  ASSERT_EQ(a.seen.size(), 3U);
  EXPECT_EQ(a.seen[2].x, 2);
  EXPECT_TRUE(a.Active());
  EXPECT_EQ(a.draws, drawsBefore + 1);
  app.EnableMouse(false);
  EXPECT_FALSE(screen.Mouse());
}

}  // namespace
}  // namespace widgets
