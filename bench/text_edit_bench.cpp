// What editing text costs as the text grows, against the quadratic cost
// that re-reading the text on every edit would give:
//   - a character typed (and erased) with a frame in a TextArea holding 100
//     or 1,000,000 characters, in lines of 60 or in one line: the same cost;
//   - a paste of N bytes at the front of a TextInput holding N bytes, and N
//     Backspaces through N wide characters in the console: linear in N.
// bench/report.py judges the growth from the smallest to the largest size.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/instructions.h"
#include "widgets/term/memory_screen.h"
#include "widgets/wdgt_cli.h"
#include "widgets/wdgt_text_area.h"
#include "widgets/wdgt_text_input.h"

namespace {

using namespace widgets;

KeyEvent Key(KeyCode code, KeyMod mod = ModNone) {
  return NewKeyEvent(code, code < 128 ? static_cast<char32_t>(code) : 0, mod);
}

// `chars` characters, in lines of 60 (the last one's break included) or in one line.
std::string Text(std::int64_t chars, bool lines) {
  std::string text;
  text.reserve(static_cast<std::size_t>(chars));
  for (std::int64_t i = 0; i < chars; ++i) {
    text += lines && i % 60 == 59 ? '\n' : (i % 6 == 5 ? ' ' : 'a');
  }
  return text;
}

// The cursor in the middle of the text and of a 20x5 view (which 100
// characters fill too); then one
// character typed and erased, with a frame after each. (On the view's top
// row an edit walks back to the start of its line, as the row above may
// take the edited word: in one line of 10^6 characters, that line.)
void RunTextAreaType(benchmark::State& state, bool lines) {
  MemoryScreen screen(20, 5);
  auto area = NewTextArea("notes", StyleDefault);
  area->SetValue(Text(state.range(0), lines));
  area->HandleResize(NewSizeEvent(20, 5));
  area->SetActive(true);
  area->Draw(screen);
  KeyEvent home = Key(KeyHome, ModCtrl);
  area->HandleKey(home);
  for (std::int64_t i = 0; i < state.range(0) / 2; ++i) {
    KeyEvent right = Key(KeyRight);
    area->HandleKey(right);
  }
  area->Draw(screen);  // the cursor's row at the top of the view
  for (int i = 0; i < 2; ++i) {
    KeyEvent down = Key(KeyDown);
    area->HandleKey(down);
  }
  area->Draw(screen);
  bench::InstructionCounter counting(state);
  for (auto _ : state) {
    KeyEvent typed = NewKeyEvent(KeyRune, U'x', ModNone);
    area->HandleKey(typed);
    area->Draw(screen);
    KeyEvent back = Key(KeyBackspace2);
    area->HandleKey(back);
    area->Draw(screen);
    benchmark::ClobberMemory();
  }
}

void BM_TextAreaType(benchmark::State& state) { RunTextAreaType(state, true); }
void BM_TextAreaTypeOneLine(benchmark::State& state) { RunTextAreaType(state, false); }

void BM_TextInputPasteAtFront(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::string paste(n, 'b');
  for (auto _ : state) {
    state.PauseTiming();
    auto field = NewTextInput("field", StyleDefault);
    field->SetValue(std::string(n, 'a'));
    field->SetActive(true);
    KeyEvent home = Key(KeyHome);
    field->HandleKey(home);
    state.ResumeTiming();
    PasteEvent ev{std::chrono::steady_clock::now(), paste};
    field->HandlePaste(ev);
    benchmark::DoNotOptimize(field->Length());
  }
}

// The same text typed key by key at the front, as it arrives without
// bracketed paste.
void BM_TextInputTypeAtFront(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto field = NewTextInput("field", StyleDefault);
    field->SetValue(std::string(n, 'a'));
    field->SetActive(true);
    KeyEvent home = Key(KeyHome);
    field->HandleKey(home);
    state.ResumeTiming();
    for (std::size_t i = 0; i < n; ++i) {
      KeyEvent typed = NewKeyEvent(KeyRune, U'b', ModNone);
      field->HandleKey(typed);
    }
    benchmark::DoNotOptimize(field->Length());
  }
}

void BM_CliBackspaceWide(benchmark::State& state) {
  std::string wide;
  for (std::int64_t i = 0; i < state.range(0); ++i) wide += "日";
  for (auto _ : state) {
    state.PauseTiming();
    auto cli = NewCli("log", StyleDefault);
    cli->SetUnicodeInput(true);
    cli->SetActive(true);
    cli->SetValue(wide);
    state.ResumeTiming();
    for (std::int64_t i = 0; i < state.range(0); ++i) {
      KeyEvent back = Key(KeyBackspace2);
      cli->HandleKey(back);
    }
    benchmark::DoNotOptimize(cli->Value().size());
  }
}

}  // namespace

BENCHMARK(BM_TextAreaType)->ArgName("chars")->Arg(100)->Arg(1'000'000);
BENCHMARK(BM_TextAreaTypeOneLine)->ArgName("chars")->Arg(100)->Arg(1'000'000);
BENCHMARK(BM_TextInputPasteAtFront)->ArgName("bytes")->Arg(8192)->Arg(32768);
BENCHMARK(BM_TextInputTypeAtFront)->ArgName("bytes")->Arg(8192)->Arg(32768);
BENCHMARK(BM_CliBackspaceWide)->ArgName("chars")->Arg(4096)->Arg(16384);

BENCHMARK_MAIN();
