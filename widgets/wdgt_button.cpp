#include "widgets/wdgt_button.h"

#include "widgets/detail/click.h"

#include <algorithm>
#include <cstdint>

#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/detail/saturate.h"
#include "widgets/helpers/text_helpers.h"
#include "widgets/term/unicode.h"

namespace widgets {

namespace {

std::string Repeat(std::string_view s, std::int64_t n) {
  std::string out;
  for (std::int64_t i = 0; i < n; ++i) out += s;
  return out;
}

// Where a label `len` columns wide starts in a framed row of `w` columns:
// centred between the two ends, the front taking the odd column.
std::int64_t FramedTextStart(std::int64_t w, std::int64_t len) { return 1 + (w - 2 - len + 1) / 2; }

}  // namespace

void Button::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = true;
  onPressed = [] { return false; };
  tabbable = true;
  focusable = true;
}

bool Button::HandleKey(KeyEvent& ev) {
  if (!active || ev.key != KeyEnter) return false;
  return runAction();
}

bool Button::HandleMouse(MouseEvent& ev) {
  const detail::ClickStep step = detail::FollowClick(ev, w, h, clickPressed);
  if (step == detail::ClickStep::Clicked) runAction();
  return step != detail::ClickStep::Ignored;
}

// A copy, so that an action replacing itself does not destroy the callable
// that is running.
bool Button::runAction() const {
  const Action action = onPressed;
  return action ? action() : false;
}

void Button::Draw(TermScreen& screen) {
  if (!visible) return;
  const CellStyle s = active ? style.Bold(true) : style;
  const std::int64_t len = unicode::TextWidth(label);
  if (h == 1 && w > len + 2) {
    drawFramed(y, U'[', U' ', label, U']', s, screen);
  } else if (h == 1) {
    helpers::DrawText(x, y, oneRowText(), s, screen);
  } else if (h == 2) {
    drawTwoRows(s, screen);
  } else {
    drawBox(s, screen);
  }
}

// The one-row shapes narrower than the label's width plus two (wider ones
// are drawn by drawFramed).
std::string Button::oneRowText() const {
  const std::int64_t len = unicode::TextWidth(label);
  if (w < len) return std::string(helpers::CutToWidth(label, w));
  if (w == len + 2) return "[" + label + "]";
  return label;
}

// A row of w columns: `left`, then `text` centred in the w - 2 columns between
// (it fits; the front gets the odd column, as helpers::Center gives it) on
// `fill`, then `right`. Only the columns on the grid are visited, so the cost
// is bounded by the grid however wide the button is.
void Button::drawFramed(std::int64_t row, char32_t left, char32_t fill, std::string_view text,
                        char32_t right, CellStyle s, TermScreen& screen) const {
  const std::int64_t gridW = screen.Dimensions().first;
  // The button's own columns [first, last) that lie on the grid.
  const std::int64_t first = x >= 0 ? 0 : std::min(detail::SatSub(0, x), w);
  const std::int64_t last = std::clamp(detail::SatSub(gridW, x), first, w);
  if (first >= last) return;
  const std::int64_t len = unicode::TextWidth(text);
  const std::int64_t textStart = FramedTextStart(w, len);  // relative to x
  const std::int64_t textEnd = textStart + len;
  const auto put = [&](std::int64_t from, std::int64_t to, char32_t glyph) {
    from = std::max(from, first);
    to = std::min(to, last);
    if (from < to) helpers::Fill(x + from, row, x + to - 1, row, glyph, s, screen);
  };
  put(0, 1, left);
  put(1, textStart, fill);
  if (textStart < last && textEnd > first) helpers::DrawText(x + textStart, row, text, s, screen);
  put(textEnd, w - 1, fill);
  put(w - 1, w, right);
}

std::optional<Coord> Button::CursorPos() const {
  const std::int64_t len = unicode::TextWidth(label);
  if (h >= 3) return w > 2 ? Coord{FramedTextStart(w, std::min(len, w - 2)), 1} : Coord{0, 0};
  if (h == 1 && w >= len + 2) return Coord{FramedTextStart(w, len), 0};
  return Coord{h == 2 && w == len + 2 ? 1 : 0, 0};
}

void Button::drawTwoRows(CellStyle s, TermScreen& screen) const {
  const std::int64_t len = unicode::TextWidth(label);
  std::string top;
  if (w < len) {
    top = helpers::CutToWidth(label, w);
  } else if (w == len + 2) {
    top = "╭" + label + "╮";
  } else {
    top = label;
  }
  helpers::DrawText(x, y, top, s, screen);
  // The bottom line is as wide as the top one; a top line of fewer than two
  // columns has no room for the two corners, so the row stays untouched.
  const std::int64_t topChars = unicode::TextWidth(top);
  if (topChars < 2) return;
  helpers::DrawText(x, detail::SatAdd(y, 1), "╰" + Repeat("─", topChars - 2) + "╯", s, screen);
}

void Button::drawBox(CellStyle s, TermScreen& screen) const {
  if (w <= 1) {
    helpers::DrawText(x, y, "╬", s, screen);
    return;
  }
  if (w == 2) {
    helpers::DrawText(x, y, "[]", s, screen);
    return;
  }
  drawFramed(y, U'╭', U'─', "", U'╮', s, screen);
  const std::int64_t middle = detail::SatAdd(y, 1);
  if (w - 2 >= unicode::TextWidth(label)) {
    drawFramed(middle, U'│', U' ', label, U'│', s, screen);
  } else {  // a label cut to fit: no wider than the label itself
    helpers::DrawText(x, middle, "│" + helpers::Center(label, w - 2) + "│", s, screen);
  }
  drawFramed(detail::SatAdd(y, 2), U'╰', U'─', "", U'╯', s, screen);
}

}  // namespace widgets
