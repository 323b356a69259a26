#include "widgets/term/term_screen.h"

#include <algorithm>

namespace widgets {

void TermScreen::FillCells(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                           char32_t ch, CellStyle style) {
  const std::int64_t left = std::min(x1, x2), right = std::max(x1, x2);
  const std::int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (grid_) {
    grid_->FillRect(left, top, right, bottom, ch, style);
    return;
  }
  // Only the part inside the grid: a huge rectangle costs what shows.
  const auto [width, height] = Dimensions();
  for (std::int64_t row = std::max<std::int64_t>(top, 0); row <= std::min(bottom, height - 1);
       ++row) {
    for (std::int64_t col = std::max<std::int64_t>(left, 0); col <= std::min(right, width - 1);
         ++col) {
      writeCell(col, row, ch, style);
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
