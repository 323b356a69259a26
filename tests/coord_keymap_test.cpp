/*
 * Pins down how a widget's position is shifted while it draws and how a key map picks a handler.
 * The drawing tests send a probe through DrawOffset, which moves the widget to the container's
 * origin plus its own position, lets it draw and then puts the old position back. The probe's log
 * and the marked cell show the shifted place. The key map tests feed hand-made events to a map and
 * count handler calls, since character events and named keys are looked up in separate tables.
 */
#include <gtest/gtest.h>

#include <vector>

#include "widgets/coord.h"
#include "widgets/keymap.h"
#include "widgets/term/memory_screen.h"
#include "widgets/widget.h"

namespace widgets {
namespace {

// Records the position it had while drawing and marks that cell.
class Probe : public WidgetBase {
 public:
  explicit Probe(Coord pos) { SetPos(pos); }
  void Draw(TermScreen& screen) override {
    drawnAt.push_back(GetPos());
    // x and y are the base class's position, so during DrawOffset they already include the
    // container's origin.
    screen.WriteCell(x, y, U'*', StyleDefault);
  }
  bool HandleKey(KeyEvent&) override { return false; }
  void Init(std::string_view newId, CellStyle newStyle) override { InitBase(newId, newStyle); }

  std::vector<Coord> drawnAt;
};

// A container that draws one child relative to its own origin.
class Holder : public WidgetBase {
 public:
  Holder(Coord pos, Widget& child) : child_(child) { SetPos(pos); }
  // By now an outer DrawOffset has shifted this widget, so GetPos() is the absolute origin to hand
  // on to the child.
  void Draw(TermScreen& screen) override { GetPos().DrawOffset(child_, screen); }
  bool HandleKey(KeyEvent&) override { return false; }
  void Init(std::string_view newId, CellStyle newStyle) override { InitBase(newId, newStyle); }

