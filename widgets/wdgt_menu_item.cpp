/*
 * Holds what a menu and its entries share, and the behaviour of a single entry with its nested
 * sub-items. An entry that gains focus also opens, unless Expand has fixed its state, and it keeps
 * the sub-item under its cursor marked active through updateActive. Code here that changes an
 * entry's list or cursor must end with that call, or the wrong sub-item would look focused and
 * take Enter. Enter descends level by level until an entry with an action is met. Draw stores the
 * place that DrawPopup later reuses.
 */
#include "widgets/wdgt_menu_item.h"

#include <algorithm>

#include "widgets/detail/menu_detail.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/detail/saturate.h"
#include "widgets/helpers/text_helpers.h"
#include "widgets/term/unicode.h"

namespace widgets {

// Destroying the list needs the complete MenuItem type, which the header defines only after
// MenuNode.
MenuNode::~MenuNode() = default;

void MenuNode::Expand(bool e) {
  manualExpand = true;
  expanded = e;
  // Called last, because an override may read both flags to learn whether the entries show.
  openingChanged();
}

void MenuNode::ForEachChild(const std::function<void(Widget&)>& visit) {
  // Indexing reads the size afresh at each step, so a visitor that appends entries leaves no stale
  // iterator behind.
  for (std::size_t i = 0; i < items.size(); ++i) visit(*items[i]);
}

Widget* MenuNode::FocusedChild() const { return itemAt(cursor); }

bool MenuNode::FocusChild(Widget& child) {
  const auto it = std::find_if(items.begin(), items.end(),
                               [&child](const auto& entry) { return entry.get() == &child; });
  if (it == items.end()) return false;
  cursor = it - items.begin();
  return true;
}

MenuItem* MenuNode::itemAt(std::int64_t i) const {
  if (i < 0 || i >= static_cast<std::int64_t>(items.size())) return nullptr;
  return items[static_cast<std::size_t>(i)].get();
}

bool MenuNode::runAction() const {
  const Action action = onPressed;
  return action ? action() : false;
}

void MenuItem::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = true;
  initKeyMap();
  updateActive();
  tabbable = true;
}

void MenuItem::initKeyMap() {
  keyMap = NewKeyMap({
      {KeyUp, [this](KeyEvent& ev) { return MoveUp(ev); }},
      {KeyDown, [this](KeyEvent& ev) { return MoveDown(ev); }},
      {KeyEnter, [this](KeyEvent& ev) { return press(ev); }},
  });
}

void MenuItem::AddItems(MenuItemList entries) {
  for (auto& entry : entries) {
    if (entry) items.push_back(std::move(entry));
  }
  updateActive();
}

// Leaves the sub-items' flags alone: one may stay marked active under an inactive parent, but keys
// do not pass that parent's HandleKey.
void MenuItem::SetActive(bool a) {
  active = a;
  if (!manualExpand) expanded = a;
}

void MenuItem::updateActive() {
  for (std::size_t i = 0; i < items.size(); ++i) {
    // SetActive also opens the sub-item's own drop-down, so nested levels unfold along the
    // cursors.
    items[i]->SetActive(static_cast<std::int64_t>(i) == cursor);
  }
}

bool MenuItem::HandleKey(KeyEvent& ev) { return active && keyMap.Handle(ev); }

bool MenuItem::press(KeyEvent& ev) {
  // An action takes precedence over the sub-items, even when it returns false.
  if (hasAction()) return runAction();
  MenuItem* selected = itemAt(cursor);
  return selected != nullptr && selected->HandleKey(ev);
}

bool MenuItem::FocusChild(Widget& child) {
  if (!MenuNode::FocusChild(child)) return false;
  updateActive();
  return true;
}

bool MenuItem::MoveUp(KeyEvent&) { return moveBy(-1); }

bool MenuItem::MoveDown(KeyEvent&) { return moveBy(1); }

// Walks at most once round the ring; when every other sub-item is disabled the
// cursor stays put, even on a disabled one.
bool MenuItem::moveBy(std::int64_t step) {
  const auto n = static_cast<std::int64_t>(items.size());
  if (n == 0) return false;
  // Starts at 1 and stops before n, so the cursor's own place is not tried. With four sub-items,
  // the cursor on 3 and 0 disabled, a step of 1 tries 0, then settles on 1. A lone sub-item skips
  // the loop, yet the key is still consumed.
  for (std::int64_t k = 1; k < n; ++k) {
    const std::int64_t i = menu_detail::WrapIndex(cursor, k * step, n);
    if (!items[static_cast<std::size_t>(i)]->IsDisabled()) {
      cursor = i;
      break;
    }
  }
  updateActive();
  return true;
}

// Compared with the running value, so an earlier sub-item's + 1 raises the bar
// for the later ones.
std::int64_t MenuItem::WantW() const {
  auto ret = unicode::TextWidth(label) + 2;
  for (const auto& item : items) {
    const std::int64_t want = item->WantW();
    // A label of 4 columns starts at 6. Sub-items wanting 8 and then 9 give 9; in the reverse
    // order they give 10.
    if (want > ret) ret = want + 1;
  }
  return ret;
}

std::int64_t MenuItem::WantH() const {
  if (items.empty()) return 1;
  std::int64_t ret = 1;
  // Counts nested rows too: a sub-item with two plain sub-items of its own adds 3.
  for (const auto& item : items) ret += item->WantH();
  return ret;
}

void MenuItem::Draw(TermScreen& screen) {
  if (!visible) return;
  CellStyle labelStyle = style;
  if (active) labelStyle = labelStyle.Reverse(true);
  if (disabled) labelStyle = labelStyle.Dim(true).Italic(true);
  helpers::DrawTextPadded(x, y, label, w, labelStyle, screen);
  drawnAt = Coord{x, y};
  if (expanded) drawDropDown({x, y}, screen);
}

void MenuItem::DrawPopup(TermScreen& screen) {
  if (drawnAt && expanded) drawDropDown(*drawnAt, screen);
  drawnAt.reset();
}

// One row per sub-item, whatever its own height.
void MenuItem::drawDropDown(Coord at, TermScreen& screen) {
  // A focused entry counts as expanded even without sub-items, and this check keeps an empty box
  // from being drawn under it.
  if (!items.empty()) {
    menu_detail::DrawDropDownBox(at.X, at.Y, WantW(), WantH(), label, style, screen);
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    // For an entry at column 10, row 2, the first sub-item goes to column 11, row 3, and the
    // second to row 4.
    items[i]->SetPos(
        {detail::SatAdd(at.X, 1), detail::SatAdd(at.Y, 1 + static_cast<std::int64_t>(i))});
    items[i]->Draw(screen);
  }
}

}  // namespace widgets
