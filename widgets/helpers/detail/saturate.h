#pragma once

#include <cstdint>
#include <limits>

// Arithmetic on cell positions and sizes that clamps to the int64 range instead
// of overflowing: a widget placed or sized near the limits then draws off the
// grid, where nothing shows, rather than wrapping round onto it. Not for users.

namespace widgets::detail {

inline constexpr std::int64_t kMaxInt64 = std::numeric_limits<std::int64_t>::max();
inline constexpr std::int64_t kMinInt64 = std::numeric_limits<std::int64_t>::min();

// a + b, clamped.
constexpr std::int64_t SatAdd(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (!__builtin_add_overflow(a, b, &r)) return r;
  return b > 0 ? kMaxInt64 : kMinInt64;
}

// a - b, clamped.
constexpr std::int64_t SatSub(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (!__builtin_sub_overflow(a, b, &r)) return r;
  return b < 0 ? kMaxInt64 : kMinInt64;
}

}  // namespace widgets::detail
