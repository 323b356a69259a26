// The demo's whole widget tree on the in-memory surface, driven by an
// arbitrary sequence of key, paste and size events through the application's own
// pass (Ui::Step: clear, draw, present, then act on the event), checking after
// every event the invariants the widgets keep:
//
//  - the console's cursor lies within its input line, its log position is
//    not negative and never beyond its log;
//  - the list's cursor is on one of its items;
//  - each linear layout has at most one child active, and none while it is
//    inactive itself (the menu bar, beside the layout under it, may be active
//    at the same time: that is the top menu layout's design);
//  - every picture drawn shows the console's prompt on the last row, while
//    the tree has the grid's size and place.
//
// The input may also give the tree a size and place near the int64 limits
// (the grid keeps its own size: whatever the tree's size, drawing must stay
// within the grid and no sum may overflow), and may replace the demo's
// callbacks with ones that replace or remove themselves (or their menu entry)
// while they run. Each such callback reads the text it captured after the
// change, so one destroyed while it runs is a use after free that the
// sanitizer reports.
//
// Ctrl-C and File > Exit end the application; the next event then goes to a
// fresh one, as a new run of the program would.
//
// Input: two bytes for the first size (width, height; see Scaled), then
// events, by their first byte b:
//   0-199    a key of the demo's vocabulary: kKeys[b % kKeys.size()]
//   200-231  any key: code (2 bytes), character (4 bytes), modifiers (1 byte)
//   232-239  a paste: a length byte (% 64), then that many raw bytes
//   240-247  a size change: width and height, a byte each (see Scaled: 0..300)
//   248-251  the tree alone gets a size and a place: four bytes, each one of
//            kExtremes (the grid keeps its size; the next size change above
//            puts the tree back at the grid's size and at (0, 0))
//   252-255  a self-changing callback: one byte chooses where (see Rewire)

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "example/ui.h"
#include "example/ui_screen.h"
#include "fuzz/fuzz_support.h"
#include "widgets/term/events.h"
#include "widgets/term/keys.h"
#include "widgets/term/memory_screen.h"

namespace {

using namespace widgets;

struct Key {
  KeyCode key;
  char32_t ch;
  KeyMod mod;
};

// What a person types at the demo, Ctrl-C and Esc included, each a few times
// over where it matters (Tab, Esc, Enter move focus and open menus).
constexpr std::array<Key, 48> kKeys = {{
    {KeyTab, 9, ModNone},          {KeyTab, 9, ModNone},          {KeyTab, 9, ModNone},
    {KeyEsc, 27, ModNone},         {KeyEsc, 27, ModNone},         {KeyEnter, 13, ModNone},
    {KeyEnter, 13, ModNone},       {KeyCtrlJ, 10, ModCtrl},       {KeyUp, 0, ModNone},
    {KeyDown, 0, ModNone},         {KeyLeft, 0, ModNone},         {KeyRight, 0, ModNone},
    {KeyUp, 0, ModNone},           {KeyDown, 0, ModNone},         {KeyLeft, 0, ModNone},
    {KeyRight, 0, ModNone},        {KeyPgUp, 0, ModNone},         {KeyPgDn, 0, ModNone},
    {KeyBackspace, 8, ModNone},    {KeyBackspace2, 127, ModNone}, {KeyCtrlU, 21, ModCtrl},
    {KeyHome, 0, ModNone},         {KeyEnd, 0, ModNone},          {KeyDelete, 0, ModNone},
    {KeyInsert, 0, ModNone},       {KeyBacktab, 0, ModShift},     {KeyF1, 0, ModNone},
    {KeyRune, U'a', ModNone},      {KeyRune, U'e', ModNone},      {KeyRune, U'x', ModNone},
    {KeyRune, U'i', ModNone},      {KeyRune, U't', ModNone},      {KeyRune, U' ', ModNone},
    {KeyRune, U'0', ModNone},      {KeyRune, U'%', ModNone},      {KeyRune, U'k', ModNone},
    {KeyRune, U'j', ModNone},      {KeyRune, U'q', ModAlt},       {KeyRune, U'\u00e9', ModNone},
    {KeyRune, U'\uFFFD', ModNone}, {KeyUp, 0, ModCtrl},           {KeyTab, 9, ModShift},
    {KeyEnter, 13, ModAlt},        {KeyEsc, 27, ModAlt},          {KeyCtrlA, 1, ModCtrl},
    {KeyCtrlSpace, 0, ModCtrl},    {KeyCtrlC, 3, ModCtrl},        {KeyRune, U'c', ModCtrl},
}};

// A width or height of 0..300 from a byte: 0..47 for b < 192 (the sizes
// where layouts squeeze and break), then 48 to 300 in steps of 4. Big grids
// stay rare, so that the fuzzer explores instead of clearing cells.
std::int64_t Scaled(std::uint8_t b) { return b < 192 ? b / 4 : 48 + (b - 192) * 4; }

// Sizes and positions at and near the int64 limits, and some merely huge.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::array<std::int64_t, 16> kExtremes = {
    0,    1,         -1,        kMax,        kMax - 1,     kMin,      kMin + 1,  kMax / 2,
    -300, 1LL << 31, 1LL << 32, 100'000'000, -(1LL << 40), 1LL << 40, 1LL << 62, kMin / 2,
};
std::int64_t Extreme(std::uint8_t b) { return kExtremes[b % kExtremes.size()]; }

