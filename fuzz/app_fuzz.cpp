// The application loop on the in-memory surface, with a clock of the input's
// own: keys, pastes, mouse reports and size reports queued on the surface,
// timers started (After, Every) with tiny and huge delays and cancelled, the
// clock moved on and the loop stepped (App::Step), the surface resized to
// sizes it takes and sizes it refuses, and callbacks that replace or clear
// themselves while they run (the key filter, the layout's logger, a
// button's action). Checked at every step:
//
//  - a timer's task never runs before it is due: a one-shot one at most
//    once, from its start plus its delay; a repeating one at most once per
//    period since its start (ticks missed are dropped, never run in a burst);
//  - a cancelled timer never runs again;
//  - after a step of a running application no timer is left due;
//  - a size the surface refuses leaves its size as it was;
//  - a self-changing callback reads the text it captured after its change,
//    so one destroyed while it runs is a use after free the sanitizer reports.
//
// Ctrl-C ends the application; the next step then goes to a fresh one.
//
// Input, by the first byte b of each step:
//   0-119    a key: kKeys[b % kKeys.size()], queued
//   120-139  Step
//   140-159  the clock moves on by kAdvances[byte % size], then Step
//   160-175  After: a delay byte (kDelays), and a byte saying whether the task
//            cancels another timer (byte % 2) and which one (byte / 2)
//   176-183  Every: a period byte (kDelays)
//   184-191  Cancel: a byte naming one of the timers started so far
//   192-199  the surface resized to kSizes[byte % size]
//   200-207  a size report of any size (two bytes of kExtremes), queued
//   208-215  a paste: a length byte (% 64), then that many raw bytes, queued
//   216-231  a mouse report: x and y (kExtremes), button, action, modifiers
//   232-255  a self-changing callback: one byte chooses which (see Rewire)

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "widgets/app.h"
#include "widgets/term/events.h"
#include "widgets/term/keys.h"
#include "widgets/term/memory_screen.h"
#include "widgets/wdgt_button.h"
#include "widgets/wdgt_label.h"
#include "widgets/wdgt_linear_layout.h"

namespace {

using namespace widgets;
using std::chrono::milliseconds;

struct Key {
  KeyCode key;
  char32_t ch;
  KeyMod mod;
};

// Moving between and pressing the buttons, and quitting.
constexpr std::array<Key, 12> kKeys = {{
    {KeyTab, 9, ModNone},
    {KeyTab, 9, ModNone},
    {KeyBacktab, 0, ModNone},
    {KeyEnter, 13, ModNone},
    {KeyEnter, 13, ModNone},
    {KeyRune, U' ', ModNone},
    {KeyLeft, 0, ModNone},
    {KeyRight, 0, ModNone},
    {KeyEsc, 27, ModNone},
    {KeyRune, U'x', ModNone},
    {KeyRune, U'q', ModAlt},
    {KeyCtrlC, 3, ModCtrl},
}};

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Delays at both ends: none, a tick, the longest a milliseconds count holds.
constexpr std::array<std::int64_t, 12> kDelays = {
    0, 1, 2, 10, 1000, -1, kMin, kMax, kMax - 1, kMax / 2, 1LL << 40, 86'400'000,
};
milliseconds Delay(std::uint8_t b) { return milliseconds(kDelays[b % kDelays.size()]); }

// How far the clock moves: a little, a lot, and to the end of time.
constexpr std::array<std::int64_t, 8> kAdvances = {
    0, 1, 5, 1000, 3'600'000, 86'400'000LL * 365, 1LL << 50, kMax,
};

constexpr std::array<std::int64_t, 12> kExtremes = {
    0, 1, 2, 40, -1, -300, kMax, kMax - 1, kMin, 1LL << 31, 1LL << 40, 100'000,
};
std::int64_t Extreme(std::uint8_t b) { return kExtremes[b % kExtremes.size()]; }

// Sizes the grid takes (small ones, and long thin ones that stay cheap) and
// sizes it refuses (past a side's limit or the limit of all cells).
constexpr std::array<std::pair<std::int64_t, std::int64_t>, 12> kSizes = {{
    {80, 24},
    {0, 0},
    {1, 1},
    {3, 2},
    {-5, 7},
    {4096, 1},
    {1, 4096},
    {kMax, 1},
    {1, kMax},
    {(1LL << 24) + 1, 1},
    {1LL << 14, 1LL << 13},
    {1LL << 40, 1LL << 40},
}};

// Longer than any small-string buffer, so that a copy lives on the heap.
constexpr std::string_view kWitness = "a callback's captured text, long enough for the heap";

void CheckWitness(const std::string& text) {
  FUZZ_CHECK(text == kWitness, "a callback's captures changed while it ran");
}

// The time `d` after `t`, held at the end of time.
TimePoint Later(TimePoint t, milliseconds d) {
  using Ticks = TimePoint::duration;
  Ticks::rep step = 0;
  Ticks::rep sum = 0;
  constexpr Ticks::rep kPerMs = std::chrono::duration_cast<Ticks>(milliseconds(1)).count();
  if (__builtin_mul_overflow(d.count(), kPerMs, &step) ||
      __builtin_add_overflow(t.time_since_epoch().count(), step, &sum)) {
    return TimePoint::max();
  }
  return TimePoint(Ticks(sum));
}

// What the test knows of a timer it started.
struct TimerLog {
  TimerId id;
  TimePoint start;
  milliseconds period;  // the delay of a one-shot timer
  bool repeats = false;
  bool cancelled = false;
  std::int64_t runs = 0;
};

// One application on its own in-memory surface, with a clock of its own.
struct Run {
  TimePoint now = TimePoint{} + std::chrono::hours(1);
  std::unique_ptr<LinearLayout> row = NewLinearLayout("row", StyleDefault);
  std::unique_ptr<Button> ok = NewButton("ok", StyleDefault);
  std::unique_ptr<Button> cancel = NewButton("cancel", StyleDefault);
  std::unique_ptr<Label> label = NewLabel("label", StyleDefault);
  // The tasks hold an index here, not a reference: the vector grows.
  std::vector<TimerLog> timers;
  MemoryScreen* surface = nullptr;
  std::unique_ptr<App> app;  // last, so that it goes first, before its root

