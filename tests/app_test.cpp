/*
 * Drives an App one pass at a time with Step, or to its end with Run, and checks what reaches the
 * root widget, the screen and the queued callbacks. Input waits on a MemoryScreen or comes through
 * Post, After and Every; the results are read from the Probe's records and the screen's dump. In
 * Fixture the App owns the screen, and a clock moved by hand decides which timers are due. Tasks
 * run on the thread that calls Step or Run, so the plain vectors and counters they change need no
 * lock. Frame counts include the one that SetRoot makes due.
 */
#include "widgets/app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <latch>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/fake_widget.h"
#include "widgets/term/memory_screen.h"
#include "widgets/wdgt_linear_layout.h"
#include "widgets/wdgt_top_menu_layout.h"

namespace widgets {
namespace {

using namespace std::chrono_literals;
using testing::FakeWidget;

// A leaf that counts what the App hands it.
class Probe : public FakeWidget {
 public:
  Probe() : FakeWidget("probe") {}
  // Counts the frame, then leaves the painting to FakeWidget, whose '#' cells the dumps look for.
  void Draw(TermScreen& screen) override {
    ++draws;
    FakeWidget::Draw(screen);
  }
  void HandleTime(const TimeEvent& ev) override { times.push_back(ev.time); }
  int draws = 0;
  std::vector<TimePoint> times;
};

// An App over a 10x3 MemoryScreen, with a clock the test moves by hand.
struct Fixture {
  // Borrowed: the App owns the surface, so this pointer is good only while `app` lives.
  MemoryScreen* screen = nullptr;
  std::unique_ptr<App> app;
  TimePoint now{std::chrono::hours(1)};
  Probe root;

