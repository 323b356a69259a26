// Text as the demo's screen lays it out, for the reference ncurses programs:
// a button's label centred the way the demo centres it.
#pragma once

#include <cstddef>
#include <string>

// `text` in `width` columns: padded with the extra space in front when the
// padding is odd, or cut evenly from both ends when too long.
inline std::string Centred(const std::string& text, int width) {
  if (width <= 0) return {};
  const auto target = static_cast<std::size_t>(width);
  if (text.size() >= target) return text.substr((text.size() - target) / 2, target);
  const std::size_t missing = target - text.size();
  const std::size_t front = (missing + 1) / 2;
  return std::string(front, ' ') + text + std::string(missing - front, ' ');
}
