// The console's log path: what one trace line costs to log (format, wrap,
// store), what word wrapping costs per character, and how much memory the
// console keeps per logged line.
//
// Memory is the heap in use (malloc's own count, capacity included) after
// logging N of the demo's trace lines, minus the heap before, divided by N.
// The lines are those a Down or Up press writes, 22 to 33 characters, on a
// console 80 columns wide, so that each goes to both rawLog and log once.
// BM_StringListMemory keeps the same lines as two std::vector<std::string>,
// one string per entry: the plain way, for comparison.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/instructions.h"
#include "widgets/helpers/text_helpers.h"
#include "widgets/term/events.h"
#include "widgets/wdgt_cli.h"

namespace {

constexpr std::int64_t kWidth = 80;

// The lines of one key press on its way through the demo's layouts.
void LogPress(widgets::Cli& cli, std::string_view key) {
  cli.Log("Looking for widget to pass too...");
  cli.Log("Passing through to widget: %s", "test");
  cli.Log("LL: Handling Event: %s", key);
  cli.Log("LL: Pushing to Widget: %s", "test-list");
}

std::unique_ptr<widgets::Cli> Console() {
  auto cli = widgets::NewCli("log", widgets::StyleDefault);
  cli->HandleResize(widgets::NewSizeEvent(kWidth, 20));
  return cli;
}

std::size_t HeapInUse() {
  const struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

// One trace line per iteration. The log is emptied now and then, outside
// the timing, so that a long run does not fill the memory.
void BM_CliLogTraceLine(benchmark::State& state) {
  auto cli = Console();
  std::int64_t n = 0;
  bench::InstructionCounter counting(state);
  for (auto _ : state) {
    cli->Log("LL: Handling Event: %s", "Down");
    if (++n % 100000 == 0) {
      state.PauseTiming();
      cli->Clear();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}

// Formatting alone, for the share of Log that it takes.
void BM_FormatTraceLine(benchmark::State& state) {
  bench::InstructionCounter counting(state);
  for (auto _ : state) {
    std::string s = widgets::helpers::Format("LL: Handling Event: %s", "Down");
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations());
}

// Words of 1 to 9 letters, wrapped at 78 columns; items are characters.
void BM_WrapText(benchmark::State& state) {
  std::string text;
  for (int i = 0; static_cast<std::int64_t>(text.size()) < state.range(0); ++i) {
    text.append(static_cast<std::size_t>(1 + i % 9), static_cast<char>('a' + i % 26));
    text.push_back(' ');
  }
  text.resize(static_cast<std::size_t>(state.range(0)));
  bench::InstructionCounter counting(state);
  for (auto _ : state) {
    std::string out = widgets::helpers::WrapText(text, kWidth - 2);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CliMemory(benchmark::State& state) {
  const std::int64_t presses = state.range(0) / 4;
  double perLine = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    auto cli = Console();
    for (std::int64_t i = 0; i < presses; ++i) LogPress(*cli, i % 2 == 0 ? "Down" : "Up");
    const std::size_t after = HeapInUse();
    perLine = static_cast<double>(after - before) / static_cast<double>(presses * 4);
    benchmark::DoNotOptimize(cli);
  }
  state.counters["bytes_per_line"] = perLine;
}

void BM_StringListMemory(benchmark::State& state) {
  const std::int64_t presses = state.range(0) / 4;
  const std::array<std::string, 4> down = {
      "Looking for widget to pass too...", "Passing through to widget: test",
      "LL: Handling Event: Down", "LL: Pushing to Widget: test-list"};
  double perLine = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    auto raw = std::make_unique<std::vector<std::string>>();
    auto log = std::make_unique<std::vector<std::string>>();
    for (std::int64_t i = 0; i < presses; ++i) {
      for (const std::string& line : down) {
        raw->push_back(line);
        log->push_back(line);
      }
    }
    const std::size_t after = HeapInUse();
    perLine = static_cast<double>(after - before) / static_cast<double>(presses * 4);
    benchmark::DoNotOptimize(raw);
    benchmark::DoNotOptimize(log);
  }
  state.counters["bytes_per_line"] = perLine;
}

// 400,000 lines is what 100,000 presses log; the others sweep the steps in
// which the buffers grow, for the worst case.
void LineCounts(benchmark::internal::Benchmark* b) {
  b->ArgName("lines")->Iterations(1);
  for (std::int64_t n : {100'000, 150'000, 200'000, 270'000, 400'000, 540'000, 700'000, 1'000'000})
    b->Arg(n);
}

BENCHMARK(BM_CliLogTraceLine);
BENCHMARK(BM_FormatTraceLine);
BENCHMARK(BM_WrapText)->Arg(30)->Arg(1000)->Arg(100'000);
BENCHMARK(BM_CliMemory)->Apply(LineCounts);
BENCHMARK(BM_StringListMemory)->Apply(LineCounts);

}  // namespace

BENCHMARK_MAIN();
