/*
 * Works on the caller's cursor, scroll position and key map, with no state of its own. A key only
 * moves the cursor, through moveBy; the scroll position follows when TopToShow is called.
 */
#include "widgets/detail/row_cursor.h"

#include <algorithm>

#include "widgets/helpers/detail/saturate.h"

namespace widgets::detail {

bool MoveRow(std::int64_t& cursor, std::int64_t row, std::int64_t count) {
  if (count <= 0) return false;
  const std::int64_t to = std::clamp<std::int64_t>(row, 0, count - 1);
  if (to == cursor) return false;
  cursor = to;
  return true;
}

std::int64_t TopToShow(std::int64_t cursor, std::int64_t top, std::int64_t rows,
                       std::int64_t count) {
  if (rows <= 0) return top;
  if (cursor < top) top = cursor;
  if (cursor >= SatAdd(top, rows)) top = cursor - rows + 1;
  return std::clamp<std::int64_t>(top, 0, std::max<std::int64_t>(count - rows, 0));
}

void BindRowKeys(KeyMap& map, const std::function<bool(std::int64_t)>& moveBy,
                 const std::function<std::int64_t()>& page) {
  const auto by = [moveBy](std::int64_t step) {
    return [moveBy, step](KeyEvent&) { return moveBy(step); };
  };
  map.Add(KeyUp, by(-1));
  map.Add(KeyDown, by(1));
  // Home and End pass the extreme int64 steps, so moveBy has to add them to the cursor without
  // overflow before it clamps.
  map.Add(KeyHome, by(kMinInt64));
  map.Add(KeyEnd, by(kMaxInt64));
  // The page size is asked for at each key press, so a changed height counts at once.
  map.Add(KeyPgUp, [moveBy, page](KeyEvent&) { return moveBy(-page()); });
  map.Add(KeyPgDn, [moveBy, page](KeyEvent&) { return moveBy(page()); });
}

}  // namespace widgets::detail