  Fixture() {
    auto surface = std::make_unique<MemoryScreen>(10, 3);
    // Taken before the move below, which leaves `surface` null.
    screen = surface.get();
    app = std::make_unique<App>(std::move(surface));
    // The clock captures `this`, so a Fixture must stay where it was built.
    app->SetClock([this] { return now; });
  }
  // Moves the clock to `at` past its start and takes one pass.
  bool StepAt(std::chrono::milliseconds at) {
    // `at` counts from the fixed start, not from the last pass: StepAt(10ms) and then StepAt(40ms)
    // leaves the clock at 40 ms, not 50.
    now = TimePoint{std::chrono::hours(1)} + at;
    return app->Step();
  }
};

// ---- the loop: frames, events, burst ----

TEST(AppLoop, DrawsAFrameOnlyAfterSomethingChanged) {
  Fixture f;
  f.app->Step();  // no root: nothing to draw
  EXPECT_EQ(f.screen->PresentCount(), 0);
  f.app->SetRoot(f.root);
  // SetRoot itself hands on the screen's size; no Step has run with this root yet.
  EXPECT_EQ(f.root.resizedTo, (Coord{10, 3}));
  EXPECT_TRUE(f.app->Step());
  EXPECT_EQ(f.screen->PresentCount(), 1);
  EXPECT_EQ(f.screen->Dump(0, 0, 10, 1), std::vector<std::string>{"##########"});
  f.app->Step();
  f.app->Step();
  EXPECT_EQ(f.root.draws, 1) << "nothing happened, yet a frame was drawn";
  f.app->Post([] {});
  f.app->Step();
  EXPECT_EQ(f.root.draws, 2) << "a posted task is followed by a frame";
}

TEST(AppLoop, AQueuedBurstOfKeysCostsOneFrame) {
  Fixture f;
  f.app->SetRoot(f.root);
  f.app->Step();
  for (int i = 0; i < 100; ++i) f.screen->PostRune(U'x');
  f.app->Step();
  EXPECT_EQ(f.root.keysSeen.size(), 100u);
  // One frame from the Step before the keys, one after all hundred.
  EXPECT_EQ(f.root.draws, 2);
  EXPECT_EQ(f.screen->PendingEvents(), 0u);
}

// The menu bar sets its entries' focus as it draws; a burst with no frame
// between its keys must still reach the entry a frame would have focused.
TEST(AppLoop, KeysOfABurstActAsWithAFrameAfterEach) {
  Fixture f;
  auto top = NewTopMenuLayout("top", StyleDefault);
  int exits = 0;
  Menu& bar = top->Menu();
  auto exitItem = bar.CreateMenuItem("Exit", [&] { return ++exits > 0; });
  top->AddMenuItems(
      MakeMenuItems(bar.CreateMenuItem("File", {}, MakeMenuItems(std::move(exitItem)))));
  top->SetActive(true);
  f.app->SetRoot(*top);
  f.app->Step();
  f.screen->PostKey(KeyEsc);  // the bar takes the keyboard, File open, Exit under the cursor
  f.screen->PostKey(KeyEnter);
  // Both keys wait for this one pass. If only the frame at its end set the focus, Enter would find
  // no focused entry and `exits` would stay 0.
  f.app->Step();
  EXPECT_EQ(exits, 1);
}

TEST(AppLoop, ABurstOfResizesResizesTheRootAndRepaintsOnce) {
  Fixture f;
  f.app->SetRoot(f.root);
  f.app->Step();
  // All three sizes are queued before the pass. The root hears of each, but the resync and the
  // repaint happen once, at the last size, 7x1.
  f.screen->Resize(6, 2);
  f.screen->Resize(8, 3);
  f.screen->Resize(7, 1);
  f.app->Step();
  EXPECT_EQ(f.screen->ResyncCount(), 1);
  EXPECT_EQ(f.root.resizedTo, (Coord{7, 1}));
  EXPECT_EQ(std::count(f.root.calls.begin(), f.root.calls.end(), "HandleResize"), 4)
      << "SetRoot's and each of the three";
  EXPECT_EQ(f.root.draws, 2);
  EXPECT_EQ(f.screen->Dump(), std::vector<std::string>{"#######"});
}

TEST(AppLoop, RunGivesTheRootItsSizeAndTheTerminalBackAtQuit) {
  Fixture f;
  // The fixture's clock moves only by hand, and nothing moves it while Run holds this thread, so
  // it is taken out first.
  f.app->SetClock({});
  // Run blocks the test's thread, so the task that ends it has to be queued beforehand.
  f.app->Post([&] { f.app->Quit(4); });
  EXPECT_EQ(f.app->Run(f.root), 4);
  EXPECT_EQ(f.root.resizedTo, (Coord{10, 3}));
  EXPECT_TRUE(f.screen->Ended());
  EXPECT_FALSE(f.app->Running());
}

TEST(AppLoop, RunEndsWhenATaskEndsTheSurface) {
  Fixture f;
  f.app->SetClock({});
  // No Quit here: ending the surface is enough to stop the loop, and the status is then 0.
  f.app->Post([&] { f.app->Surface().End(); });
  EXPECT_EQ(f.app->Run(f.root), 0);
  EXPECT_FALSE(f.app->Running());
}

// ---- posting and quitting from other threads ----

TEST(AppThreads, TasksFromEightThreadsRunOnceEachInEachThreadsOrder) {
  constexpr int kThreads = 8, kTasks = 2000;
  Fixture f;
  f.app->SetRoot(f.root);
  std::vector<std::vector<int>> ran(kThreads);  // touched by the loop's thread only
  // Holds the threads back until all eight have arrived, so that their posts compete for the queue
  // instead of coming one thread after the other.
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < kTasks; ++i) f.app->Post([&ran, t, i] { ran[t].push_back(i); });
    });
  }
  // After the joins all 16000 tasks are queued; the single Step below must run them all and still
  // draw just one frame.
  for (auto& thread : threads) thread.join();
  f.app->Step();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(ran[t].size(), static_cast<std::size_t>(kTasks)) << "thread " << t;
    for (int i = 0; i < kTasks; ++i) ASSERT_EQ(ran[t][i], i) << "thread " << t;
  }
  EXPECT_EQ(f.root.draws, 1);
}

