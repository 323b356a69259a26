/*
 * Turns successive mouse events into clicks, with the caller's flag as the only state kept between
 * calls.
 */
#include "widgets/detail/click.h"

#include <utility>

namespace widgets::detail {

ClickStep FollowClick(const MouseEvent& ev, std::int64_t w, std::int64_t h, bool& pressed) {
  const bool over = ev.x >= 0 && ev.y >= 0 && ev.x < w && ev.y < h;
  switch (ev.action) {
    case MouseAction::Press:
      if (ev.button != MouseButton::Left) return ClickStep::Ignored;
      pressed = over;
      return ClickStep::Taken;
    case MouseAction::Release:
      // While a press is pending, a release of any button ends it; the exchange clears the flag
      // even when the pointer has left the area.
      if (ev.button != MouseButton::Left && !pressed) return ClickStep::Ignored;
      return std::exchange(pressed, false) && over ? ClickStep::Clicked : ClickStep::Taken;
    case MouseAction::Drag:
      return pressed ? ClickStep::Taken : ClickStep::Ignored;
    case MouseAction::Move:
      break;
  }
  return ClickStep::Ignored;
}

}  // namespace widgets::detail
