#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "widgets/term/detail/event_queue.h"
#include "widgets/term/detail/input_decoder.h"

namespace widgets::detail {

// The terminal surface's input source: waits in poll() on the terminal, the
// session's signal pipe and the event queue's wake-up descriptor; decodes
// what the terminal sends into the queue, tells its owner of a size change
// or a resume, and runs the escape delay. A lone Esc arrives after
// kEscDelayMs of silence. A terminal that goes away (hang-up, EOF, read
// error) gives the keys read before it, then one OtherEvent; asked again, it
// raises SIGHUP, and should the program survive that, it sleeps until a
// signal, a post or the deadline, giving an OtherEvent each time.
class TerminalInput {
 public:
  // How long a lone Esc (or the start of a sequence) waits for more input.
  static constexpr int kEscDelayMs = 25;

  // `onSignal(resumed)`: a size change (false) or a resume after a stop (true).
  TerminalInput(int inFd, int signalFd, EventQueue& queue, std::vector<KeySequence> keys, bool utf8,
                std::function<void(bool resumed)> onSignal);

  // The oldest event; waits for one until `deadline` (none: for good).
  // Monostate once the deadline has passed with none.
  Event Next(std::optional<TimePoint> deadline);
  // Whether an event can be had without waiting.
  bool Pending();
  // Input read before a size change comes before its event: a lone Esc
  // still waiting for a follower is complete by then.
  void Flush();

 private:
  enum class Dead { No, Lost, Reported, Raised };
  void takeKeys();
  void waitForInput(std::optional<TimePoint> deadline);
  void pollOnce(std::optional<TimePoint> until);
  void readInput(bool hungUp);
  void readSignals();
  Event deadEvent(std::optional<TimePoint> deadline);

  int inFd_;
  int signalFd_;
  EventQueue& queue_;
  InputDecoder decoder_;
  std::function<void(bool)> onSignal_;
  Dead dead_ = Dead::No;
};

}  // namespace widgets::detail
