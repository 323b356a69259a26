#include "widgets/wdgt_dialog.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "widgets/helpers/borders.h"
#include "widgets/helpers/detail/saturate.h"
#include "widgets/term/unicode.h"

namespace widgets {

namespace {

// A button shows as "[ label ]".
std::int64_t ButtonWidth(const Button& b) { return unicode::TextWidth(b.Label()) + 4; }

}  // namespace

Dialog::~Dialog() { ReplaceChild(child, nullptr); }

void Dialog::SetWidget(Widget* wd) { ReplaceChild(child, wd); }

void Dialog::ForgetChild(const Widget& gone) {
  if (&gone == child) child = nullptr;
}

void Dialog::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = tabbable = true;
  message->SetWrap(true);
  initKeyMap();
}

void Dialog::initKeyMap() {
  keyMap = NewKeyMap({
      {KeyTab, [this](KeyEvent&) { return moveFocus(1, true); }},
      {KeyBacktab, [this](KeyEvent&) { return moveFocus(-1, true); }},
      {KeyRight, [this](KeyEvent&) { return moveFocus(1, false); }},
      {KeyLeft, [this](KeyEvent&) { return moveFocus(-1, false); }},
      {KeyEnter, [this](KeyEvent&) { return press(); }},
      {KeyEsc,
       [this](KeyEvent&) {
         Close();
         return true;
       }},
  });
}

void Dialog::AddButton(std::string_view label, Action action) {
  auto button = NewButton(id + ".button", style);
  button->SetLabel(label);
  choices.push_back({std::move(button), std::move(action)});
  updateFocus();
}

// ---- opening, closing and the focus ----

void Dialog::Open() {
  open = true;
  openedAt = NextPopupOrder();
  focus = 0;
  updateFocus();
  if (child != nullptr) child->SetActive(false);
}

void Dialog::Close() {
  if (!open) return;
  open = false;
  openedAt = 0;
  updateFocus();
  if (child != nullptr) child->SetActive(active);
}

void Dialog::SetActive(bool a) {
  active = a;
  if (child != nullptr) child->SetActive(a && !open);
}

void Dialog::ForEachChild(const std::function<void(Widget&)>& visit) {
  if (child != nullptr) visit(*child);
  if (!open) return;
  for (std::size_t i = 0; i < choices.size(); ++i) visit(*choices[i].button);
}

Widget* Dialog::FocusedChild() const {
  if (!open) return child;
  return focus < ButtonCount() ? choices[static_cast<std::size_t>(focus)].button.get() : nullptr;
}

bool Dialog::FocusChild(Widget& target) {
  if (&target == child) return true;
  if (!open) return false;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].button.get() != &target) continue;
    focus = static_cast<std::int64_t>(i);
    updateFocus();
    return true;
  }
  return false;
}

void Dialog::updateFocus() {
  for (std::size_t i = 0; i < choices.size(); ++i) {
    choices[i].button->SetActive(open && static_cast<std::int64_t>(i) == focus);
  }
}

bool Dialog::moveFocus(std::int64_t by, bool wrap) {
  const std::int64_t n = ButtonCount();
  if (n == 0) return true;
  const std::int64_t to = focus + by;
  focus = wrap ? ((to % n) + n) % n : std::clamp<std::int64_t>(to, 0, n - 1);
  updateFocus();
  return true;
}

// Closed first, so that the action may open the dialog again.
bool Dialog::press() {
  if (focus >= ButtonCount()) return true;
  const Action action = choices[static_cast<std::size_t>(focus)].action;
  Close();
  if (action) action();
  return true;
}

// ---- keys and geometry ----

bool Dialog::HandleKey(KeyEvent& ev) {
  if (!open) return child != nullptr && child->HandleKey(ev);
  keyMap.Handle(ev);
  return true;
}

bool Dialog::HandleMouse(MouseEvent& ev) {
  if (!open) return false;
  if (ev.button != MouseButton::Left) return true;
  const std::int64_t at = buttonAt(ev);
  if (ev.action == MouseAction::Press) pressedButton = at;
  if (ev.action != MouseAction::Release) return true;
  if (at >= 0 && at == std::exchange(pressedButton, -1)) {
    focus = at;
    updateFocus();
    press();
  }
  return true;
}

// The index of the button under the pointer, -1 for none. The buttons sit
// where the last Draw put them, in the grid's cells.
std::int64_t Dialog::buttonAt(const MouseEvent& ev) const {
  const std::int64_t col = detail::SatAdd(ev.x, boxOrigin.X);
  const std::int64_t row = detail::SatAdd(ev.y, boxOrigin.Y);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const Button& b = *choices[i].button;
    if (col >= b.GetX() && row >= b.GetY() && col - b.GetX() < b.GetW() &&
        row - b.GetY() < b.GetH()) {
      return static_cast<std::int64_t>(i);
    }
  }
  return -1;
}

