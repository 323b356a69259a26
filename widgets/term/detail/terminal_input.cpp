#include "widgets/term/detail/terminal_input.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string_view>
#include <utility>

namespace widgets::detail {

namespace {

// The time from now to `t` for ppoll, >= 0, and at most a day (a far
// deadline is no reason to overflow the timespec). Nanoseconds, so that a
// timer waits no longer than it must.
timespec TimeUntil(TimePoint t) {
  const auto left = std::clamp<std::chrono::nanoseconds>(
      t - Clock::now(), std::chrono::nanoseconds(0), std::chrono::hours(24));
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(left);
  return timespec{static_cast<time_t>(secs.count()), static_cast<long>((left - secs).count())};
}

// Waits in ppoll until one of `fds` is ready or `until` (none: for good).
int Wait(pollfd* fds, nfds_t n, std::optional<TimePoint> until) {
  const timespec left = until ? TimeUntil(*until) : timespec{};
  return ppoll(fds, n, until ? &left : nullptr, nullptr);
}

}  // namespace

TerminalInput::TerminalInput(int inFd, int signalFd, EventQueue& queue,
                             std::vector<KeySequence> keys, bool utf8,
                             std::function<void(bool resumed)> onSignal)
    : inFd_(inFd),
      signalFd_(signalFd),
      queue_(queue),
      decoder_(std::move(keys), utf8),
      onSignal_(std::move(onSignal)) {}

void TerminalInput::takeKeys() {
  while (auto ev = decoder_.Next()) queue_.Post(Event(*ev));
}

Event TerminalInput::Next(std::optional<TimePoint> deadline) {
  bool waited = false;
  for (;;) {
    if (auto ev = queue_.Pop()) return std::move(*ev);
    if (dead_ != Dead::No) return deadEvent(deadline);
    // A deadline already past still takes what is ready: one wait of no time.
    if (deadline && waited && Clock::now() >= *deadline) return std::monostate{};
    waitForInput(deadline);
    waited = true;
  }
}

bool TerminalInput::Pending() {
  if (!queue_.Ready() && dead_ == Dead::No) pollOnce(TimePoint{});  // a time already past: no wait
  return queue_.Ready() || dead_ == Dead::Lost;
}

void TerminalInput::Flush() {
  if (!decoder_.Pending()) return;
  decoder_.Timeout();
  takeKeys();
}

// One wait for input, a signal, a post, the end of the escape delay or the
// caller's deadline; whatever it brings goes into the queue.
void TerminalInput::waitForInput(std::optional<TimePoint> deadline) {
  if (decoder_.Pending() && !decoder_.DelayRunning()) {
    // The rest of a cut sequence may have come while the program was busy:
    // take what is there before the delay starts.
    pollOnce(TimePoint{});  // a time already past: no wait
    if (queue_.Ready() || !decoder_.Pending() || dead_ != Dead::No) return;
  }
  std::optional<TimePoint> until = deadline;
  if (const auto esc = decoder_.WaitDeadline(Clock::now(), std::chrono::milliseconds(kEscDelayMs)))
    until = until ? std::min(*until, *esc) : *esc;
  pollOnce(until);
  if (!queue_.Ready() && decoder_.ExpireAt(Clock::now())) takeKeys();
}

void TerminalInput::pollOnce(std::optional<TimePoint> until) {
  pollfd fds[3] = {{inFd_, POLLIN, 0}, {signalFd_, POLLIN, 0}, {queue_.WakeFd(), POLLIN, 0}};
  const int r = Wait(fds, 3, until);
  if (r < 0) {
    // Interrupted: go round again. Any other failure would repeat at once, so
    // it counts as losing the terminal rather than a reason to spin.
    if (errno != EINTR && errno != EAGAIN) dead_ = Dead::Lost;
    return;
  }
  if (r == 0) return;
  if (fds[0].revents != 0) readInput((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0);
  if (fds[1].revents != 0) readSignals();
  if (fds[2].revents != 0) queue_.DrainWake();
}

void TerminalInput::readInput(bool hungUp) {
  char buf[4096];
  const ssize_t n = read(inFd_, buf, sizeof buf);
  if (n > 0) {
    decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
    takeKeys();
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN) && !hungUp) return;
  // EOF, a read error, or a hang-up with nothing left to read: a paste cut
  // short is delivered.
  decoder_.Finish();
  takeKeys();
  dead_ = Dead::Lost;
}

void TerminalInput::readSignals() {
  bool resume = false;
  char buf[64];
  for (ssize_t n; (n = read(signalFd_, buf, sizeof buf)) > 0;)
    resume = resume ||
             std::string_view(buf, static_cast<std::size_t>(n)).find('c') != std::string_view::npos;
  if (dead_ == Dead::No) onSignal_(resume);
}

Event TerminalInput::deadEvent(std::optional<TimePoint> deadline) {
  switch (dead_) {
    case Dead::No:
      break;
    case Dead::Lost:
      dead_ = Dead::Reported;
      return OtherEvent{Clock::now()};
    case Dead::Reported:
      // What a hang-up does: with SIGHUP's default action (or our handler) the
      // process ends here. A program that ignores or handles it gets control
      // back, and one more event so that it can look at what its handler did.
      dead_ = Dead::Raised;
      raise(SIGHUP);
      return OtherEvent{Clock::now()};
    case Dead::Raised: {
      // Nothing will come from the terminal again: sleep until a signal, a
      // post or the deadline.
      pollfd fds[2] = {{signalFd_, POLLIN, 0}, {queue_.WakeFd(), POLLIN, 0}};
      if (Wait(fds, 2, deadline) == 0) break;
      char buf[64];
      while (read(signalFd_, buf, sizeof buf) > 0) {
      }
      if (fds[1].revents != 0) {
        queue_.DrainWake();
        if (auto ev = queue_.Pop()) return std::move(*ev);
      }
      return OtherEvent{Clock::now()};
    }
  }
  return std::monostate{};
}

}  // namespace widgets::detail
