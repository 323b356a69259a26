/*
 * Breaks a label's text into rows and draws those that fit its area, rebuilding them at each draw
 * so that a new text, width or wrap setting needs no refresh.
 */
#include "widgets/wdgt_label.h"

#include <cstddef>
#include <limits>

#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/detail/saturate.h"
#include "widgets/helpers/text_helpers.h"

namespace widgets {

void Label::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = true;
}

bool Label::HandleKey(KeyEvent&) { return false; }

// Without wrapping, a width no line reaches leaves only the line feeds to break at.
std::vector<std::string> Label::Rows(std::int64_t width) const {
  return helpers::WrapStringToSlice(text, wrap ? width : std::numeric_limits<std::int64_t>::max());
}

void Label::Draw(TermScreen& screen) {
  if (!visible || w <= 0 || h <= 0) return;
  const std::vector<std::string> rows = Rows(w);
  for (std::size_t i = 0; i < rows.size() && static_cast<std::int64_t>(i) < h; ++i) {
    // Unwrapped rows can be wider than w, hence the cut; the saturating sum keeps a y near the
    // int64 maximum from overflowing.
    helpers::DrawText(x, detail::SatAdd(y, static_cast<std::int64_t>(i)),
                      helpers::CutToWidth(rows[i], w), style, screen);
  }
}

}  // namespace widgets
