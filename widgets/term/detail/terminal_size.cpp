/*
 * Bounds terminal sizes, whether measured or given as text, with plain arithmetic and no state.
 */
#include "widgets/term/detail/terminal_size.h"

#include <algorithm>

namespace widgets::detail {

std::pair<std::int64_t, std::int64_t> ClampTerminalSize(std::int64_t width, std::int64_t height) {
  const std::int64_t w = std::clamp<std::int64_t>(width, 0, kMaxTerminalSide);
  std::int64_t h = std::clamp<std::int64_t>(height, 0, kMaxTerminalSide);
  // Width wins: 32767 columns leave 64 rows. The test avoids dividing by zero.
  if (w > 0) h = std::min(h, kMaxTerminalCells / w);
  return {w, h};
}

std::optional<std::int64_t> ParseTerminalSide(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Capping at each digit prevents overflow, while later characters are still checked.
    n = std::min<std::int64_t>(n * 10 + (c - '0'), kMaxTerminalSide + 1);
  }
  if (n == 0) return std::nullopt;
  return std::min(n, kMaxTerminalSide);
}

}  // namespace widgets::detail