// Run waits for the posts of threads that start after it: every post wakes it.
TEST(AppThreads, RunTakesPostsFromThreadsWhileItWaits) {
  constexpr int kThreads = 8, kTasks = 500;
  Fixture f;
  f.app->SetClock({});
  std::vector<int> next(kThreads, 0);
  int total = 0;
  bool inOrder = true;
  std::vector<std::thread> threads;
  // A task starts the threads, so none of them can post before Run is in its loop.
  f.app->Post([&] {
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < kTasks; ++i) {
          f.app->Post([&, t, i] {
            // Thread t's tasks must come as 0, 1, 2 and so on; the && keeps `inOrder` false after
            // a miss. The 4000th task to run quits, whichever thread posted it.
            inOrder = inOrder && next[t]++ == i;
            if (++total == kThreads * kTasks) f.app->Quit(9);
          });
        }
      });
    }
  });
  EXPECT_EQ(f.app->Run(f.root), 9);
  // The threads are done posting, since the last task has run, but a std::thread destroyed while
  // still joinable would end the program.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(total, kThreads * kTasks);
  EXPECT_TRUE(inOrder);
}

TEST(AppThreads, QuitFromAnotherThreadEndsRun) {
  Fixture f;
  f.app->SetClock({});
  std::thread quitter;
  // The task assigns `quitter` on the thread that is inside Run, the same one that joins it
  // afterwards, so the handle itself is never shared.
  f.app->Post([&] { quitter = std::thread([&] { f.app->Quit(3); }); });
  EXPECT_EQ(f.app->Run(f.root), 3);
  quitter.join();
  EXPECT_TRUE(f.screen->Ended());
}

TEST(AppThreads, QuitStopsTheLoopBeforeWhatIsStillQueuedAndKeepsTheFirstStatus) {
  Fixture f;
  f.app->SetRoot(f.root);
  std::vector<int> ran;
  f.app->Post([&] { ran.push_back(1); });
  f.app->Post([&] {
    ran.push_back(2);
    // Quit does not cut the running task short: the next line still runs, but its 6 loses to the 5
    // already set.
    f.app->Quit(5);
    f.app->Quit(6);
  });
  f.app->Post([&] { ran.push_back(3); });
  EXPECT_FALSE(f.app->Step());
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_EQ(f.root.draws, 0) << "no frame after Quit";
  EXPECT_FALSE(f.app->Step());
  // The quit outlasts the pass: a later Run does not start afresh but returns the kept status.
  EXPECT_EQ(f.app->Run(f.root), 5);
}

// ---- timers, on the test clock ----

TEST(AppTimers, RunInTheOrderOfTheirDueTimesThenOfTheirMaking) {
  Fixture f;
  std::vector<std::string> ran;
  // A plain pair, not a structured binding: clang 14 cannot capture one.
  for (const auto& timer : {std::pair{30ms, "c"}, {10ms, "a1"}, {20ms, "b"}, {10ms, "a2"}}) {
    // Copies the pointer to a string literal, which outlives the list; a reference to `timer`
    // would dangle by the time the callback runs.
    const char* name = timer.second;
    f.app->After(timer.first, [&ran, name] { ran.push_back(name); });
  }
  f.StepAt(9ms);
  EXPECT_TRUE(ran.empty());
  f.StepAt(10ms);
  EXPECT_EQ(ran, (std::vector<std::string>{"a1", "a2"}));
  // b and c come due in the same pass, though c was made first; their due times, 20 and 30 ms, set
  // the order.
  f.StepAt(40ms);
  EXPECT_EQ(ran, (std::vector<std::string>{"a1", "a2", "b", "c"}));
  f.StepAt(100ms);
  EXPECT_EQ(ran.size(), 4u) << "a timer made by After runs once";
}

TEST(AppTimers, APeriodicTimerKeepsToItsGridAndDropsMissedTicks) {
  Fixture f;
  std::vector<TimePoint> ticks;
  // Records the clock of the pass, not the due time: the tick due at 200 ms is noted as 250.
  f.app->Every(100ms, [&] { ticks.push_back(f.app->Now()); });
  const TimePoint start = f.now;
  struct Case {
    std::chrono::milliseconds at;
    std::size_t ticksSoFar;
  };
  // Late by 50 ms at 250: the next tick is still due at 300, not 350. Busy
  // until 780: ticks 4 to 7 collapse into one, the next is due at 800.
  for (Case c : {Case{99ms, 0},
                 {100ms, 1},
                 {250ms, 2},
                 {299ms, 2},
                 {300ms, 3},
                 {780ms, 4},
                 {780ms, 4},
                 {799ms, 4},
                 {800ms, 5}}) {
    f.StepAt(c.at);
    EXPECT_EQ(ticks.size(), c.ticksSoFar) << "at " << c.at.count() << " ms";
  }
  EXPECT_EQ(ticks.back(), start + 800ms);
}