void Dialog::HandleResize(const SizeEvent& ev) {
  w = ev.width;
  h = ev.height;
  if (child == nullptr) return;
  child->SetPos({0, 0});
  child->HandleResize(ev);
}

// ---- drawing ----

void Dialog::Draw(TermScreen& screen) {
  if (!visible) return;
  if (child != nullptr) Coord{x, y}.DrawOffset(*child, screen);
  drawnAt = boxOrigin = Coord{x, y};
  if (open) drawBox(*drawnAt, screen);
}

void Dialog::DrawPopup(TermScreen& screen) {
  if (drawnAt && open) drawBox(*drawnAt, screen);
  drawnAt.reset();
}

std::int64_t Dialog::buttonsWidth() const {
  std::int64_t total = 0;
  for (const Choice& c : choices) total += ButtonWidth(*c.button) + 1;
  return std::max<std::int64_t>(total - 1, 0);
}

// The columns the content would like: the buttons' row, the title with a
// corner's worth on either side, the text's widest line up to kTextColumns.
std::int64_t Dialog::contentWidth() const {
  std::int64_t widest = 0;
  for (const std::string& line : message->Rows(std::numeric_limits<std::int64_t>::max())) {
    widest = std::max(widest, unicode::TextWidth(line));
  }
  return std::max({buttonsWidth(), unicode::TextWidth(title) + 2, std::min(widest, kTextColumns),
                   std::int64_t{1}});
}

// The part of the dialog's area, drawn at `at`, that lies in the grid.
Dialog::Box Dialog::areaOnGrid(Coord at, const TermScreen& screen) const {
  const auto [gridW, gridH] = screen.Dimensions();
  const std::int64_t left = std::max<std::int64_t>(at.X, 0);
  const std::int64_t top = std::max<std::int64_t>(at.Y, 0);
  return {left, top, std::min(detail::SatAdd(at.X, w), gridW) - left,
          std::min(detail::SatAdd(at.Y, h), gridH) - top};
}

// The box is sized for its content, then cut to the area and centred there.
// Inside the border a column of space on each side, when there is room for
// one; the buttons keep the last row inside, the text gets what is left.
void Dialog::drawBox(Coord at, TermScreen& screen) {
  const Box area = areaOnGrid(at, screen);
  if (area.width < 2 || area.height < 2) return;
  const std::int64_t boxW = std::min(contentWidth() + 4, area.width);
  const std::int64_t pad = boxW >= 5 ? 2 : 1;
  const std::int64_t textW = boxW - 2 * pad;
  const auto lines = Text().empty() ? 0 : static_cast<std::int64_t>(message->Rows(textW).size());
  const std::int64_t buttonRows = choices.empty() ? 0 : 1;
  const std::int64_t gap = lines > 0 && buttonRows > 0 ? 1 : 0;
  const std::int64_t boxH = std::min(2 + lines + gap + buttonRows, area.height);
  const Box box{area.left + (area.width - boxW) / 2, area.top + (area.height - boxH) / 2, boxW,
                boxH};
  const std::int64_t right = box.left + box.width - 1;
  const std::int64_t bottom = box.top + box.height - 1;
  if (title.empty()) {
    helpers::BorderFilled(box.left, box.top, right, bottom, helpers::BRD_CSIMPLE, style, screen);
  } else {
    helpers::TitledBorderFilled(box.left, box.top, right, bottom, title, helpers::BRD_CSIMPLE,
                                style, screen);
  }
  const std::int64_t shownButtons = std::min(buttonRows, box.height - 2);
  message->SetStyle(style);
  message->SetPos({box.left + pad, box.top + 1});
  message->SetSize({textW, std::min(lines, box.height - 2 - shownButtons)});
  message->Draw(screen);
  if (shownButtons > 0) drawButtons(box.left + 1, bottom - 1, box.width - 2, screen);
}

// Centred in `room` columns, one space apart; a button without room for all
// of it is cut, and those after it are left out.
void Dialog::drawButtons(std::int64_t left, std::int64_t row, std::int64_t room,
                         TermScreen& screen) {
  const std::int64_t end = left + room;
  std::int64_t col = left + std::max<std::int64_t>((room - buttonsWidth()) / 2, 0);
  for (Choice& c : choices) {
    const std::int64_t width = std::min(ButtonWidth(*c.button), end - col);
    if (width <= 0) break;
    c.button->SetStyle(style);
    c.button->SetPos({col, row});
    c.button->SetSize({width, 1});
    c.button->Draw(screen);
    col += width + 1;
  }
}

}  // namespace widgets
