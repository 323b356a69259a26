#include "widgets/wdgt_progress_bar.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/detail/saturate.h"
#include "widgets/helpers/format.h"
#include "widgets/helpers/text_helpers.h"
#include "widgets/term/unicode.h"

namespace widgets {

namespace {

// The percentage's columns: "100%", right-aligned.
constexpr std::int64_t kPercentWidth = 4;

// A cell filled by 1 to 7 eighths from the left; index 8 is a full cell.
constexpr std::array<char32_t, 9> kEighths = {U' ', U'▏', U'▎', U'▍', U'▌', U'▋', U'▊', U'▉', U'█'};

// Whole units of `scale` in the fraction of `cells`, truncated; a bar wider
// than a double counts exactly ends at its width.
std::int64_t Filled(double fraction, std::int64_t cells, std::int64_t scale) {
  const double exact = fraction * static_cast<double>(cells) * static_cast<double>(scale);
  if (exact >= 0x1p62) return detail::kMaxInt64;
  return static_cast<std::int64_t>(exact);
}

}  // namespace

void ProgressBar::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = true;
}

bool ProgressBar::HandleKey(KeyEvent&) { return false; }

void ProgressBar::SetFraction(double f) {
  fraction = std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0);
}

// The text and the percentage each take a blank after them; each is left
// out when the bar would keep less than a column with it.
void ProgressBar::Draw(TermScreen& screen) {
  if (!visible || w <= 0 || h <= 0) return;
  helpers::Fill(x, y, detail::SatAdd(x, w - 1), y, U' ', style, screen);
  std::int64_t room = w;
  const std::int64_t percentCols = room > kPercentWidth + 1 ? kPercentWidth + 1 : 0;
  room -= percentCols;
  const std::int64_t textCols = text.empty() ? 0 : unicode::TextWidth(text) + 1;
  const bool withText = textCols > 0 && room > textCols;
  std::int64_t left = x;
  if (withText) {
    helpers::DrawText(x, y, text, style, screen);
    left = detail::SatAdd(x, textCols);
    room -= textCols;
  }
  drawBar(left, room, screen);
  if (percentCols == 0) return;
  // The nudge keeps a fraction such as 0.29 (28.999999999999996 in binary) at 29.
  const std::string percent = helpers::Format("%d%%", static_cast<int>(fraction * 100 + 1e-9));
  const std::int64_t end = detail::SatAdd(x, w);
  helpers::DrawText(end - unicode::TextWidth(percent), y, percent, style, screen);
}

void ProgressBar::drawBar(std::int64_t left, std::int64_t width, TermScreen& screen) const {
  if (width <= 0) return;
  if (!screen.ShowsUnicode()) {
    const std::int64_t cells = std::min(Filled(fraction, width, 1), width);
    if (cells > 0) helpers::Fill(left, y, detail::SatAdd(left, cells - 1), y, U'#', style, screen);
    return;
  }
  const std::int64_t eighths = Filled(fraction, width, 8);
  const std::int64_t cells = std::min(eighths / 8, width);
  if (cells > 0) helpers::Fill(left, y, detail::SatAdd(left, cells - 1), y, U'█', style, screen);
  if (cells < width && eighths % 8 != 0) {
    screen.WriteCell(detail::SatAdd(left, cells), y,
                     kEighths[static_cast<std::size_t>(eighths % 8)], style);
  }
}

}  // namespace widgets
