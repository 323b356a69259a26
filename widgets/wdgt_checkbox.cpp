/*
 * Turns Space, Enter and completed left clicks into state changes, and draws the mark with its
 * caption. Keys arrive through the map built in Init, clicks through FollowClick; both end in
 * toggle(), which tells the callback.
 */
#include "widgets/wdgt_checkbox.h"

#include "widgets/detail/click.h"

#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/text_helpers.h"

namespace widgets {

void Checkbox::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = focusable = tabbable = true;
  keyMap = NewKeyMap({{KeyEnter, [this](KeyEvent&) { return toggle(); }}});
  keyMap.AddRune(U' ', [this](KeyEvent&) { return toggle(); });
}

bool Checkbox::HandleKey(KeyEvent& ev) { return active && keyMap.Handle(ev); }

// Unlike HandleKey, this does not ask for `active`; clickPressed carries the press over to the
// later release.
bool Checkbox::HandleMouse(MouseEvent& ev) {
  const detail::ClickStep step = detail::FollowClick(ev, w, h, clickPressed);
  if (step == detail::ClickStep::Clicked) toggle();
  return step != detail::ClickStep::Ignored;
}

bool Checkbox::toggle() {
  // Flipped before the callback runs, so Checked() called there agrees with its argument.
  checked = !checked;
  // A copy, so that a callback replacing itself does not destroy what runs.
  if (const ToggleFunc f = onToggle) f(checked);
  return true;
}

namespace {

// What goes before the caption.
constexpr std::string_view kMarkOn = "[x] ";
// Must stay as long as kMarkOn, the only one CursorPos measures.
constexpr std::string_view kMarkOff = "[ ] ";

}  // namespace

std::optional<Coord> Checkbox::CursorPos() const {
  const auto markWidth = static_cast<std::int64_t>(kMarkOff.size());
  // Relative to the widget: with a caption, w = 5 gives column 4, but w = 4 leaves it no cell and
  // gives 0.
  return Coord{w > markWidth && !label.empty() ? markWidth : 0, 0};
}

void Checkbox::Draw(TermScreen& screen) {
  if (!visible || h <= 0) return;
  const std::string text = std::string(checked ? kMarkOn : kMarkOff) + label;
  helpers::DrawText(x, y, helpers::CutToWidth(text, w), style.Bold(active), screen);
}

}  // namespace widgets
