// The event queue both surfaces share: posting from other threads, waiting
// with a deadline, and asking whether an event is ready. The in-memory surface
// here; the terminal surface in terminal_events_test.cpp.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <variant>
#include <vector>

#include "widgets/term/memory_screen.h"

namespace widgets {
namespace {

using namespace std::chrono_literals;

// A key event whose rune says who posted it (thread) and in which order (n).
KeyEvent Tagged(int thread, int n) {
  return KeyEvent{Clock::now(), ModNone, KeyRune, static_cast<char32_t>(thread * 100000 + n)};
}

TEST(MemoryScreenEventsTest, PostsFromManyThreadsArriveOnceInEachThreadsOrder) {
  MemoryScreen screen(1, 1);
  constexpr int kThreads = 8;
  constexpr int kEach = 2000;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&screen, t] {
      for (int n = 0; n < kEach; ++n) screen.PostEvent(Tagged(t, n));
    });
  }
  // Taken while the posters still run: the reader and the writers overlap.
  std::vector<int> next(kThreads, 0);
  int received = 0;
  const auto giveUp = Clock::now() + 60s;
  while (received < kThreads * kEach && Clock::now() < giveUp) {
    const Event ev = screen.NextEventUntil(Clock::now() + 1s);
    const auto* key = std::get_if<KeyEvent>(&ev);
    if (!key) continue;
    const int t = static_cast<int>(key->ch / 100000);
    const int n = static_cast<int>(key->ch % 100000);
    ASSERT_GE(t, 0);
    ASSERT_LT(t, kThreads);
    ASSERT_EQ(n, next[static_cast<std::size_t>(t)]) << "thread " << t;
    ++next[static_cast<std::size_t>(t)];
    ++received;
  }
  for (auto& p : posters) p.join();
  EXPECT_EQ(received, kThreads * kEach);
  EXPECT_FALSE(screen.EventPending());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(screen.NextEvent()));
}

TEST(MemoryScreenEventsTest, AWaitingNextEventUntilWakesForAPost) {
  MemoryScreen screen(1, 1);
  std::atomic<bool> waiting{false};
  std::thread poster([&] {
    while (!waiting.load()) std::this_thread::yield();
    screen.PostEvent(OtherEvent{Clock::now()});
  });
  waiting.store(true);
  // A deadline far off: only the post can end this wait.
  const Event ev = screen.NextEventUntil(Clock::now() + 1h);
  poster.join();
  EXPECT_TRUE(std::holds_alternative<OtherEvent>(ev));
}

TEST(MemoryScreenEventsTest, EndWakesAWaitingNextEventUntilWithNoEvent) {
  MemoryScreen screen(1, 1);
  std::atomic<bool> waiting{false};
  std::thread ender([&] {
    while (!waiting.load()) std::this_thread::yield();
    screen.End();
  });
  waiting.store(true);
  const Event ev = screen.NextEventUntil(Clock::now() + 1h);
  ender.join();
  EXPECT_TRUE(std::holds_alternative<std::monostate>(ev));
  EXPECT_TRUE(screen.Ended());
}

TEST(MemoryScreenEventsTest, DeadlineGivesNoEventButAReadyOneStillComes) {
  MemoryScreen screen(1, 1);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(screen.NextEventUntil(Clock::now() + 5ms)));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(screen.NextEventUntil(TimePoint{})));
  screen.PostKey(KeyEnter);
  // A deadline long past still gives what is queued.
  const Event ev = screen.NextEventUntil(TimePoint{});
  ASSERT_TRUE(std::holds_alternative<KeyEvent>(ev));
  EXPECT_EQ(std::get<KeyEvent>(ev).key, KeyEnter);
}

TEST(MemoryScreenEventsTest, EventPendingFollowsTheQueue) {
  MemoryScreen screen(2, 2);
  EXPECT_FALSE(screen.EventPending());
  screen.PostRune(U'x');
  screen.Resize(3, 3);
  EXPECT_TRUE(screen.EventPending());
  EXPECT_EQ(screen.PendingEvents(), 2u);
  screen.NextEvent();
  EXPECT_TRUE(screen.EventPending());
  screen.NextEvent();
  EXPECT_FALSE(screen.EventPending());
}

TEST(MemoryScreenEventsTest, PostingAfterEndOnlyQueuesAndBeginGivesItBack) {
  MemoryScreen screen(1, 1);
  screen.End();
  screen.PostKey(KeyTab);
  EXPECT_FALSE(screen.EventPending());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(screen.NextEventUntil(Clock::now() + 1h)));
  ASSERT_FALSE(screen.Begin().has_value());
  EXPECT_TRUE(screen.EventPending());
  EXPECT_TRUE(std::holds_alternative<KeyEvent>(screen.NextEvent()));
}

}  // namespace
}  // namespace widgets