TEST(AppTimers, CancelWorksFromInsideATaskAlsoOnATimerDueInTheSamePass) {
  Fixture f;
  int ticks = 0, otherRan = 0;
  TimerId self{};
  // Captured by reference because Every returns the id after the lambda is built. No pass runs in
  // between, so `self` is set before the first tick; the ticks at 10, 20 and 30 ms are then the
  // only ones.
  self = f.app->Every(10ms, [&] {
    if (++ticks == 3) f.app->Cancel(self);
  });
  TimerId other = f.app->After(25ms, [&] { ++otherRan; });
  // Due at 24 ms, one before `other`. Passes come every 5 ms, so both are due in the one at 25,
  // where this task runs first and must still stop the other.
  f.app->After(25ms - 1ms, [&] { f.app->Cancel(other); });
  for (int ms = 10; ms <= 100; ms += 5) f.StepAt(std::chrono::milliseconds(ms));
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(otherRan, 0);
  f.app->Cancel(self);  // already gone: ignored
  f.app->Cancel(TimerId{});
}

TEST(AppTimers, ATimerMadeByATaskWaitsForTheNextPass) {
  Fixture f;
  int runs = 0;
  // Makes a new timer from a copy of itself. The clock stands still, so that timer is due at once;
  // if the running pass took it too, Step would never return.
  std::function<void()> again = [&] {
    ++runs;
    f.app->After(0ms, again);
  };
  f.app->After(0ms, again);
  f.StepAt(0ms);
  EXPECT_EQ(runs, 1);
  f.StepAt(0ms);
  EXPECT_EQ(runs, 2);
}

TEST(AppTimers, HugeDelaysNeverComeDue) {
  Fixture f;
  f.app->SetRoot(f.root);
  int runs = 0;
  const auto count = [&runs] { ++runs; };
  f.app->After(std::chrono::milliseconds::max(), count);
  // 300 years are about 9.46e18 ns, just over the int64 limit of 9.22e18. A due time reckoned in
  // nanoseconds without a check would overflow and could land in the past.
  f.app->After(std::chrono::hours(24 * 365 * 300), count);
  f.app->Every(std::chrono::milliseconds::max(), count);
  f.app->Every(std::chrono::hours(24 * 365 * 300), count);
  for (const auto at :
       {0ms, 1ms, 1000ms, std::chrono::milliseconds(std::chrono::hours(24 * 365))}) {
    f.StepAt(at);
  }
  EXPECT_EQ(runs, 0);
}

// A timer that never comes due leaves the loop waiting, not spinning.
TEST(AppTimers, AHugePeriodWaitsWithoutABusyLoop) {
  auto surface = std::make_unique<MemoryScreen>(10, 3);
  App app(std::move(surface));
  Probe root;
  int runs = 0;
  app.Every(std::chrono::milliseconds::max(), [&runs] { ++runs; });
  app.After(std::chrono::milliseconds::max(), [&runs] { ++runs; });
  std::thread quitter([&app] {
    // Leaves Run waiting in real time, as no test clock is set here. A loop that kept waking to
    // draw would soon exceed the two frames allowed below.
    std::this_thread::sleep_for(100ms);
    app.Quit(0);
  });
  app.Run(root);
  quitter.join();
  EXPECT_EQ(runs, 0);
  EXPECT_LE(root.draws, 2);
}

