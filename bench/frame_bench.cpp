// What one frame costs on the in-memory surface: clear, draw, present, as
// the application loop does it after every event. The whole demo tree, and
// each of its widgets alone in the place the demo gives it, at three screen
// sizes. The console holds the trace lines of 30 key presses, as in the
// terminal benchmarks, so that its log rows are full.
//
// BM_FrameSurface is the floor: clear and present with nothing drawn.
//
// BM_KeyWriter is a whole key press as the terminal surface handles it: the
// key (Down and Up in turns), the frame drawn, and its bytes made by the
// output writer (xterm-256color), which the surface then writes; beside it
// the instructions per key of the idiomatic ncurses program
// (docs/performance.md).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "bench/instructions.h"
#include "bench/writer_surface.h"
#include "example/ui.h"
#include "example/ui_screen.h"
#include "widgets/coord.h"
#include "widgets/term/keys.h"
#include "widgets/term/memory_screen.h"

namespace {

using widgets::Coord;
using widgets::TermScreen;

struct Demo {
  std::unique_ptr<demo::Ui> ui;

  Demo(std::int64_t w, std::int64_t h, std::unique_ptr<TermScreen> surface = nullptr) {
    if (!surface) surface = std::make_unique<widgets::MemoryScreen>(w, h);
    ui = demo::Ui::NewUiWith(std::move(surface));
    ui->Start();
    for (int i = 0; i < 30; ++i) {
      ui->Step(widgets::NewKeyEvent(i % 2 == 0 ? widgets::KeyDown : widgets::KeyUp, 0,
                                    widgets::ModNone));
    }
  }
  demo::UiScreen& Screen() { return ui->Screen(); }
  TermScreen& Surface() { return ui->Surface(); }
  // Where the main column draws its children: one row under the menu bar.
  Coord MainOrigin() { return Screen().Main().GetPos(); }
};

void RunFrames(benchmark::State& state, const std::function<void(Demo&)>& draw) {
  Demo d(state.range(0), state.range(1));
  TermScreen& surface = d.Surface();
  // One frame first, so that the measured ones are the steady state: the
  // same picture again, nothing changed.
  surface.ClearCells();
  draw(d);
  surface.Present();
  bench::InstructionCounter counting(state);
  for (auto _ : state) {
    surface.ClearCells();
    draw(d);
    surface.Present();
    benchmark::ClobberMemory();
  }
  state.counters["cells"] = static_cast<double>(state.range(0) * state.range(1));
}

void BM_FrameSurface(benchmark::State& state) {
  RunFrames(state, [](Demo&) {});
}

void BM_FrameDemo(benchmark::State& state) {
  RunFrames(state, [](Demo& d) { d.Screen().Draw(); });
}

void BM_FrameMenuBar(benchmark::State& state) {
  RunFrames(state, [](Demo& d) {
    const Coord root = d.Screen().Root().GetPos();
    root.DrawOffset(d.Screen().Root().Menu(), d.Surface());
  });
}

void BM_FrameList(benchmark::State& state) {
  RunFrames(state, [](Demo& d) { d.MainOrigin().DrawOffset(d.Screen().ItemList(), d.Surface()); });
}

void BM_FrameButtonRow(benchmark::State& state) {
  RunFrames(state, [](Demo& d) { d.MainOrigin().DrawOffset(d.Screen().ButtonRow(), d.Surface()); });
}

void BM_FrameButton(benchmark::State& state) {
  RunFrames(state, [](Demo& d) {
    const Coord row = d.MainOrigin().Add(d.Screen().ButtonRow().GetPos());
    row.DrawOffset(d.Screen().Cancel(), d.Surface());
  });
}

void BM_FrameConsole(benchmark::State& state) {
  RunFrames(state, [](Demo& d) { d.MainOrigin().DrawOffset(d.Screen().Console(), d.Surface()); });
}

void BM_KeyWriter(benchmark::State& state) {
  const std::int64_t w = state.range(0), h = state.range(1);
  Demo d(w, h, std::make_unique<bench::WriterScreen>(w, h));
  TermScreen& surface = d.Surface();
  int i = 0;
  const auto press = [&] {
    d.ui->Step(widgets::NewKeyEvent(i++ % 2 == 0 ? widgets::KeyDown : widgets::KeyUp, 0,
                                    widgets::ModNone));
    surface.ClearCells();
    d.Screen().Draw();
    surface.Present();
  };
  press();
  bench::InstructionCounter counting(state);
  for (auto _ : state) {
    press();
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] =
      static_cast<double>(static_cast<bench::WriterScreen&>(surface).LastFrame().size());
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h"})->Args({80, 24})->Args({200, 60})->Args({300, 100});
}

BENCHMARK(BM_FrameSurface)->Apply(Sizes);
BENCHMARK(BM_FrameDemo)->Apply(Sizes);
BENCHMARK(BM_FrameMenuBar)->Apply(Sizes);
BENCHMARK(BM_FrameList)->Apply(Sizes);
BENCHMARK(BM_FrameButtonRow)->Apply(Sizes);
BENCHMARK(BM_FrameButton)->Apply(Sizes);
BENCHMARK(BM_FrameConsole)->Apply(Sizes);
BENCHMARK(BM_KeyWriter)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
