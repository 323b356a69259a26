// Random keys and sizes through the new widgets (a fixed seed, so that a
// failure repeats): whatever they get, they keep their state in range and
// draw nothing outside their area.
#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "widgets/term/memory_screen.h"
#include "widgets/wdgt_checkbox.h"
#include "widgets/wdgt_dialog.h"
#include "widgets/wdgt_label.h"
#include "widgets/wdgt_list.h"
#include "widgets/wdgt_text_input.h"

namespace widgets {
namespace {

constexpr std::int64_t kGrid = 12;

// Keys the widgets bind, typed text of one and two columns, a combining mark,
// a flag's halves, a control character and keys bound to nothing.
const std::vector<KeyEvent> kKeys = {
    NewKeyEvent(KeyLeft, 0, ModNone),
    NewKeyEvent(KeyRight, 0, ModNone),
    NewKeyEvent(KeyUp, 0, ModNone),
    NewKeyEvent(KeyDown, 0, ModNone),
    NewKeyEvent(KeyHome, 0, ModNone),
    NewKeyEvent(KeyEnd, 0, ModNone),
    NewKeyEvent(KeyBackspace2, 127, ModNone),
    NewKeyEvent(KeyDelete, 0, ModNone),
    NewKeyEvent(KeyTab, 9, ModNone),
    NewKeyEvent(KeyBacktab, 0, ModNone),
    NewKeyEvent(KeyEnter, 13, ModNone),
    NewKeyEvent(KeyEsc, 27, ModNone),
    NewKeyEvent(1, 1, ModCtrl),
    NewKeyEvent(5, 5, ModCtrl),
    NewKeyEvent(11, 11, ModCtrl),
    NewKeyEvent(KeyCtrlU, 21, ModCtrl),
    NewKeyEvent(23, 23, ModCtrl),
    NewKeyEvent(KeyRune, U'a', ModNone),
    NewKeyEvent(KeyRune, U' ', ModNone),
    NewKeyEvent(KeyRune, U'日', ModNone),
    NewKeyEvent(KeyRune, 0x301, ModNone),
    NewKeyEvent(KeyRune, 0x1F1E9, ModNone),
    NewKeyEvent(KeyRune, 0x1F1EA, ModNone),
    NewKeyEvent(KeyRune, 0x85, ModNone),
    NewKeyEvent(KeyF1, 0, ModNone),
};

// Draws `w` at a random place and size on a grid marked with '.', and
// checks that every cell outside the widget's area is still a mark.
void DrawAndCheckArea(Widget& w, std::mt19937& rng, MemoryScreen& screen) {
  std::uniform_int_distribution<std::int64_t> pos(-2, kGrid), size(0, kGrid);
  const Coord at{pos(rng), pos(rng)};
  w.HandleResize(Coord{size(rng), size(rng)}.ResizeEvent());
  w.SetPos(at);
  screen.ClearCells();
  for (std::int64_t y = 0; y < kGrid; ++y) {
    for (std::int64_t x = 0; x < kGrid; ++x) screen.WriteCell(x, y, U'.', StyleDefault);
  }
  w.Draw(screen);
  for (std::int64_t y = 0; y < kGrid; ++y) {
    for (std::int64_t x = 0; x < kGrid; ++x) {
      const bool inside = x >= at.X && x < at.X + w.GetW() && y >= at.Y && y < at.Y + w.GetH();
      if (!inside) {
        ASSERT_EQ(screen.At(x, y).ch, U'.') << w.Id() << " drew at " << x << "," << y;
      }
    }
  }
}

void Drive(Widget& w, std::mt19937& rng, const std::function<void()>& check) {
  MemoryScreen screen(kGrid, kGrid);
  std::uniform_int_distribution<std::size_t> key(0, kKeys.size() - 1);
  w.SetActive(true);
  for (int step = 0; step < 3000; ++step) {
    KeyEvent ev = kKeys[key(rng)];
    w.HandleKey(ev);
    check();
    if (step % 3 == 0) DrawAndCheckArea(w, rng, screen);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(NewWidgetsDrive, TextInput) {
  std::mt19937 rng(1);
  auto field = NewTextInput("field", StyleDefault);
  field->SetPlaceholder("a placeholder");
  Drive(*field, rng, [&] {
    ASSERT_GE(field->Cursor(), 0);
    ASSERT_LE(field->Cursor(), field->Length());
    ASSERT_LE(field->Length(), static_cast<std::int64_t>(field->Value().size()));
  });
}

TEST(NewWidgetsDrive, ScrollingList) {
  std::mt19937 rng(2);
  auto list = NewList("list", StyleDefault);
  for (int i = 0; i < 40; ++i) list->Add(std::string(static_cast<std::size_t>(i % 15), 'x'));
  list->SetScroll(true);
  list->SetBorder(helpers::BRD_SIMPLE);
  list->SetTitle("A title");
  list->SetCursorWrap(true);
  Drive(*list, rng, [&] {
    ASSERT_GE(list->Cursor(), 0);
    ASSERT_LT(list->Cursor(), 40);
  });
}

TEST(NewWidgetsDrive, DialogOverACheckbox) {
  std::mt19937 rng(3);
  auto box = NewCheckbox("box", StyleDefault);
  box->SetLabel("a check box");
  auto dialog = NewDialog("dialog", StyleDefault);
  dialog->SetWidget(box.get());
  dialog->SetTitle("A title");
  dialog->SetText("Some text that wraps over rows 日本");
  dialog->AddButton("One", {});
  dialog->AddButton("Reopen", [&] { return dialog->Open(), true; });
  int opened = 0;
  Drive(*dialog, rng, [&] {
    if (!dialog->IsOpen() && ++opened % 7 == 0) dialog->Open();
    ASSERT_GE(dialog->FocusedButton(), 0);
    ASSERT_LT(dialog->FocusedButton(), dialog->ButtonCount());
  });
}

TEST(NewWidgetsDrive, WrappedLabel) {
  std::mt19937 rng(4);
  auto label = NewLabel("label", StyleDefault);
  label->SetText("words of a label\nthat wraps 日本語 e\u0301 and a verylongwordthatiscut");
  label->SetWrap(true);
  Drive(*label, rng, [] {});
}

// Places and sizes at the int64 limits: drawing stays on the grid and no sum
// overflows (the sanitizer build checks that).
TEST(NewWidgetsDrive, AtTheInt64Limits) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  auto field = NewTextInput("field", StyleDefault);
  field->SetValue("some text");
  auto list = NewList("list", StyleDefault);
  for (int i = 0; i < 50; ++i) list->Add("an item");
  list->SetScroll(true);
  list->SetBorder(helpers::BRD_SIMPLE);
  list->SetCursor(40);
  auto label = NewLabel("label", StyleDefault);
  label->SetText("a label\nof rows");
  auto box = NewCheckbox("box", StyleDefault);
  auto dialog = NewDialog("dialog", StyleDefault);
  dialog->SetText("text");
  dialog->AddButton("Ok", {});
  dialog->Open();
  MemoryScreen screen(kGrid, kGrid);
  for (Widget* w : std::initializer_list<Widget*>{field.get(), list.get(), label.get(), box.get(),
                                                  dialog.get()}) {
    w->SetActive(true);
    for (const Coord pos : {Coord{kMax - 3, kMax - 3}, Coord{kMin, kMin}, Coord{-kMax, 2},
                            Coord{2, -kMax}, Coord{-30, -45}}) {
      for (const Coord size : {Coord{kMax, kMax}, Coord{kMax, 1}, Coord{1, kMax}}) {
        w->HandleResize(size.ResizeEvent());
        w->SetPos(pos);
        screen.ClearCells();
        w->Draw(screen);
      }
    }
  }
  // A list from row -45 of 100 rows shows the items that fall on the grid.
  list->HandleResize(Coord{10, 100}.ResizeEvent());
  list->SetPos({0, -45});
  screen.ClearCells();
  list->Draw(screen);
  EXPECT_EQ(screen.Dump(0, 0, 8, 1)[0], "│an item");
}

}  // namespace
}  // namespace widgets