// Longer than any small-string buffer, so that a copy lives on the heap.
constexpr std::string_view kWitness = "a callback's captured text, long enough for the heap";

// The witness a self-changing callback reads after its change.
void CheckWitness(const std::string& text, int& runs) {
  FUZZ_CHECK(text == kWitness, "a callback's captures changed while it ran");
  ++runs;
}

// An action that, when run, installs a fresh one like itself through `set`.
widgets::Action SelfReplacing(std::function<void(widgets::Action)> set, int& runs) {
  return [set, &runs, text = std::string(kWitness)] {
    set(SelfReplacing(set, runs));
    CheckWitness(text, runs);
    return true;
  };
}

// A list callback that replaces itself with one like itself.
widgets::List::SelectFunc SelfReplacingSelect(widgets::List& list, int& runs) {
  return [&list, &runs, text = std::string(kWitness)](std::int64_t, std::string_view) {
    list.SetOnSelect(SelfReplacingSelect(list, runs));
    CheckWitness(text, runs);
    return true;
  };
}

// A console command "x" that registers itself again, or removes itself.
widgets::cliCommand SelfChangingCommand(widgets::Cli& console, bool remove, int& runs) {
  return [&console, remove, &runs, text = std::string(kWitness)](std::span<const std::string>) {
    if (remove) {
      console.RemoveCommand("x");
    } else {
      console.AddCommand("x", SelfChangingCommand(console, remove, runs));
    }
    CheckWitness(text, runs);
    return true;
  };
}

// Puts a self-changing callback in one of the demo's places.
void Rewire(demo::UiScreen& screen, std::uint8_t where, int& runs) {
  Menu& bar = screen.Root().Menu();
  MenuItem* file = bar.GetItem(0);
  switch (where % 8) {
    case 0:
      screen.Ok().SetOnPressed(
          SelfReplacing([&ok = screen.Ok()](Action a) { ok.SetOnPressed(std::move(a)); }, runs));
      break;
    case 1:  // the action empties itself
      screen.Cancel().SetOnPressed(
          [&cancel = screen.Cancel(), &runs, text = std::string(kWitness)] {
            cancel.SetOnPressed({});
            CheckWitness(text, runs);
            return true;
          });
      break;
    case 2:
      screen.ItemList().SetOnSelect(SelfReplacingSelect(screen.ItemList(), runs));
      break;
    case 3:
    case 4:
      screen.Console().AddCommand("x", SelfChangingCommand(screen.Console(), where % 8 == 4, runs));
      break;
    case 5:  // Exit replaces itself (and so no longer exits)
      if (file != nullptr && !file->Items().empty()) {
        MenuItem& exit = *file->Items().front();
        exit.SetOnPressed(
            SelfReplacing([&exit](Action a) { exit.SetOnPressed(std::move(a)); }, runs));
      }
      break;
    case 6:  // File, pressed, removes itself from the bar and so destroys itself
      if (file != nullptr) {
        file->SetOnPressed([&bar, file, &runs, text = std::string(kWitness)] {
          bar.RemoveItem(file);
          CheckWitness(text, runs);
          return true;
        });
      }
      break;
    default:  // the bar's own action, run by Enter when no entry takes it
      bar.SetOnPressed(SelfReplacing([&bar](Action a) { bar.SetOnPressed(std::move(a)); }, runs));
      break;
  }
}

void CheckLayout(const LinearLayout& layout) {
  int active = 0;
  for (const Widget* child : layout.Widgets()) active += child->Active() ? 1 : 0;
  FUZZ_CHECK(active <= 1, "a linear layout with more than one active child");
  if (!layout.Active()) FUZZ_CHECK(active == 0, "an active child in an inactive linear layout");
}

