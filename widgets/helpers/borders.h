#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "widgets/term/cell_style.h"
#include "widgets/term/term_screen.h"

namespace widgets::helpers {

// Slots of a border set: the sides and corners of a box, then the junctions.
inline constexpr std::size_t BRD_N = 0;
inline constexpr std::size_t BRD_NE = 1;
inline constexpr std::size_t BRD_E = 2;
inline constexpr std::size_t BRD_SE = 3;
inline constexpr std::size_t BRD_S = 4;
inline constexpr std::size_t BRD_SW = 5;
inline constexpr std::size_t BRD_W = 6;
inline constexpr std::size_t BRD_NW = 7;
inline constexpr std::size_t BRD_CROSS_E = 8;
inline constexpr std::size_t BRD_CROSS_H = 9;
inline constexpr std::size_t BRD_CROSS_W = 10;
inline constexpr std::size_t BRD_CROSS_S = 11;
inline constexpr std::size_t BRD_CROSS_V = 12;
inline constexpr std::size_t BRD_CROSS_N = 13;
inline constexpr std::size_t BRD_CROSS_ALL = 14;
inline constexpr std::size_t BRD_SLOTS = 15;

// A border set: box-drawing characters indexed by the slots above.
using BorderSet = std::vector<char32_t>;

// Square corners.
inline constexpr std::array<char32_t, BRD_SLOTS> BRD_SIMPLE = {
    U'─', U'┐', U'│', U'┘', U'─', U'└', U'│', U'┌', U'├', U'─', U'┤', U'┬', U'│', U'┴', U'┼'};
// Rounded corners.
inline constexpr std::array<char32_t, BRD_SLOTS> BRD_CSIMPLE = {
    U'─', U'╮', U'│', U'╯', U'─', U'╰', U'│', U'╭', U'├', U'─', U'┤', U'┬', U'│', U'┴', U'┼'};

// A copy of `border` with spaces appended up to 15 entries.
BorderSet ValidateBorder(std::span<const char32_t> border);

// The outline of the box with corners (x1, y1) and (x2, y2), both included.
void Border(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
            std::span<const char32_t> border, CellStyle s, TermScreen& screen);
// Border, then the inside cleared with spaces.
void BorderFilled(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                  std::span<const char32_t> border, CellStyle s, TermScreen& screen);
// The outline with `ttl` set into the top edge, cut with "..." when too long.
void TitledBorder(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                  std::string_view ttl, std::span<const char32_t> border, CellStyle s,
                  TermScreen& screen);
// TitledBorder, then the inside cleared with spaces.
void TitledBorderFilled(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                        std::string_view ttl, std::span<const char32_t> border, CellStyle s,
                        TermScreen& screen);

}  // namespace widgets::helpers
