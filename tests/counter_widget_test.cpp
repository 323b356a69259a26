#include <gtest/gtest.h>
#include <widgets/term/memory_screen.h>
#include <widgets/wdgt_linear_layout.h>
#include <variant>

#include "counter_widget.h"

using namespace widgets;

// Hands every queued event to the root, the way a program's loop does.
void Deliver(MemoryScreen& screen, Widget& root) {
  for (Event ev = screen.NextEvent(); !std::holds_alternative<std::monostate>(ev);
       ev = screen.NextEvent()) {
    if (auto* key = std::get_if<KeyEvent>(&ev)) root.HandleKey(*key);
    if (auto* size = std::get_if<SizeEvent>(&ev)) root.HandleResize(*size);
  }
}

TEST(Counter, CountsKeysWhileFocusedAndDrawsBold) {
  MemoryScreen screen(20, 3);
  auto counter = NewCounter("counter", StyleDefault);
  auto column = NewLinearLayout("column", StyleDefault);
  column->Add(counter.get());
  column->SetActive(true);  // the focus flows down to the counter
  screen.Resize(20, 3);     // queues a SizeEvent
  screen.PostRune('+');
  screen.PostRune('+');
  screen.PostRune('-');
  screen.PostRune('+');
  Deliver(screen, *column);
  screen.ClearCells();
  column->Draw(screen);
  EXPECT_EQ(counter->Count(), 2);
  EXPECT_EQ(screen.Dump(0, 0, 10, 1), std::vector<std::string>{"Count: 2  "});
  EXPECT_EQ(screen.DumpStyled(0, 0, 10, 1), std::vector<std::string>{"{b}Count: 2{}  "});
  EXPECT_EQ(screen.At(7, 0).ch, U'2');
  EXPECT_TRUE(screen.At(7, 0).style.IsBold());

  column->SetActive(false);  // without the focus, keys are left alone
  screen.PostRune('+');
  Deliver(screen, *column);
  screen.ClearCells();
  column->Draw(screen);
  EXPECT_EQ(screen.DumpStyled(0, 0, 10, 1), std::vector<std::string>{"Count: 2  "});
}
