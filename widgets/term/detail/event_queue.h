#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "widgets/term/events.h"

namespace widgets::detail {

// The event queue of a surface, the same for the terminal and the in-memory
// one: any thread may Post; the surface's own thread takes events with Pop.
// While closed (before Begin, after End) posts are kept but Pop gives none.
// A waiter either blocks in WaitUntil or, for a surface that waits in poll()
// on other descriptors too, polls WakeFd: an eventfd that a post into an
// empty queue makes readable (a waiter looks at the queue before it polls,
// so a post into a queue that holds events needs no wake-up).
class EventQueue {
 public:
  // `wakeFd`: keep an eventfd for poll() waiters.
  explicit EventQueue(bool wakeFd = false);
  ~EventQueue();
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // Queues `ev` behind the others and wakes a waiter.
  void Post(Event ev);
  // The oldest event; none while closed or empty.
  std::optional<Event> Pop();
  // Whether Pop has an event to give.
  bool Ready() const;
  // How many events are queued (also while closed).
  std::size_t Size() const;
  // Waits until Pop has an event, the queue closes, or `deadline`.
  void WaitUntil(TimePoint deadline);
  // Opens or closes the queue; closing wakes every waiter.
  void SetOpen(bool open);
  // Drops every queued event.
  void Clear();

  // The eventfd (or -1), and emptying it once a poll() saw it readable.
  int WakeFd() const { return wakeFd_; }
  void DrainWake() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<Event> events_;  // guarded by mutex_
  bool open_ = true;          // guarded by mutex_
  int wakeFd_ = -1;
};

}  // namespace widgets::detail
