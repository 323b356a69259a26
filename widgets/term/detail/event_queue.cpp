/*
 * Hands events from posting threads to the surface's thread through one deque; open_ gates only
 * taking them out, not putting them in.
 */
#include "widgets/term/detail/event_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace widgets::detail {

EventQueue::EventQueue(bool wakeFd)
    : wakeFd_(wakeFd ? eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC) : -1) {}

EventQueue::~EventQueue() {
  if (wakeFd_ >= 0) close(wakeFd_);
}

void EventQueue::Post(Event ev) {
  bool wasEmpty = false;
  {
    const std::lock_guard lock(mutex_);
    // Read under the same lock as the push, so two racing posts cannot both find the queue empty
    // unless it was emptied in between.
    wasEmpty = events_.empty();
    events_.push_back(std::move(ev));
  }
  posted_.notify_one();
  // A full counter already holds a wake-up, so a failed write loses nothing.
  if (wasEmpty && wakeFd_ >= 0) {
    const std::uint64_t one = 1;
    const ssize_t n = write(wakeFd_, &one, sizeof one);
    static_cast<void>(n);
  }
}

std::optional<Event> EventQueue::Pop() {
  const std::lock_guard lock(mutex_);
  if (!open_ || events_.empty()) return std::nullopt;
  Event ev = std::move(events_.front());
  events_.pop_front();
  return ev;
}

bool EventQueue::Ready() const {
  const std::lock_guard lock(mutex_);
  return open_ && !events_.empty();
}

std::size_t EventQueue::Size() const {
  const std::lock_guard lock(mutex_);
  return events_.size();
}

void EventQueue::WaitUntil(TimePoint deadline) {
  std::unique_lock lock(mutex_);
  // Closing satisfies the wait too, so a return does not promise an event.
  posted_.wait_until(lock, deadline, [this] { return !open_ || !events_.empty(); });
}

void EventQueue::SetOpen(bool open) {
  {
    const std::lock_guard lock(mutex_);
    open_ = open;
  }
  posted_.notify_all();
}

void EventQueue::Clear() {
  const std::lock_guard lock(mutex_);
  events_.clear();
}

// One read sets the counter back to 0, however many wake-ups it holds. Drain before looking at the
// queue, or the wake-up of a post in between is lost.
void EventQueue::DrainWake() const {
  std::uint64_t count = 0;
  const ssize_t n = read(wakeFd_, &count, sizeof count);
  static_cast<void>(n);
}

}  // namespace widgets::detail
