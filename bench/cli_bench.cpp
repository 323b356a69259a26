// Cli::Draw reads only the lines in view, so drawing a console whose log
// holds a million lines must cost the same as one holding ten. The console
// shows exactly ten log rows, so both sizes fill the same rows and differ
// only in the length of the log. Compare the medians of the two sizes with
// --benchmark_repetitions=5.
#include <benchmark/benchmark.h>

#include "bench/instructions.h"

#include "widgets/term/memory_screen.h"
#include "widgets/wdgt_cli.h"

namespace {

void BM_CliDraw(benchmark::State& state) {
  constexpr std::int64_t kRowsInView = 10;
  widgets::MemoryScreen screen(80, 24);
  auto cli = widgets::NewCli("log", widgets::StyleDefault);
  cli->HandleResize(widgets::NewSizeEvent(80, kRowsInView + 2));
  cli->SetPos({0, 2});
  cli->SetActive(true);
  const auto lines = state.range(0);
  for (std::int64_t i = 0; i < lines; ++i) cli->Log("LL: Handling Event: %s line %d", "Down", i);
  cli->SetValue("help me");
  bench::InstructionCounter counting(state);
  for (auto _ : state) {
    cli->Draw(screen);
    benchmark::ClobberMemory();
  }
  state.counters["lines"] = static_cast<double>(cli->LogLines().Size());
}

BENCHMARK(BM_CliDraw)->Arg(10)->Arg(1'000'000);

}  // namespace

BENCHMARK_MAIN();
