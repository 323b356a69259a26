#pragma once

#include <cstdint>

#include "widgets/export.h"
#include "widgets/term/events.h"

/// @file
/// Coord: cell positions and sizes, and drawing a child relative to its container.

namespace widgets {

class Widget;
class TermScreen;

/// A cell position (column X, row Y) or a size (width X, height Y).
struct WIDGETS_API Coord {
  std::int64_t X = 0;  ///< Column, or width.
  std::int64_t Y = 0;  ///< Row, or height.

  /// The sum of both coordinates, component by component.
  constexpr Coord Add(Coord o) const { return {X + o.X, Y + o.Y}; }
  /// A size event of width X and height Y, stamped with the current time.
  SizeEvent ResizeEvent() const;
  /// Draws `w` as if its position were relative to this point, then puts its
  /// position back: containers draw their children through it.
  void DrawOffset(Widget& w, TermScreen& screen) const;

  /// Equal when both components are.
  constexpr bool operator==(const Coord&) const = default;
};

}  // namespace widgets
