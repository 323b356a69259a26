// Load: 100,000 keys through the demo's whole loop (clear, draw, present, act)
// on the in-memory surface (10,000 under the sanitizers). None may be lost (every key's trace lines
// reach the console's log, and the log is counted exactly), memory may grow only by what the log
// itself holds, and the next key afterwards is handled at once.
#include <gtest/gtest.h>
#include <malloc.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "example/ui.h"
#include "example/ui_screen.h"
#include "widgets/term/memory_screen.h"

#if defined(__SANITIZE_ADDRESS__)
#define WIDGETS_LOAD_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WIDGETS_LOAD_TEST_ASAN 1
#endif
#endif
#ifdef WIDGETS_LOAD_TEST_ASAN
// From the sanitizer runtime (declared here: not every compiler ships its header).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using namespace widgets;

// Bytes the program has allocated and not freed.
std::size_t AllocatedBytes() {
#ifdef WIDGETS_LOAD_TEST_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

// What a log of lines holds: their bytes and a 32-bit offset each.
std::size_t HeldBytes(const LineStore& lines) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < lines.Size(); ++i) n += lines[i].size() + 4;
  return n;
}

// The display lines are pieces of the messages: a position and a length.
std::size_t HeldBytes(const LinePieces& rows) { return rows.Size() * 12; }

struct Press {
  KeyCode key;
  char32_t ch;
  std::size_t traceLines;  // what the layouts log for it
};

// Ten keys that visit every widget below the menu bar and come back to where
// they started: the list's cursor goes down two and up two, the focus goes
// round list, Cancel, Ok, console and back, and the console's line gets a
// character and loses it. The trace of each key is fixed (the root's two
// lines, then the layouts' own), so the log's length counts the keys.
constexpr std::array<Press, 10> kRound = {{
    {KeyDown, 0, 4},
    {KeyDown, 0, 4},
    {KeyUp, 0, 4},
    {KeyTab, 9, 6},   // list -> Cancel
    {KeyTab, 9, 7},   // Cancel -> Ok
    {KeyTab, 9, 10},  // Ok -> console
    {KeyRune, U'x', 4},
    {KeyBackspace2, 127, 4},
    {KeyTab, 9, 7},  // console -> list
    {KeyUp, 0, 4},
}};

TEST(ui_load, EveryKeyHandledAndMemoryOnlyForTheLog) {
  auto surface = std::make_unique<MemoryScreen>(80, 24);
  MemoryScreen* mem = surface.get();
  auto ui = demo::Ui::NewUiWith(std::move(surface));
  ASSERT_NE(ui, nullptr);
  ui->Start();
  ui->Step(std::monostate{});
  const Cli& console = ui->Screen().Console();
  const std::size_t startLines = console.RawLog().Size();
  ASSERT_EQ(startLines, 3u);

  // Under the sanitizers every key costs some 15 times as much: a tenth of
  // the keys there keeps the test within seconds and still covers the long
  // log (54,000 lines) for their checks; the full count runs in the plain build.
#ifdef WIDGETS_LOAD_TEST_ASAN
  constexpr int kKeys = 10'000;
#else
  constexpr int kKeys = 100'000;
#endif
  const std::size_t before = AllocatedBytes();
  const std::size_t heldBefore = HeldBytes(console.RawLog()) + HeldBytes(console.LogLines());
  std::size_t expectedLines = startLines;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kKeys; ++i) {
    const Press& p = kRound[static_cast<std::size_t>(i) % kRound.size()];
    ASSERT_TRUE(ui->Step(NewKeyEvent(p.key, p.ch, ModNone)));
    expectedLines += p.traceLines;
  }
  ui->Step(std::monostate{});  // the picture after the last key
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  // Nothing lost: every key's trace is in the log, and the log shows its end.
  ASSERT_EQ(console.RawLog().Size(), expectedLines);
  EXPECT_EQ(expectedLines, 3u + 54u * (kKeys / 10));
  EXPECT_EQ(ui->Screen().ItemList().GetIdx(), 0);
  EXPECT_TRUE(ui->Screen().ItemList().Active());
  EXPECT_EQ(console.Value(), "");
  const auto row = [](std::string text) {
    text.resize(78, ' ');
    return "│" + text + "│";
  };
  EXPECT_EQ(mem->Dump(0, 17, 80, 7),
            (std::vector<std::string>{
                row("LL: Not Active"), row("LL: Setting Active: btn-cancel"),
                row("Looking for widget to pass too..."), row("Passing through to widget: test"),
                row("LL: Handling Event: Up"), row("LL: Pushing to Widget: test-list"), row("> ")}))
      << "the last keys' trace is not the last thing on screen";

  // Memory: what the two logs (the messages and the rows wrapped from them)
  // hold, at most a message's bytes and 16 more, and a little slack for the
  // spare room of their last blocks and of the block lists; nothing per key
  // (in the full run 40 bytes a key would exceed it).
  const std::size_t grown = AllocatedBytes() - before;
  const std::size_t held = HeldBytes(console.RawLog()) + HeldBytes(console.LogLines()) - heldBefore;
  EXPECT_LT(grown, held + held / 16 + (1u << 20))
      << "allocated " << grown << " bytes for " << held << " bytes of log";

  // The next key is handled at once: its cost does not depend on the log.
  // A key takes microseconds; the bound (a quarter of a second) only catches
  // work that grows with the half a million lines logged.
  const auto t1 = std::chrono::steady_clock::now();
  ui->Step(NewKeyEvent(KeyDown, 0, ModNone));
  ui->Step(std::monostate{});
  const double next = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
  EXPECT_EQ(ui->Screen().ItemList().GetIdx(), 1);
  EXPECT_EQ(console.RawLog().Size(), expectedLines + 4);
  EXPECT_LT(next, 0.25);

  RecordProperty("keys_per_second", static_cast<int>(kKeys / seconds));
  RecordProperty("log_lines", static_cast<int>(console.RawLog().Size()));
  RecordProperty("bytes_allocated_per_log_line",
                 static_cast<int>(grown / (console.RawLog().Size() - startLines)));
  std::printf(
      "%d keys in %.2f s (%.0f keys/s); %zu log lines; %zu bytes allocated (%zu held by "
      "the logs); next key %.2f ms\n",
      kKeys, seconds, kKeys / seconds, console.RawLog().Size(), grown, held, next * 1e3);
}

}  // namespace