TEST(AppTimers, TheTickCallsHandleTimeOnTheRootOnlyWhenSet) {
  Fixture f;
  f.app->SetRoot(f.root);
  f.StepAt(1000ms);
  EXPECT_TRUE(f.root.times.empty()) << "the tick is off by default";
  // The tick counts from this call, at 1000 ms, and so is due at 1250 and 1500. Each tick brings a
  // frame; with the one drawn at 1000 that makes three.
  f.app->SetTick(250ms);
  f.StepAt(1250ms);
  f.StepAt(1500ms);
  EXPECT_EQ(f.root.times, (std::vector<TimePoint>{f.now - 250ms, f.now}));
  EXPECT_EQ(f.root.draws, 3);
  // A period of zero turns the tick off again.
  f.app->SetTick(0ms);
  f.StepAt(5000ms);
  EXPECT_EQ(f.root.times.size(), 2u);
}

// ---- keys ----

TEST(AppKeys, CtrlCWithAnyModifiersQuitsWithStatusZeroByDefault) {
  for (KeyMod mod : {ModNone, ModShift, ModAlt, ModCtrl}) {
    Fixture f;
    f.app->SetRoot(f.root);
    // Queued ahead of Ctrl-C, so the root still gets the letter in the pass that quits.
    f.screen->PostRune(U'a');
    f.screen->PostKey(KeyCtrlC, 3, mod);
    EXPECT_FALSE(f.app->Step());
    EXPECT_EQ(f.root.keysSeen, std::vector<KeyCode>{KeyRune}) << "Ctrl-C reached the root";
    EXPECT_EQ(f.app->Run(f.root), 0);
  }
}

TEST(AppKeys, AFilterOfOnesOwnSeesEveryKeyFirstAndCtrlCStillQuits) {
  Fixture f;
  f.app->SetRoot(f.root);
  std::vector<KeyCode> filtered;
  // Returning true swallows the key: Esc stops here, while Tab goes on to the root.
  f.app->SetKeyFilter([&](KeyEvent& key) {
    filtered.push_back(key.key);
    return key.key == KeyEsc;
  });
  f.screen->PostKey(KeyEsc);
  f.screen->PostKey(KeyTab);
  EXPECT_TRUE(f.app->Step());
  EXPECT_EQ(f.root.keysSeen, (std::vector<KeyCode>{KeyTab}));
  f.app->SetKeyFilter({});
  f.screen->PostKey(KeyEsc);
  f.app->Step();
  EXPECT_EQ(f.root.keysSeen.back(), KeyEsc);
  // Returning false passes the key on, so Ctrl-C gets through to the quit key. The second Esc is
  // not in `filtered`, as it came while no filter was set.
  f.app->SetKeyFilter([&](KeyEvent& key) { return filtered.push_back(key.key), false; });
  f.screen->PostKey(KeyCtrlC);
  EXPECT_FALSE(f.app->Step()) << "the quit key is kept beside a filter";
  EXPECT_EQ(filtered, (std::vector<KeyCode>{KeyEsc, KeyTab, KeyCtrlC}));
}

TEST(AppKeys, TheQuitKeyIsChosenOrTurnedOff) {
  Fixture f;
  f.app->SetRoot(f.root);
  f.app->SetQuitKey(std::nullopt);
  f.screen->PostKey(KeyCtrlC);
  EXPECT_TRUE(f.app->Step());
  EXPECT_EQ(f.root.keysSeen, std::vector<KeyCode>{KeyCtrlC});
  // For a rune key the rune counts as well as the code: 'w' is also a KeyRune, yet the loop goes
  // on.
  f.app->SetQuitKey(NewKeyEvent(KeyRune, U'q', ModNone));
  f.screen->PostRune(U'w');
  EXPECT_TRUE(f.app->Step());
  f.screen->PostRune(U'q');
  EXPECT_FALSE(f.app->Step());
  Fixture g;
  // Q is the 17th letter, 16 after A, and Ctrl-Q's control character is 17. Choosing it replaces
  // Ctrl-C, which then no longer quits.
  constexpr KeyCode kCtrlQ = KeyCtrlA + 16;
  g.app->SetQuitKey(kCtrlQ);
  g.app->SetRoot(g.root);
  g.screen->PostKey(KeyCtrlC);
  EXPECT_TRUE(g.app->Step());
  g.screen->PostKey(kCtrlQ, 17, ModCtrl);
  EXPECT_FALSE(g.app->Step());
}

