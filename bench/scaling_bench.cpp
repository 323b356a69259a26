// How costs grow with what is there rather than with what shows: a list of
// 10^3 to 10^5 items in a screen of 24 rows, and a column of 10 to 10^4
// buttons in a screen of 60 rows (most of them given no row at all): built
// with one Add per child, resized, tabbed through, drawn, and its children
// destroyed in order while it lives. The frame of the
// whole demo from 80x24 to 300x100 is in frame_bench.
//
// Their growth is judged on instruction counts (bench/instructions.h; under
// callgrind where the processor has no counter), which a busy machine does
// not move. Each benchmark draws or resizes once before it is measured, so
// that the measured iterations see the steady state.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/instructions.h"
#include "widgets/term/keys.h"
#include "widgets/term/memory_screen.h"
#include "widgets/wdgt_button.h"
#include "widgets/wdgt_linear_layout.h"
#include "widgets/wdgt_list.h"

namespace {

using widgets::MemoryScreen;

void Frame(MemoryScreen& screen, widgets::Widget& w) {
  screen.ClearCells();
  w.Draw(screen);
  screen.Present();
}

// A list of N items filling an 80x24 screen, its cursor at the top.
void BM_ListFrame(benchmark::State& state) {
  MemoryScreen screen(80, 24);
  auto list = widgets::NewList("list", {});
  for (std::int64_t i = 0; i < state.range(0); ++i) list->Add("Item " + std::to_string(i));
  list->HandleResize(widgets::NewSizeEvent(80, 24));
  list->SetActive(true);
  Frame(screen, *list);
  bench::InstructionCounter counting(state);
  for (auto _ : state) {
    Frame(screen, *list);
    benchmark::ClobberMemory();
  }
}

// A tabbable column of N buttons, 200x60, with the focus on the first.
struct Column {
  std::vector<std::unique_ptr<widgets::Button>> buttons;
  std::unique_ptr<widgets::LinearLayout> layout = widgets::NewLinearLayout("column", {});

  explicit Column(std::int64_t n) {
    buttons.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
      buttons.push_back(widgets::NewButton("b" + std::to_string(i), {}));
      buttons.back()->SetLabel("Button");
    }
    layout->SetTabbable(true);
    for (auto& b : buttons) layout->Add(b.get());
  }
};

void BM_LayoutBuild(benchmark::State& state) {
  bench::InstructionCounter counting(state);
  for (auto _ : state) {
    Column c(state.range(0));
    benchmark::DoNotOptimize(c.layout.get());
  }
}

// The children destroyed in order while their layout lives: each leaves it.
void BM_LayoutChildrenDestroyed(benchmark::State& state) {
  bench::InstructionCounter counting(state);
  for (auto _ : state) {
    Column c(state.range(0));
    c.buttons.clear();  // first to last
    benchmark::DoNotOptimize(c.layout.get());
  }
}

void BM_LayoutResize(benchmark::State& state) {
  Column c(state.range(0));
  c.layout->HandleResize(widgets::NewSizeEvent(200, 60));
  bench::InstructionCounter counting(state);
  std::int64_t h = 60;
  for (auto _ : state) {
    h = h == 60 ? 59 : 60;  // a real change of size every time
    c.layout->HandleResize(widgets::NewSizeEvent(200, h));
  }
}

void BM_LayoutTab(benchmark::State& state) {
  Column c(state.range(0));
  c.layout->HandleResize(widgets::NewSizeEvent(200, 60));
  c.layout->SetActive(true);
  bench::InstructionCounter counting(state);
  for (auto _ : state) {
    auto tab = widgets::NewKeyEvent(widgets::KeyTab, 0, widgets::ModNone);
    benchmark::DoNotOptimize(c.layout->HandleKey(tab));
  }
}

// The buttons beyond the 60 rows' worth get no rows; each still draws its
// box unless the layout skips children without cells.
void LayoutFrame(benchmark::State& state, bool skipEmpty) {
  MemoryScreen screen(200, 60);
  Column c(state.range(0));
  c.layout->SetSkipEmptyChildren(skipEmpty);
  c.layout->HandleResize(widgets::NewSizeEvent(200, 60));
  c.layout->SetActive(true);
  Frame(screen, *c.layout);
  bench::InstructionCounter counting(state);
  for (auto _ : state) {
    Frame(screen, *c.layout);
    benchmark::ClobberMemory();
  }
}

void BM_LayoutFrame(benchmark::State& state) { LayoutFrame(state, false); }
void BM_LayoutFrameSkippingEmpty(benchmark::State& state) { LayoutFrame(state, true); }

BENCHMARK(BM_ListFrame)->ArgName("items")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_LayoutBuild)->ArgName("children")->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_LayoutChildrenDestroyed)
    ->ArgName("children")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(80000);
BENCHMARK(BM_LayoutResize)->ArgName("children")->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_LayoutTab)->ArgName("children")->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_LayoutFrame)->ArgName("children")->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_LayoutFrameSkippingEmpty)
    ->ArgName("children")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
