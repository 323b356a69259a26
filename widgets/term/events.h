#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <variant>

#include "widgets/term/keys.h"

namespace widgets {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

// One key press.
struct KeyEvent {
  TimePoint time{};
  KeyMod mod = ModNone;
  KeyCode key = 0;
  char32_t ch = 0;  // the character of KeyRune; a control key's own code; else 0

  // The printable name of the key with its modifiers, e.g. "Shift+Ctrl+Up".
  std::string DisplayName() const;
};

// A key event stamped with the current time.
KeyEvent NewKeyEvent(KeyCode key, char32_t ch, KeyMod mod);

// The terminal's size in cells.
struct SizeEvent {
  TimePoint time{};
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// A size event stamped with the current time.
SizeEvent NewSizeEvent(std::int64_t width, std::int64_t height);

// An event that carries only a point in time.
struct TimeEvent {
  TimePoint time{};
};

// An event of a kind the widgets do not handle (for instance the surface
// reporting that its input has closed).
struct OtherEvent {
  TimePoint time{};
};

// What NextEvent gives: monostate is "no event".
using Event = std::variant<std::monostate, KeyEvent, SizeEvent, TimeEvent, OtherEvent>;

}  // namespace widgets
