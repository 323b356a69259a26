#include "widgets/wdgt_button.h"

#include <cstdint>

#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/text_helpers.h"
#include "widgets/term/unicode.h"

namespace widgets {

namespace {

std::string Repeat(std::string_view s, std::int64_t n) {
  std::string out;
  for (std::int64_t i = 0; i < n; ++i) out += s;
  return out;
}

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
  // A copy, so that an action replacing itself does not destroy the callable
  // that is running.
  const Action action = onPressed;
  return action ? action() : false;
}

void Button::Draw(TermScreen& screen) {
  if (!visible) return;
  const CellStyle s = active ? style.Bold(true) : style;
  if (h == 1) {
    helpers::DrawText(x, y, oneRowText(), s, screen);
  } else if (h == 2) {
    drawTwoRows(s, screen);
  } else {
    drawBox(s, screen);
  }
}

std::string Button::oneRowText() const {
  const std::int64_t len = unicode::TextWidth(label);
  if (w < len) return std::string(helpers::CutToWidth(label, w));
  if (w == len + 2) return "[" + label + "]";
  if (w > len + 2) return "[" + helpers::Center(label, w - 2) + "]";
  return label;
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
  helpers::DrawText(x, y + 1, "╰" + Repeat("─", topChars - 2) + "╯", s, screen);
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
  const std::string edge = Repeat("─", w - 2);
  helpers::DrawText(x, y, "╭" + edge + "╮", s, screen);
  helpers::DrawText(x, y + 1, "│" + helpers::Center(label, w - 2) + "│", s, screen);
  helpers::DrawText(x, y + 2, "╰" + edge + "╯", s, screen);
}

}  // namespace widgets
