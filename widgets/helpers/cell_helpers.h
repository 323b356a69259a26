#pragma once

#include <cstdint>
#include <string_view>

#include "widgets/export.h"
#include "widgets/term/cell_style.h"
#include "widgets/term/term_screen.h"

/// @file
/// Filling cells and writing text into a row.

namespace widgets::helpers {

/// Puts `r` into every cell between the two corners, both included; the
/// corners may come in either order.
WIDGETS_API void Fill(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                      char32_t r, CellStyle style, TermScreen& screen);

/// Writes the characters (grapheme clusters) of `text` into row y from
/// column x, each into as many cells as it is wide (two for a wide one), an
/// invalid byte as U+FFFD in one. A wide character cut by the grid's left or
/// right edge shows as a blank. Gives the column after the text; a text
/// that reaches the grid's right edge is neither drawn nor measured past it,
/// and then gives a column at or beyond the edge.
WIDGETS_API std::int64_t DrawText(std::int64_t x, std::int64_t y, std::string_view text,
                                  CellStyle style, TermScreen& screen);

/// DrawText, then spaces up to `width` columns from x when the text is
/// narrower; never cut. Cells past the grid's edge are not visited, however
/// wide. Gives the column after what was drawn, as DrawText does.
WIDGETS_API std::int64_t DrawTextPadded(std::int64_t x, std::int64_t y, std::string_view text,
                                        std::int64_t width, CellStyle style, TermScreen& screen);

}  // namespace widgets::helpers
