#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <variant>

#include "widgets/export.h"
#include "widgets/term/keys.h"

/// @file
/// The events a surface delivers: keys, size changes, time.

namespace widgets {

/// The clock that stamps events.
using Clock = std::chrono::steady_clock;
/// The time of an event.
using TimePoint = Clock::time_point;

/// One key press.
struct WIDGETS_API KeyEvent {
  TimePoint time{};      ///< When the key arrived.
  KeyMod mod = ModNone;  ///< The modifiers held.
  KeyCode key = 0;       ///< The key's code; KeyRune for a typed character.
  char32_t ch = 0;       ///< The character of KeyRune; a control key's own code; else 0.

  /// The printable name of the key with its modifiers, e.g. "Shift+Ctrl+Up".
  std::string DisplayName() const;
};

/// A key event stamped with the current time.
WIDGETS_API KeyEvent NewKeyEvent(KeyCode key, char32_t ch, KeyMod mod);

/// The terminal's size in cells.
struct WIDGETS_API SizeEvent {
  TimePoint time{};         ///< When the size changed.
  std::int64_t width = 0;   ///< Columns.
  std::int64_t height = 0;  ///< Rows.
};

/// A size event stamped with the current time.
WIDGETS_API SizeEvent NewSizeEvent(std::int64_t width, std::int64_t height);

/// An event that carries only a point in time.
struct WIDGETS_API TimeEvent {
  TimePoint time{};  ///< The point in time.
};

/// An event of a kind the widgets do not handle (for instance the surface
/// reporting that its input has closed).
struct WIDGETS_API OtherEvent {
  TimePoint time{};  ///< When it happened.
};

/// Text the user pasted (between the terminal's bracketed paste markers):
/// delivered whole, never as keys, so no key binding fires for it.
struct WIDGETS_API PasteEvent {
  TimePoint time{};  ///< When the paste ended.
  std::string text;  ///< The pasted text, UTF-8, line breaks as they came.
};

/// The mouse button of a MouseEvent; the wheel counts as buttons.
enum class MouseButton : std::uint8_t {
  None,  ///< No button (motion without one, or a release the terminal did not name).
  Left,
  Middle,
  Right,
  WheelUp,
  WheelDown,
  WheelLeft,
  WheelRight,
};

/// What the pointer did.
enum class MouseAction : std::uint8_t {
  Press,    ///< A button went down (every wheel step is a press).
  Release,  ///< A button came up.
  Drag,     ///< Motion with a button held.
  Move,     ///< Motion with no button held.
};

/// Which pointer motion a surface with the mouse on reports.
enum class MouseMotion : std::uint8_t {
  Buttons,  ///< Presses, releases, the wheel, and motion while a button is held.
  All,      ///< Also motion with no button held (terminals send a lot of it).
};

/// One mouse report. `x` and `y` are cells from 0: from the grid's top-left
/// corner as the surface gives it, from the widget's own corner in
/// Widget::HandleMouse.
struct WIDGETS_API MouseEvent {
  TimePoint time{};                         ///< When the report arrived.
  std::int64_t x = 0;                       ///< Column.
  std::int64_t y = 0;                       ///< Row.
  MouseButton button = MouseButton::None;   ///< The button or wheel direction.
  MouseAction action = MouseAction::Press;  ///< Press, release, drag or move.
  KeyMod mod = ModNone;                     ///< Shift, Alt and Ctrl as held.
};

/// What NextEvent gives: monostate is "no event".
using Event = std::variant<std::monostate, KeyEvent, SizeEvent, TimeEvent, OtherEvent, PasteEvent,
                           MouseEvent>;

}  // namespace widgets
