// What drawing text costs: a frame whose every row is one line of text drawn
// with DrawText, on the in-memory surface (clear, draw, present). The same
// columns filled with ASCII, with CJK (two columns a character), and with
// letters carrying combining marks, so that the costs compare per column.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/instructions.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/term/memory_screen.h"

namespace {

// `unit` repeated to fill `columns` columns, `unitColumns` at a time.
std::string Line(std::string_view unit, std::int64_t unitColumns, std::int64_t columns) {
  std::string out;
  for (std::int64_t c = 0; c + unitColumns <= columns; c += unitColumns) out += unit;
  return out;
}

void RunTextFrames(benchmark::State& state, std::string_view unit, std::int64_t unitColumns) {
  const std::int64_t w = state.range(0);
  const std::int64_t h = state.range(1);
  widgets::MemoryScreen screen(w, h);
  const std::string line = Line(unit, unitColumns, w);
  bench::InstructionCounter counting(state);
  for (auto _ : state) {
    screen.ClearCells();
    for (std::int64_t y = 0; y < h; ++y) {
      widgets::helpers::DrawText(0, y, line, widgets::StyleDefault, screen);
    }
    screen.Present();
    benchmark::ClobberMemory();
  }
  state.counters["cells"] = static_cast<double>(w * h);
}

void BM_TextFrameAscii(benchmark::State& state) { RunTextFrames(state, "abcdefghij", 10); }
void BM_TextFrameCjk(benchmark::State& state) { RunTextFrames(state, "日本語の文", 10); }
void BM_TextFrameCombining(benchmark::State& state) {
  RunTextFrames(state, "e\u0301a\u0300o\u0302u\u0308i\u0301e\u0301a\u0300o\u0302u\u0308i\u0301",
                10);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h"})->Args({80, 24})->Args({200, 60});
}

}  // namespace

BENCHMARK(BM_TextFrameAscii)->Apply(Sizes);
BENCHMARK(BM_TextFrameCjk)->Apply(Sizes);
BENCHMARK(BM_TextFrameCombining)->Apply(Sizes);

BENCHMARK_MAIN();
