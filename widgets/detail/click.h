#pragma once

#include <cstdint>

#include "widgets/term/events.h"

namespace widgets::detail {

/// What a mouse event did to a button-like widget's click.
enum class ClickStep : std::uint8_t {
  Ignored,  ///< Not the left button: left to others.
  Taken,    ///< A press, a drag, or a release that completes nothing.
  Clicked,  ///< A release over the area after a press over it.
};

/// The click of a button-like widget of `w` by `h` cells, from `ev` in its
/// own cells: a left press over the area, then a left release over it. A
/// press that leaves and is released elsewhere does nothing. `pressed` is
/// the widget's own record of a press over it waiting for its release.
ClickStep FollowClick(const MouseEvent& ev, std::int64_t w, std::int64_t h, bool& pressed);

}  // namespace widgets::detail
