#pragma once

#include <cstdint>
#include <functional>

#include "widgets/keymap.h"

// The cursor row of a widget that shows a window of rows (Table, Tree) and
// the first row in view: one place for the rules and keys they share.

namespace widgets::detail {

/// Moves `cursor` to `row` clamped to [0, count); true when it moved (a key
/// that moves nothing is left to the container).
bool MoveRow(std::int64_t& cursor, std::int64_t row, std::int64_t count);

/// The first row in view after moving `top` as little as it takes to show
/// `cursor` in a window of `rows`, never so far that the window ends below
/// the last of `count` rows while rows above are hidden.
std::int64_t TopToShow(std::int64_t cursor, std::int64_t top, std::int64_t rows,
                       std::int64_t count);

/// Binds Up, Down, PgUp, PgDn, Home and End in `map` to `moveBy`, which moves
/// the cursor by that many rows (clamping), a page being `page()` rows.
void BindRowKeys(KeyMap& map, const std::function<bool(std::int64_t)>& moveBy,
                 const std::function<std::int64_t()>& page);

}  // namespace widgets::detail
