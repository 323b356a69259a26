// The cost of a key in a scrolling list and in a text field must not grow
// with their length: Down near the end of a list of 100,000 items costs what
// it costs at the start, and typing at the end of a field of 100,000
// characters what it costs in a field of 100 (both fill the field). Each iteration is one key and a
// frame of the widget, then the key that undoes it, so that the state stays
// the same from iteration to iteration. Compare the arguments' instruction
// counts (--benchmark_repetitions=5). The items are all as long, so that
// every frame writes the same cells.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/instructions.h"
#include "widgets/helpers/borders.h"
#include "widgets/helpers/format.h"
#include "widgets/term/memory_screen.h"
#include "widgets/wdgt_list.h"
#include "widgets/wdgt_text_input.h"

namespace {

using namespace widgets;

void Frame(Widget& w, MemoryScreen& screen) {
  screen.ClearCells();
  w.Draw(screen);
  screen.Present();
}

// Args: the number of items, the cursor's start.
void BM_ListScrollKey(benchmark::State& state) {
  MemoryScreen screen(80, 24);
  auto list = NewList("list", StyleDefault);
  std::vector<std::string> items;
  for (std::int64_t i = 0; i < state.range(0); ++i)
    items.push_back(helpers::Format("Item %06d", i));
  list->SetList(std::move(items));
  list->SetBorder(helpers::BRD_SIMPLE);
  list->SetScroll(true);
  list->HandleResize(NewSizeEvent(80, 20));
  list->SetActive(true);
  list->SetCursor(state.range(1));
  Frame(*list, screen);
  KeyEvent down = NewKeyEvent(KeyDown, 0, ModNone), up = NewKeyEvent(KeyUp, 0, ModNone);
  bench::InstructionCounter counting(state);
  for (auto _ : state) {
    list->HandleKey(down);
    Frame(*list, screen);
    list->HandleKey(up);
    Frame(*list, screen);
  }
}

BENCHMARK(BM_ListScrollKey)->Args({100'000, 0})->Args({100'000, 99'990})->Args({100, 90});

// Arg: the number of characters in the field.
void BM_TextInputTypeAtEnd(benchmark::State& state) {
  MemoryScreen screen(80, 24);
  auto field = NewTextInput("field", StyleDefault);
  field->SetValue(std::string(static_cast<std::size_t>(state.range(0)), 'x'));
  field->HandleResize(NewSizeEvent(40, 1));
  field->SetActive(true);
  Frame(*field, screen);
  KeyEvent type = NewKeyEvent(KeyRune, U'y', ModNone);
  KeyEvent backspace = NewKeyEvent(KeyBackspace2, 127, ModNone);
  bench::InstructionCounter counting(state);
  for (auto _ : state) {
    field->HandleKey(type);
    Frame(*field, screen);
    field->HandleKey(backspace);
    Frame(*field, screen);
  }
}

BENCHMARK(BM_TextInputTypeAtEnd)->Arg(100)->Arg(100'000);

}  // namespace

BENCHMARK_MAIN();