TEST(AppKeys, AFilterAndALoggerMayReplaceThemselvesAsTheyRun) {
  Fixture f;
  f.app->SetRoot(f.root);
  int runs = 0;
  std::string big(256, 'x');  // a capture too large to be kept inside the function
  // The filter reads `big` after it has replaced itself. If SetKeyFilter destroyed the running
  // function at once, that read would touch freed memory. It swallows Tab; Esc then finds no
  // filter and reaches the root.
  f.app->SetKeyFilter([&f, &runs, big](KeyEvent&) {
    f.app->SetKeyFilter({});
    runs += static_cast<int>(big.size());
    return true;
  });
  f.screen->PostKey(KeyTab);
  f.screen->PostKey(KeyEsc);
  f.app->Step();
  EXPECT_EQ(runs, 256);
  EXPECT_EQ(f.root.keysSeen, std::vector<KeyCode>{KeyEsc});

  auto layout = NewLinearLayout("layout", StyleDefault);
  FakeWidget child("child");
  layout->Add(&child);
  std::vector<std::string> lines;
  // The same for a logger: it uses its captures after removing itself. However often the two
  // SetActive calls log, one line is kept.
  layout->SetLogger([&layout, &lines, big](std::string_view format, helpers::FormatArgs) {
    layout->SetLogger({});
    lines.emplace_back(format.substr(0, big.size()));
  });
  layout->SetActive(true);
  layout->SetActive(true);
  EXPECT_EQ(lines.size(), 1u);
}

// A paste goes to the root as text: no filter and no quit key sees it.
TEST(AppKeys, APasteGoesToTheRootPastTheFilterAndTheQuitKey) {
  class Taker : public FakeWidget {
   public:
    Taker() : FakeWidget("taker") {}
    bool HandlePaste(PasteEvent& ev) override { return pasted.push_back(ev.text), true; }
    std::vector<std::string> pasted;
  };
  Fixture f;
  Taker taker;
  auto layout = NewLinearLayout("layout", StyleDefault);
  layout->Add(&taker);
  f.app->SetRoot(*layout);
  int filtered = 0;
  f.app->SetKeyFilter([&](KeyEvent&) { return ++filtered, false; });
  // The literal is split because a hex escape takes all hex digits that follow, and d, e and f are
  // such digits. The text holds Ctrl-C's character, yet Step returns true.
  f.screen->PostEvent(PasteEvent{f.now,
                                 "abc\x03"
                                 "def\r"});
  EXPECT_TRUE(f.app->Step());
  EXPECT_EQ(taker.pasted, std::vector<std::string>{"abc\x03"
                                                   "def\r"});
  EXPECT_EQ(filtered, 0);
  EXPECT_TRUE(taker.keysSeen.empty());
}

// ---- failures ----

TEST(AppFailures, AThrowingTaskGivesTheTerminalBackAndGoesOn) {
  {
    Fixture f;
    f.app->SetRoot(f.root);
    f.app->Post([] { throw std::runtime_error("task failed"); });
    EXPECT_THROW(f.app->Step(), std::runtime_error);
    EXPECT_TRUE(f.screen->Ended());
    EXPECT_FALSE(f.app->Running());
  }
  {
    Fixture f;
    f.app->SetClock({});
    f.app->After(0ms, [] { throw std::logic_error("timer failed"); });
    EXPECT_THROW(f.app->Run(f.root), std::logic_error);
    EXPECT_TRUE(f.screen->Ended());
  }
}

TEST(AppFailures, OpenAppOnAnUnknownTerminalGivesTheSurfacesError) {
  const char* saved = std::getenv("TERM");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string term = saved ? saved : "";
  setenv("TERM", "no-such-terminal", 1);
  auto [app, error] = OpenApp();
  // TERM is restored before the checks, since a failing ASSERT leaves the test at once. A variable
  // that was not set is removed, not left empty.
  if (saved)
    setenv("TERM", term.c_str(), 1);
  else
    unsetenv("TERM");
  EXPECT_EQ(app, nullptr);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->text.find("no-such-terminal"), std::string::npos) << error->text;
}

}  // namespace
}  // namespace widgets
