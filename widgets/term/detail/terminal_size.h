#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace widgets::detail {

// The largest terminal area the terminal surface works on. A terminal that
// reports more uses its top-left part of this size: ncurses keeps sides in a
// short, and the surface's memory (about 100 bytes a cell over the grid and
// the output's model) stays bounded whatever a terminal or LINES/COLUMNS say.
inline constexpr std::int64_t kMaxTerminalSide = 32767;
inline constexpr std::int64_t kMaxTerminalCells = std::int64_t{1} << 21;

// The part of a `width` x `height` terminal the surface uses: each side at
// most kMaxTerminalSide, the rows cut so that the area is at most
// kMaxTerminalCells; negative sides count as 0.
std::pair<std::int64_t, std::int64_t> ClampTerminalSize(std::int64_t width, std::int64_t height);

// A side as LINES or COLUMNS give it: a positive decimal number, else none.
// Numbers too long to hold count as kMaxTerminalSide (they are cut anyway).
std::optional<std::int64_t> ParseTerminalSide(std::string_view text);

}  // namespace widgets::detail
