#pragma once

#include <cstdint>
#include <string_view>

#include "widgets/term/cell_style.h"
#include "widgets/term/term_screen.h"

// Drawing and cursor helpers that Menu and MenuItem share; not for users.

namespace widgets::menu_detail {

// The index `step` places away from `i` on a ring of `n` entries (n > 0);
// the result always lies in [0, n), whatever the signs of i and step.
constexpr std::int64_t WrapIndex(std::int64_t i, std::int64_t step, std::int64_t n) {
  return ((i % n + step % n) % n + n) % n;
}

// The rounded box that drops down under an entry or a vertical menu whose
// label starts at (x, y): its top edge carries the label, its inside
// holds `wantH` rows below the label's row.
void DrawDropDownBox(std::int64_t x, std::int64_t y, std::int64_t wantW, std::int64_t wantH,
                     std::string_view label, CellStyle style, TermScreen& screen);

}  // namespace widgets::menu_detail