 private:
  Widget& child_;
};

TEST(DrawOffsetTest, ChildDrawsAtContainerOriginPlusItsPosition) {
  MemoryScreen screen(10, 10);
  Probe child({1, 1});
  Coord{2, 3}.DrawOffset(child, screen);
  ASSERT_EQ(child.drawnAt.size(), 1u);
  EXPECT_EQ(child.drawnAt[0], (Coord{3, 4}));
  EXPECT_EQ(screen.At(3, 4).ch, U'*');
  EXPECT_EQ(child.GetPos(), (Coord{1, 1}));
}

TEST(DrawOffsetTest, NestedContainersAddUp) {
  MemoryScreen screen(10, 10);
  Probe child({0, 5});
  Holder layout({0, 1}, child);
  Holder root({0, 0}, layout);
  // The layout draws at (0, 0) + (0, 1) and the child at (0, 1) + (0, 5) = (0, 6).
  Coord{0, 0}.DrawOffset(root, screen);
  ASSERT_EQ(child.drawnAt.size(), 1u);
  EXPECT_EQ(child.drawnAt[0], (Coord{0, 6}));
  EXPECT_EQ(screen.At(0, 6).ch, U'*');
  EXPECT_EQ(child.GetPos(), (Coord{0, 5}));
  EXPECT_EQ(layout.GetPos(), (Coord{0, 1}));
}

TEST(DrawOffsetTest, PositionSetDuringDrawIsUndone) {
  class Mover : public Probe {
   public:
    using Probe::Probe;
    void Draw(TermScreen& screen) override {
      Probe::Draw(screen);
      // The old position comes back as a saved value: taking the origin off again would turn (7,
      // 7) into (4, 4), not (1, 2).
      SetPos({7, 7});
    }
  };
  MemoryScreen screen(10, 10);
  Mover child({1, 2});
  Coord{3, 3}.DrawOffset(child, screen);
  EXPECT_EQ(child.GetPos(), (Coord{1, 2}));
}

TEST(CoordTest, AddAndResizeEvent) {
  EXPECT_EQ((Coord{2, -3}.Add({5, 7})), (Coord{7, 4}));
  const SizeEvent ev = Coord{80, 20}.ResizeEvent();
  EXPECT_EQ(ev.width, 80);
  EXPECT_EQ(ev.height, 20);
  EXPECT_NE(ev.time, TimePoint{});
}

KeyEvent Rune(char32_t ch) { return NewKeyEvent(KeyRune, ch, ModNone); }
KeyEvent Named(KeyCode key) { return NewKeyEvent(key, 0, ModNone); }

TEST(KeyMapTest, RuneHandlerOnlyAnswersItsCharacter) {
  int calls = 0;
  KeyMap m = NewKeyMap({});
  m.AddRune(U'j', [&](KeyEvent& ev) {
    // The handler would return false for 'x' anyway, so the counter is what shows that the map did
    // not call it.
    ++calls;
    return ev.ch == U'j';
  });
  KeyEvent j = Rune(U'j');
  KeyEvent x = Rune(U'x');
  KeyEvent up = Named(KeyUp);
  EXPECT_TRUE(m.Handle(j));
  EXPECT_FALSE(m.Handle(x));
  EXPECT_FALSE(m.Handle(up));
  EXPECT_EQ(calls, 1);
}

TEST(KeyMapTest, CharacterKeysNeverReachTheKeysTable) {
  int calls = 0;
  KeyMap m = NewKeyMap({{KeyRune, [&](KeyEvent&) { return ++calls, true; }}});
  KeyEvent a = Rune(U'a');
  // Even with a character of 0 the key code is KeyRune, so the event still counts as a character.
  KeyEvent zero = Rune(0);
  EXPECT_FALSE(m.Handle(a));
  EXPECT_FALSE(m.Handle(zero));
  EXPECT_EQ(calls, 0);
}

TEST(KeyMapTest, NamedKeysNeverReachTheRunesTable) {
  // Up is 257; a rune handler under the same number must not answer it.
  int calls = 0;
  KeyMap m = NewKeyMap({});
  m.AddRune(static_cast<char32_t>(KeyUp), [&](KeyEvent&) { return ++calls, true; });
  m.AddRune(U'\r', [&](KeyEvent&) { return ++calls, true; });
  KeyEvent up = Named(KeyUp);
  // The event carries '\r', the very character registered above, but its key code is KeyEnter and
  // that decides the table.
  KeyEvent enter = NewKeyEvent(KeyEnter, U'\r', ModNone);
  EXPECT_FALSE(m.Handle(up));
  EXPECT_FALSE(m.Handle(enter));
  EXPECT_EQ(calls, 0);
}

TEST(KeyMapTest, HandlerResultIsPassedOnAndGetsTheEvent) {
  KeyEvent* seen = nullptr;
  // Stores the address, then returns false; the address shows that the handler gets the caller's
  // own event and not a copy.
  KeyMap m = NewKeyMap({{KeyEnter, [&](KeyEvent& ev) { return seen = &ev, false; }},
                        {KeyTab, [](KeyEvent&) { return true; }}});
  KeyEvent enter = Named(KeyEnter);
  KeyEvent tab = Named(KeyTab);
  EXPECT_FALSE(m.Handle(enter));
  EXPECT_EQ(seen, &enter);
  EXPECT_TRUE(m.Handle(tab));
}

TEST(KeyMapTest, RegisteringAgainReplaces) {
  KeyMap m = NewKeyMap({});
  m.AddRune(U'q', [](KeyEvent&) { return false; });
  m.AddRune(U'q', [](KeyEvent&) { return true; });
  KeyEvent q = Rune(U'q');
  EXPECT_TRUE(m.Handle(q));
  EXPECT_EQ(m.Runes.size(), 1u);
}

TEST(KeyMapTest, EmptyHandlerCountsAsNone) {
  // Calling an empty std::function throws std::bad_function_call, so the map has to treat it as no
  // handler.
  KeyMap m = NewKeyMap({{KeyEsc, KeyHandler{}}});
  m.AddRune(U'a', KeyHandler{});
  KeyEvent esc = Named(KeyEsc);
  KeyEvent a = Rune(U'a');
  EXPECT_FALSE(m.Handle(esc));
  EXPECT_FALSE(m.Handle(a));
}

}  // namespace
}  // namespace widgets
