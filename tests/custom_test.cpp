/*
 * Exercises a widget whose drawing and key handling are supplied by callables. The drawing
 * callable gets the absolute place and the size, and runs only while the widget is visible and has
 * cells; what it draws is cut to the widget's area and to any clip already set. The key callable
 * is asked only while the widget has the focus, and its result is passed on. Both may be cleared
 * or replaced at any time, even from inside their own call.
 */
#include "widgets/wdgt_custom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawn_widget.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/term/memory_screen.h"

namespace widgets {
namespace {

using testing::Draw;
using testing::Rune;
using Rows = std::vector<std::string>;

TEST(Custom, TheDrawingCallableGetsThePlaceAndTheSize) {
  MemoryScreen screen(8, 3);
  auto custom = NewCustom("clock", StyleDefault);
  EXPECT_EQ(Draw(*custom, screen, {1, 1}, {5, 1}), (Rows(3, "        ")));  // nothing set
  std::vector<std::pair<Coord, Coord>> calls;
  custom->SetDraw([&](TermScreen& s, Coord at, Coord size) {
    calls.emplace_back(at, size);
    helpers::DrawText(at.X, at.Y, "12:30", StyleDefault, s);
  });
  EXPECT_EQ(Draw(*custom, screen, {2, 1}, {5, 2}), (Rows{"        ", "  12:30 ", "        "}));
  Draw(*custom, screen, {2, 1}, {0, 2});  // no cells: not called
  Draw(*custom, screen, {2, 1}, {5, 0});
  custom->SetVisible(false);
  Draw(*custom, screen, {2, 1}, {5, 2});
  // One entry from five draws: the first came before the callable was set, and the last three had
  // no cells or were hidden.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, (Coord{2, 1}));
  EXPECT_EQ(calls[0].second, (Coord{5, 2}));
}

TEST(Custom, DrawingStaysInsideTheAreaAndTheContainersClip) {
  MemoryScreen screen(8, 3);
  auto custom = NewCustom("wide", StyleDefault);
  custom->SetDraw([](TermScreen& s, Coord at, Coord) {
    helpers::Fill(0, 0, 7, 2, U'#', StyleDefault, s);  // the whole grid
    helpers::DrawText(at.X, at.Y, "overflowing", StyleDefault, s);
  });
  // The area is columns 2 to 5 of row 1, so four letters fit and cover the fill there; a '#'
  // anywhere would mean that drawing leaked out.
  EXPECT_EQ(Draw(*custom, screen, {2, 1}, {4, 1}), (Rows{"        ", "  over  ", "        "}));
  screen.ClearCells();
  {
    // Columns 0 to 3 of the container overlap columns 2 to 5 of the widget in 2 and 3 only, which
    // leaves "ov".
    ScopedClip container(screen, CellRect{0, 0, 4, 3});
    custom->Draw(screen);
  }
  EXPECT_EQ(screen.Dump(), (Rows{"        ", "  ov    ", "        "}));
  EXPECT_EQ(screen.CurrentClip(), std::nullopt);  // the container's clip came back, then went
}

TEST(Custom, KeysGoToTheCallableWhileFocused) {
  auto custom = NewCustom("chart", StyleDefault);
  EXPECT_FALSE(custom->Focusable());
  EXPECT_FALSE(custom->Tabbable());
  // One call switches both flags: the widget can take the focus and is also reached by Tab.
  custom->SetFocusable(true);
  EXPECT_TRUE(custom->Focusable());
  EXPECT_TRUE(custom->Tabbable());
  std::string typed;
  custom->SetOnKey([&](KeyEvent& ev) {
    if (ev.ch != U'+' && ev.ch != U'-') return false;
    typed += static_cast<char>(ev.ch);
    return true;
  });
  KeyEvent plus = Rune(U'+'), other = Rune(U'x');
  EXPECT_FALSE(custom->HandleKey(plus));  // not focused
  custom->SetActive(true);
  EXPECT_TRUE(custom->HandleKey(plus));
  EXPECT_FALSE(custom->HandleKey(other));
  EXPECT_EQ(typed, "+");
  // With no callable a key counts as not handled, even while the widget is focused.
  custom->SetOnKey({});
  EXPECT_FALSE(custom->HandleKey(plus));
}

TEST(Custom, ACallableMayReplaceItself) {
  MemoryScreen screen(4, 1);
  auto custom = NewCustom("once", StyleDefault);
  int draws = 0;
  custom->SetDraw([&](TermScreen&, Coord, Coord) {
    ++draws;
    // Replaces the std::function that is running at this moment. The widget has to keep the
    // running one alive until it returns, or its captures would be destroyed during the call.
    custom->SetDraw({});
  });
  custom->SetActive(true);
  int keys = 0;
  custom->SetOnKey([&](KeyEvent&) {
    ++keys;
    custom->SetOnKey({});
    return true;
  });
  KeyEvent key = Rune(U'a');
  EXPECT_TRUE(custom->HandleKey(key));
  EXPECT_FALSE(custom->HandleKey(key));
  Draw(*custom, screen, {0, 0}, {4, 1});
  Draw(*custom, screen, {0, 0}, {4, 1});
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(keys, 1);
}

}  // namespace
}  // namespace widgets
