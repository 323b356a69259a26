#include "widgets/helpers/cell_helpers.h"

#include <algorithm>
#include <cstddef>

#include "widgets/helpers/detail/saturate.h"
#include "widgets/term/unicode.h"

namespace widgets::helpers {

void Fill(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, char32_t r,
          CellStyle style, TermScreen& screen) {
  // Only the part inside the grid is visited: a huge rectangle costs what shows.
  screen.FillCells(x1, y1, x2, y2, r, style);
}

std::int64_t DrawText(std::int64_t x, std::int64_t y, std::string_view text, CellStyle style,
                      TermScreen& screen) {
  // Only the cells up to the grid's right edge are visited, so a long text
  // costs what shows; `col` stays below the width, so it cannot overflow.
  const auto [width, height] = screen.Dimensions();
  const bool onGrid = y >= 0 && y < height;
  std::int64_t col = x;
  for (unicode::ClusterReader reader(text); !reader.AtEnd() && col < width;) {
    const unicode::Cluster c = reader.Next();
    if (onGrid && col >= 0) screen.WriteCell(col, y, c.first, style);
    col += c.width;
  }
  return col;
}

std::int64_t DrawTextPadded(std::int64_t x, std::int64_t y, std::string_view text,
                            std::int64_t width, CellStyle style, TermScreen& screen) {
  const std::int64_t end = DrawText(x, y, text, style, screen);
  const std::int64_t padEnd = std::min(detail::SatAdd(x, width), screen.Dimensions().first);
  if (end >= padEnd) return end;
  Fill(end, y, padEnd - 1, y, U' ', style, screen);
  return padEnd;
}

}  // namespace widgets::helpers
