// The event queue both surfaces share: order, closing, waking a waiter that
// blocks and one that polls.

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <thread>
#include <variant>

#include "widgets/term/detail/event_queue.h"

namespace widgets::detail {
namespace {

using namespace std::chrono_literals;

// The zero timeout makes poll return at once. A failed poll gives -1 and so counts as not
// readable.
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

// Gives -1 when there is no event, a width the tests do not post.
std::int64_t WidthOf(const std::optional<Event>& ev) {
  return ev ? std::get<SizeEvent>(*ev).width : -1;
}

// While closed, the queue still stores posts and counts them in Size, but Ready and Pop act as if
// it were empty.
TEST(EventQueue, GivesEventsInPostingOrderAndKeepsThemWhileClosed) {
  EventQueue q;
  q.SetOpen(false);
  q.Post(SizeEvent{{}, 1, 1});
  q.Post(SizeEvent{{}, 2, 1});
  EXPECT_FALSE(q.Ready());
  EXPECT_FALSE(q.Pop());
  EXPECT_EQ(q.Size(), 2u);
  q.SetOpen(true);
  EXPECT_EQ(WidthOf(q.Pop()), 1);
  EXPECT_EQ(WidthOf(q.Pop()), 2);
  EXPECT_FALSE(q.Pop());
}

TEST(EventQueue, APostFromAnotherThreadWakesAWaiter) {
  EventQueue q;
  std::thread poster([&] {
    std::this_thread::sleep_for(20ms);
    q.Post(SizeEvent{{}, 7, 1});
  });
  const auto start = Clock::now();
  q.WaitUntil(start + 10s);
  // Half the deadline separates a real wake-up from a wait that merely timed out.
  EXPECT_LT(Clock::now() - start, 5s);
  EXPECT_EQ(WidthOf(q.Pop()), 7);
  poster.join();
}

// Closing must end the wait although there is no event to take.
TEST(EventQueue, ClosingWakesAWaiter) {
  EventQueue q;
  std::thread closer([&] {
    std::this_thread::sleep_for(20ms);
    q.SetOpen(false);
  });
  const auto start = Clock::now();
  q.WaitUntil(start + 10s);
  EXPECT_LT(Clock::now() - start, 5s);
  closer.join();
}

TEST(EventQueue, TheWakeDescriptorIsReadableOnceThereIsSomethingToTake) {
  EventQueue q(true);
  ASSERT_GE(q.WakeFd(), 0);
  EXPECT_FALSE(Readable(q.WakeFd()));
  q.Post(TimeEvent{});
  EXPECT_TRUE(Readable(q.WakeFd()));
  q.Post(TimeEvent{});  // the waiter takes both before it polls again
  // One drain clears the wake-ups of both posts but leaves the events queued, so the waiter must
  // pop until the queue is empty.
  q.DrainWake();
  EXPECT_FALSE(Readable(q.WakeFd()));
  EXPECT_TRUE(q.Pop());
  EXPECT_TRUE(q.Pop());
  q.Post(TimeEvent{});
  EXPECT_TRUE(Readable(q.WakeFd()));
  EXPECT_EQ(EventQueue().WakeFd(), -1);
}

}  // namespace
}  // namespace widgets::detail
