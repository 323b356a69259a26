/*
 * Keeps three indexes over one list of labels: the selection, the cursor and the first row in
 * view. Moving the cursor leaves the selection alone until Choose copies it over, and the scroll
 * position catches up only when TopInView is next called.
 */
#include "widgets/detail/choice_options.h"

#include <algorithm>

#include "widgets/helpers/detail/saturate.h"
#include "widgets/term/unicode.h"

namespace widgets::detail {

void ChoiceOptions::Add(std::string_view label) {
  labels.emplace_back(label);
  widest = std::max(widest, unicode::TextWidth(label));
}

std::string_view ChoiceOptions::Label(std::int64_t i) const {
  if (i < 0 || i >= Count()) return {};
  return labels[static_cast<std::size_t>(i)];
}

bool ChoiceOptions::Select(std::int64_t i) {
  if (i < 0 || i >= Count()) return false;
  selected = cursor = i;
  return true;
}

bool ChoiceOptions::Choose() {
  if (Count() == 0) return false;
  const bool changed = cursor != selected;
  selected = cursor;
  // A copy, so that a callback replacing itself does not destroy what runs.
  if (const ChangeFunc f = onChange; changed && f) f(selected);
  return true;
}

bool ChoiceOptions::MoveCursorTo(std::int64_t i) {
  const std::int64_t to = std::clamp<std::int64_t>(i, 0, std::max<std::int64_t>(Count() - 1, 0));
  const bool moved = to != cursor;
  cursor = to;
  return moved;
}

std::int64_t ChoiceOptions::TopInView(std::int64_t rows) {
  rows = std::max<std::int64_t>(rows, 1);
  if (cursor < top) top = cursor;
  // With 10 options, 4 rows and the cursor on 7, a top of 0 becomes 7 - 4 + 1 = 4; the clamp below
  // caps it at 10 - 4 = 6.
  if (cursor >= SatAdd(top, rows)) top = cursor - rows + 1;
  top = std::clamp<std::int64_t>(top, 0, std::max<std::int64_t>(Count() - rows, 0));
  return top;
}

}  // namespace widgets::detail