  Run() {
    auto s = std::make_unique<MemoryScreen>(20, 4);
    surface = s.get();
    app = std::make_unique<App>(std::move(s));
    app->SetClock([this] { return now; });
    ok->SetLabel("OK");
    cancel->SetLabel("Cancel");
    label->SetText("a label");
    row->Add(label.get());
    row->Add(ok.get());
    row->Add(cancel.get());
    app->SetRoot(*row);
  }

  void ran(std::size_t i) {
    TimerLog& t = timers[i];
    FUZZ_CHECK(!t.cancelled, "a cancelled timer ran");
    ++t.runs;
    if (!t.repeats) {
      FUZZ_CHECK(t.runs == 1, "a one-shot timer ran twice");
      FUZZ_CHECK(now >= Later(t.start, std::max(t.period, milliseconds(0))),
                 "a timer ran before its delay");
      return;
    }
    // Tick n is due at start + n periods: n runs need n periods gone by.
    if (endOfTime()) return;
    const milliseconds period = std::max(t.period, milliseconds(1));
    const auto elapsed = std::chrono::duration_cast<milliseconds>(now - t.start).count();
    FUZZ_CHECK(t.runs <= elapsed / period.count(), "a repeating timer ran more often than due");
  }

  void after(milliseconds delay, bool cancels, std::uint8_t other) {
    const std::size_t i = timers.size();
    timers.push_back({TimerId{}, now, delay, false});
    timers[i].id = app->After(delay, [this, i, cancels, other] {
      ran(i);
      if (cancels) cancelTimer(other);
    });
  }

  void every(milliseconds period) {
    const std::size_t i = timers.size();
    timers.push_back({TimerId{}, now, period, true});
    timers[i].id = app->Every(period, [this, i] { ran(i); });
  }

  void cancelTimer(std::uint8_t which) {
    if (timers.empty()) return;
    TimerLog& t = timers[which % timers.size()];
    app->Cancel(t.id);
    t.cancelled = true;
  }

  void advance(std::int64_t ms) { now = Later(now, milliseconds(ms)); }

  // At the end of time every due time held there has come, over and over.
  bool endOfTime() const { return now == TimePoint::max(); }

