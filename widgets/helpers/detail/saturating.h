#pragma once

#include <cstdint>
#include <limits>

/// @file
/// Coordinate arithmetic that stops at the int64 limits instead of
/// overflowing: a box at the far end of the coordinate space is simply off
/// the grid.

namespace widgets::helpers::detail {

/// a + b, held at the nearest limit when it would overflow.
constexpr std::int64_t AddSat(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (!__builtin_add_overflow(a, b, &out)) return out;
  return b > 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

/// a - b, held at the nearest limit when it would overflow.
constexpr std::int64_t SubSat(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (!__builtin_sub_overflow(a, b, &out)) return out;
  return b < 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

}  // namespace widgets::helpers::detail