void CheckTree(demo::UiScreen& screen, const MemoryScreen& surface, bool fitted) {
  const Cli& console = screen.Console();
  FUZZ_CHECK(console.Cursor() >= 0 &&
                 console.Cursor() <= static_cast<std::int64_t>(console.Value().size()),
             "the console's cursor outside its input line");
  FUZZ_CHECK(console.LogPosition() >= 0, "the console's log position below zero");
  FUZZ_CHECK(console.LogPosition() <= static_cast<std::int64_t>(console.LogLines().Size()),
             "the console's log position beyond its log");
  const List& list = screen.ItemList();
  FUZZ_CHECK(list.GetIdx() >= 0 && list.GetIdx() < static_cast<std::int64_t>(list.Items().size()),
             "the list's cursor on no item");
  CheckLayout(screen.Main());
  CheckLayout(screen.ButtonRow());
  // The console is drawn last, over the whole width, with its prompt on the
  // last row; so "│>" begins that row whatever else is shown.
  const auto [w, h] = surface.Dimensions();
  if (fitted && w >= 2 && h >= 1 && surface.At(1, h - 1).ch != U'>') {
    for (const std::string& row :
         surface.Dump(0, 0, std::min<std::int64_t>(w, 120), std::min<std::int64_t>(h, 60))) {
      std::fprintf(stderr, "|%s|\n", row.c_str());
    }
    FUZZ_CHECK(false, "no prompt on the last row");
  }
}

// One run of the application on its own in-memory surface.
struct App {
  MemoryScreen* surface = nullptr;
  int selfChangingRuns = 0;  // how often a self-changing callback ran
  bool fitted = true;        // the tree has the grid's size and place
  std::unique_ptr<demo::Ui> ui;

  App(std::int64_t w, std::int64_t h) {
    auto s = std::make_unique<MemoryScreen>(w, h);
    surface = s.get();
    std::optional<ScreenError> error;
    ui = demo::Ui::NewUiWith(std::move(s), &error);
    FUZZ_CHECK(ui != nullptr && !error, "the demo did not start on the in-memory surface");
    ui->Start();
  }
  // One pass of the loop with `ev`: the picture of the state so far, then
  // the event; false when it ended the application.
  bool step(const Event& ev) {
    const bool running = ui->Step(ev);
    CheckTree(ui->Screen(), *surface, fitted);
    return running;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reader in(data, size);
  std::int64_t w = Scaled(in.Byte());
  std::int64_t h = Scaled(in.Byte());
  auto app = std::make_unique<App>(w, h);
  app->step(std::monostate{});

  // Each pass clears and redraws the whole grid, and a resize copies it too:
  // a budget of cells keeps every input within a millisecond or so (some 30
  // events at 80x24, hundreds on small grids, one at 300x300), so that the
  // fuzzer tries many short runs of events rather than a few long ones.
  constexpr std::int64_t kCellBudget = 60'000;
  std::int64_t cells = 0;
  while (!in.AtEnd() && cells < kCellBudget) {
    cells += w * h + 1;
    const std::uint8_t b = in.Byte();
    Event ev;
    if (b < 200) {
      const Key& k = kKeys[b % kKeys.size()];
      ev = NewKeyEvent(k.key, k.ch, k.mod);
    } else if (b < 232) {
      const auto key = in.Integer<std::int16_t>();
      const auto ch = in.Integer<std::uint32_t>();
      const auto mod = static_cast<KeyMod>(in.Byte());
      ev = NewKeyEvent(key, static_cast<char32_t>(ch), mod);
    } else if (b < 240) {
      ev = PasteEvent{Clock::now(), std::string(in.Take(in.Byte() % 64))};
    } else if (b < 248) {
      w = Scaled(in.Byte());
      h = Scaled(in.Byte());
      cells += 2 * w * h;
      ev = NewSizeEvent(w, h);
      app->ui->Screen().Root().SetPos({0, 0});
    } else if (b < 252) {
      const std::int64_t treeW = Extreme(in.Byte());
      const std::int64_t treeH = Extreme(in.Byte());
      const std::int64_t x = Extreme(in.Byte());
      const std::int64_t y = Extreme(in.Byte());
      app->ui->Screen().Root().SetPos({x, y});
      app->fitted = false;
      app->step(NewSizeEvent(treeW, treeH));
      continue;
    } else {
      Rewire(app->ui->Screen(), in.Byte(), app->selfChangingRuns);
      continue;
    }
    const bool running = app->step(ev);
    if (std::holds_alternative<SizeEvent>(ev)) {
      app->fitted = true;  // from the next picture on, drawn after this event
      // The grid takes the new size before the next picture, as the terminal
      // surface's does while the loop waits (Resize queues an event of its
      // own: the one just handled).
      app->surface->Resize(w, h);
      static_cast<void>(app->surface->NextEvent());
    }
    if (!running) {
      FUZZ_CHECK(!app->ui->Running(), "a pass said the loop ended while it still runs");
      app = std::make_unique<App>(w, h);
      app->step(std::monostate{});
    }
  }
  app->step(std::monostate{});  // the picture after the last event
  return 0;
}