  // A step of the loop; false when the application ended.
  bool step() {
    if (!app->Step()) return false;
    const auto next = app->NextTimerDue();
    FUZZ_CHECK(!next || *next > now || endOfTime(), "a due timer left after a step");
    return true;
  }

  void resize(std::pair<std::int64_t, std::int64_t> size) {
    const auto before = surface->Dimensions();
    try {
      surface->Resize(size.first, size.second);
    } catch (const std::length_error&) {
      FUZZ_CHECK(surface->Dimensions() == before, "a refused size changed the surface");
    }
  }
};

// A key filter that, when it runs, installs a fresh one like itself, or
// clears itself.
App::KeyFilter SelfChangingFilter(App& app, bool clear) {
  return [&app, clear, text = std::string(kWitness)](KeyEvent&) {
    app.SetKeyFilter(clear ? App::KeyFilter{} : SelfChangingFilter(app, clear));
    CheckWitness(text);
    return false;
  };
}

LogFunc SelfChangingLogger(LinearLayout& layout, bool clear) {
  return [&layout, clear, text = std::string(kWitness)](std::string_view, helpers::FormatArgs) {
    layout.SetLogger(clear ? LogFunc{} : SelfChangingLogger(layout, clear));
    CheckWitness(text);
  };
}

Action SelfChangingAction(Button& button, bool clear) {
  return [&button, clear, text = std::string(kWitness)] {
    button.SetOnPressed(clear ? Action{} : SelfChangingAction(button, clear));
    CheckWitness(text);
    return true;
  };
}

void Rewire(Run& run, std::uint8_t where) {
  const bool clear = (where & 1) != 0;
  switch ((where >> 1) % 3) {
    case 0:
      run.app->SetKeyFilter(SelfChangingFilter(*run.app, clear));
      break;
    case 1:
      run.row->SetLogger(SelfChangingLogger(*run.row, clear));
      break;
    default:
      run.ok->SetOnPressed(SelfChangingAction(*run.ok, clear));
      break;
  }
}

MouseEvent Mouse(fuzz::Reader& in, TimePoint now) {
  MouseEvent ev;
  ev.time = now;
  ev.x = Extreme(in.Byte());
  ev.y = Extreme(in.Byte());
  ev.button = static_cast<MouseButton>(in.Byte() % 7);
  ev.action = static_cast<MouseAction>(in.Byte() % 4);
  ev.mod = static_cast<KeyMod>(in.Byte());
  return ev;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reader in(data, size);
  auto run = std::make_unique<Run>();
  // Each step draws at most a few thousand cells; a bound on the steps keeps
  // every input short, so that the fuzzer tries many.
  for (int steps = 0; !in.AtEnd() && steps < 400; ++steps) {
    const std::uint8_t b = in.Byte();
    bool running = true;
    if (b < 120) {
      const Key& k = kKeys[b % kKeys.size()];
      run->surface->PostKey(k.key, k.ch, k.mod);
    } else if (b < 140) {
      running = run->step();
    } else if (b < 160) {
      run->advance(kAdvances[in.Byte() % kAdvances.size()]);
      running = run->step();
    } else if (b < 176) {
      const milliseconds delay = Delay(in.Byte());
      const std::uint8_t c = in.Byte();
      run->after(delay, (c & 1) != 0, static_cast<std::uint8_t>(c >> 1));
    } else if (b < 184) {
      run->every(Delay(in.Byte()));
    } else if (b < 192) {
      run->cancelTimer(in.Byte());
    } else if (b < 200) {
      run->resize(kSizes[in.Byte() % kSizes.size()]);
    } else if (b < 208) {
      const std::int64_t w = Extreme(in.Byte());
      run->surface->PostEvent(NewSizeEvent(w, Extreme(in.Byte())));
    } else if (b < 216) {
      run->surface->PostEvent(PasteEvent{run->now, std::string(in.Take(in.Byte() % 64))});
    } else if (b < 232) {
      run->surface->PostEvent(Mouse(in, run->now));
    } else {
      Rewire(*run, in.Byte());
    }
    if (!running) run = std::make_unique<Run>();
  }
  run->step();
  return 0;
}
