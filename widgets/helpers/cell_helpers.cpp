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
  // Only the cells up to the right edge of the grid (or of the clip) are
  // visited, so a long text costs what shows; `col` stays below the width,
  // so it cannot overflow. A row outside the clip is only measured.
  const CellRect area = screen.DrawArea();
  const std::int64_t width = area.right;
  const bool onGrid = y >= area.top && y < area.bottom;
  std::int64_t col = x;
  for (unicode::ClusterReader reader(text); !reader.AtEnd() && col < width;) {
    // Runs of printable ASCII go to the surface whole.
    const bool ascii = static_cast<unsigned char>(text[reader.Position()]) < 0x80;
    std::string_view run =
        ascii ? reader.TakeAsciiRun(static_cast<std::uint64_t>(detail::SatSub(width, col)))
              : std::string_view();
    if (!run.empty()) {
      const std::int64_t end = col + static_cast<std::int64_t>(run.size());
      // Only the part from column 0 on; `end` does not overflow, as col < width.
      if (end <= 0) {
        run = {};
      } else if (col < 0) {
        run.remove_prefix(static_cast<std::size_t>(-col));
      }
      if (onGrid && !run.empty()) screen.WriteAscii(std::max<std::int64_t>(col, 0), y, run, style);
      col = end;
      continue;
    }
    const std::size_t start = reader.Position();
    const unicode::Cluster c = reader.Next();
    const std::size_t length = c.end - start;
    if (onGrid && col >= 0) {
      // One code point (or an invalid byte, as U+FFFD) is a cell of its own
      // kind; a longer cluster is kept whole in its cell.
      if (length == 1 || length == unicode::Utf8Length(c.first)) {
        if (c.width == 2) {
          screen.WriteWideCell(col, y, c.first, style);
        } else {
          screen.WriteCell(col, y, c.first, style);
        }
      } else {
        screen.WriteCluster(col, y, text.substr(start, length), style);
      }
    } else if (onGrid && col == -1 && c.width == 2) {
      screen.WriteCell(0, y, U' ', style);  // the right half of one cut by the left edge
    }
    col += c.width;
  }
  return col;
}

std::int64_t DrawTextPadded(std::int64_t x, std::int64_t y, std::string_view text,
                            std::int64_t width, CellStyle style, TermScreen& screen) {
  const std::int64_t end = DrawText(x, y, text, style, screen);
  const std::int64_t padEnd = std::min(detail::SatAdd(x, width), screen.DrawArea().right);
  if (end >= padEnd) return end;
  Fill(end, y, padEnd - 1, y, U' ', style, screen);
  return padEnd;
}

}  // namespace widgets::helpers
