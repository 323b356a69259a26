#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "widgets/export.h"
#include "widgets/term/cell_style.h"
#include "widgets/term/term_screen.h"

/// @file
/// Boxes drawn from box-drawing characters, with or without a title.

namespace widgets::helpers {

/// @name Slots of a border set
/// The sides and corners of a box, then the junctions.
///@{
inline constexpr std::size_t BRD_N = 0;           ///< Top edge.
inline constexpr std::size_t BRD_NE = 1;          ///< Top right corner.
inline constexpr std::size_t BRD_E = 2;           ///< Right edge.
inline constexpr std::size_t BRD_SE = 3;          ///< Bottom right corner.
inline constexpr std::size_t BRD_S = 4;           ///< Bottom edge.
inline constexpr std::size_t BRD_SW = 5;          ///< Bottom left corner.
inline constexpr std::size_t BRD_W = 6;           ///< Left edge.
inline constexpr std::size_t BRD_NW = 7;          ///< Top left corner.
inline constexpr std::size_t BRD_CROSS_E = 8;     ///< Junction opening to the east (├).
inline constexpr std::size_t BRD_CROSS_H = 9;     ///< Horizontal line through a junction row.
inline constexpr std::size_t BRD_CROSS_W = 10;    ///< Junction opening to the west (┤).
inline constexpr std::size_t BRD_CROSS_S = 11;    ///< Junction opening to the south (┬).
inline constexpr std::size_t BRD_CROSS_V = 12;    ///< Vertical line through a junction column.
inline constexpr std::size_t BRD_CROSS_N = 13;    ///< Junction opening to the north (┴).
inline constexpr std::size_t BRD_CROSS_ALL = 14;  ///< Four-way junction (┼).
inline constexpr std::size_t BRD_SLOTS = 15;      ///< The number of slots.
///@}

/// A border set: box-drawing characters indexed by the slots above.
using BorderSet = std::vector<char32_t>;

/// Square corners.
inline constexpr std::array<char32_t, BRD_SLOTS> BRD_SIMPLE = {
    U'─', U'┐', U'│', U'┘', U'─', U'└', U'│', U'┌', U'├', U'─', U'┤', U'┬', U'│', U'┴', U'┼'};
/// Rounded corners.
inline constexpr std::array<char32_t, BRD_SLOTS> BRD_CSIMPLE = {
    U'─', U'╮', U'│', U'╯', U'─', U'╰', U'│', U'╭', U'├', U'─', U'┤', U'┬', U'│', U'┴', U'┼'};

/// A copy of `border` with spaces appended up to 15 entries.
WIDGETS_API BorderSet ValidateBorder(std::span<const char32_t> border);

/// The outline of the box with corners (x1, y1) and (x2, y2), both included.
WIDGETS_API void Border(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                        std::span<const char32_t> border, CellStyle s, TermScreen& screen);
/// Border, then the inside cleared with spaces.
WIDGETS_API void BorderFilled(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                              std::span<const char32_t> border, CellStyle s, TermScreen& screen);
/// The outline with `ttl` set into the top edge, cut with "..." when too long.
WIDGETS_API void TitledBorder(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                              std::string_view ttl, std::span<const char32_t> border, CellStyle s,
                              TermScreen& screen);
/// TitledBorder, then the inside cleared with spaces.
WIDGETS_API void TitledBorderFilled(std::int64_t x1, std::int64_t y1, std::int64_t x2,
                                    std::int64_t y2, std::string_view ttl,
                                    std::span<const char32_t> border, CellStyle s,
                                    TermScreen& screen);

}  // namespace widgets::helpers
