/*
 * Turns a label's position and the wanted size into the edges of a box, saturating at the int64
 * limits: x = 5 with wantW = 10 gives 4 and 15 as left and right.
 */
#include "widgets/detail/menu_detail.h"

#include "widgets/helpers/borders.h"
#include "widgets/helpers/detail/saturate.h"

namespace widgets::menu_detail {

void DrawDropDownBox(std::int64_t x, std::int64_t y, std::int64_t wantW, std::int64_t wantH,
                     std::string_view label, CellStyle style, TermScreen& screen) {
  helpers::TitledBorderFilled(detail::SatSub(x, 1), y, detail::SatAdd(x, wantW),
                              detail::SatAdd(y, wantH), label, helpers::BRD_CSIMPLE, style, screen);
}

}  // namespace widgets::menu_detail
