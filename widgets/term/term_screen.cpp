#include "widgets/term/term_screen.h"

#include <algorithm>

namespace widgets {

void TermScreen::FillCells(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                           char32_t ch, CellStyle style) {
  // Only the part inside the grid: a huge rectangle costs what shows.
  const auto [width, height] = Dimensions();
  const std::int64_t left = std::max<std::int64_t>(std::min(x1, x2), 0);
  const std::int64_t right = std::min(std::max(x1, x2), width - 1);
  const std::int64_t top = std::max<std::int64_t>(std::min(y1, y2), 0);
  const std::int64_t bottom = std::min(std::max(y1, y2), height - 1);
  for (std::int64_t row = top; row <= bottom; ++row) {
    if (grid_) {
      grid_->FillRow(row, left, right, ch, style);
    } else {
      for (std::int64_t col = left; col <= right; ++col) writeCell(col, row, ch, style);
    }
  }
}

void TermScreen::WriteAscii(std::int64_t x, std::int64_t y, std::string_view text,
                            CellStyle style) {
  if (grid_) {
    grid_->WriteAscii(x, y, text, style);
    return;
  }
  const std::int64_t width = Dimensions().first;
  for (const char c : text) {
    if (x >= width) break;
    writeCell(x++, y, static_cast<unsigned char>(c), style);
  }
}

}  // namespace widgets
