/*
 * Runs a menu laid out as a bar or as a column, from key handling to painting. A key goes to the
 * entry under the cursor first and reaches the menu's own bindings only when that entry refuses
 * it. Cursor moves change an index and nothing else; Draw then hands focus and position to the
 * entries, so each entry is set up just before it paints. Draw also records where the menu stood,
 * which DrawPopup needs to paint the open parts a second time.
 */
#include "widgets/wdgt_menu.h"

#include <algorithm>

#include "widgets/detail/menu_detail.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/detail/saturate.h"
#include "widgets/helpers/format.h"
#include "widgets/term/unicode.h"

namespace widgets {

void Menu::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = true;
  initKeyMap();
  tabbable = true;
}

void Menu::initKeyMap() {
  // All four arrows are bound whatever the direction, since moveFor refuses those of the other
  // one; SetType can therefore be called after Init. The handlers hold a raw this, so the menu
  // must stay at its address.
  keyMap = NewKeyMap({
      {KeyRight, [this](KeyEvent& ev) { return MoveRight(ev); }},
      {KeyLeft, [this](KeyEvent& ev) { return MoveLeft(ev); }},
      {KeyUp, [this](KeyEvent& ev) { return MoveUp(ev); }},
      {KeyDown, [this](KeyEvent& ev) { return MoveDown(ev); }},
      {KeyEnter, [this](KeyEvent&) { return runAction(); }},
  });
}

void Menu::AddItems(MenuItemList entries) {
  std::int64_t widest = 0;
  for (auto& entry : entries) {
    if (!entry) continue;
    // Measured before the move below, which leaves entry null.
    widest = std::max(widest, entry->WantW());
    items.push_back(std::move(entry));
  }
  SetW(widest);
}

std::unique_ptr<MenuItem> Menu::RemoveItem(const MenuItem* item) {
  const auto it = std::find_if(items.begin(), items.end(),
                               [item](const auto& entry) { return entry.get() == item; });
  if (it == items.end()) return nullptr;
  std::unique_ptr<MenuItem> removed = std::move(*it);
  items.erase(it);
  const auto n = static_cast<std::int64_t>(items.size());
  // With three entries and the cursor on 2, a removal leaves n = 2 and the cursor goes to 1.
  // Removing the sole entry gives n - 1 = -1, which the max turns into 0.
  if (cursor >= n) cursor = std::max<std::int64_t>(n - 1, 0);
  return removed;
}

std::unique_ptr<MenuItem> Menu::CreateMenuItem(std::string_view itemLabel, Action action,
                                               MenuItemList subItems) const {
  // A label "Exit" gives the id "menuitem-Exit", so entries with equal labels share an id.
  auto item = NewMenuItem(helpers::Format("menuitem-%s", itemLabel), StyleDefault);
  item->SetLabel(itemLabel);
  item->SetOnPressed(std::move(action));
  if (!subItems.empty()) item->AddItems(std::move(subItems));
  return item;
}

bool Menu::HandleKey(KeyEvent& ev) {
  if (!active) return false;
  MenuItem* selected = GetItem(cursor);
  if (selected != nullptr && selected->HandleKey(ev)) return true;
  return keyMap.Handle(ev);
}

bool Menu::moveFor(MenuType type, std::int64_t step) {
  if (menuType != type || items.empty()) return false;
  // The empty check above keeps a ring of size 0 from WrapIndex. With three entries, a step of 1
  // from 2 leads to 0.
  cursor = menu_detail::WrapIndex(cursor, step, static_cast<std::int64_t>(items.size()));
  return true;
}

bool Menu::MoveRight(KeyEvent&) { return moveFor(MenuTypeH, 1); }
bool Menu::MoveLeft(KeyEvent&) { return moveFor(MenuTypeH, -1); }
bool Menu::MoveUp(KeyEvent&) { return moveFor(MenuTypeV, -1); }
bool Menu::MoveDown(KeyEvent&) { return moveFor(MenuTypeV, 1); }

void Menu::SetActive(bool a) {
  active = a;
  // Has to follow the assignment, because Open() reads active.
  openingChanged();
}

// The order is taken when the entries start to show and kept while they do.
void Menu::openingChanged() {
  if (!Open()) {
    openedAt = 0;
  } else if (openedAt == 0) {
    // Zero doubles as the mark for closed, so activating a menu that is already open keeps its
    // number.
    openedAt = NextPopupOrder();
  }
}

void Menu::Draw(TermScreen& screen) {
  drawnAt = Coord{x, y};
  if (menuType == MenuTypeH) {
    drawHMenu(screen);
  } else if (menuType == MenuTypeV) {
    drawVMenu({x, y}, screen);
  }
}

// The entries keep the absolute places the last Draw gave them.
void Menu::DrawPopup(TermScreen& screen) {
  if (!drawnAt || !Open()) return;
  if (menuType == MenuTypeH) {
    // Each entry remembers its own place, so a bar only passes the call on.
    for (const auto& item : items) item->DrawPopup(screen);
  } else if (menuType == MenuTypeV) {
    drawVMenu(*drawnAt, screen);
  }
  // Used up here: another DrawPopup paints nothing until Draw has run again.
  drawnAt.reset();
}

void Menu::drawHMenu(TermScreen& screen) {
  const CellStyle labelStyle = active ? style.Reverse(true) : style;
  std::int64_t c = x;
  if (!label.empty()) {
    helpers::DrawText(x, y, label, labelStyle, screen);
    c = detail::SatAdd(x, unicode::TextWidth(label) + 2);
  }
  if (!Open()) return;
  // With x = 0 and a label 4 columns wide, c is 6 here and the first entry starts at column 8. If
  // that entry wants 6 columns, the next one starts at 16.
  c = detail::SatAdd(c, 2);
  for (std::size_t i = 0; i < items.size(); ++i) {
    MenuItem& item = *items[i];
    // Comes before Draw, since the entry picks its style and decides on its drop-down from what
    // SetActive stores.
    item.SetActive(active && static_cast<std::int64_t>(i) == cursor);
    item.SetPos({c, y});
    item.Draw(screen);
    c = detail::SatAdd(c, detail::SatAdd(item.WantW(), 2));
  }
}

void Menu::drawVMenu(Coord at, TermScreen& screen) {
  if (!visible) return;
  const std::int64_t wW = WantW();
  const std::int64_t wH = WantH();
  CellStyle labelStyle = style;
  if (active) {
    // The box goes first so that the label and the entries land on top of it.
    menu_detail::DrawDropDownBox(at.X, at.Y, wW, wH, label, style, screen);
    labelStyle = labelStyle.Reverse(true);
  }
  helpers::DrawText(at.X, at.Y, label, labelStyle, screen);
  if (!Open()) return;
  for (std::size_t i = 0; i < items.size(); ++i) {
    MenuItem& item = *items[i];
    item.SetActive(active && static_cast<std::int64_t>(i) == cursor);
    // The common width makes each entry pad its label to the full column, so the reversed row
    // spans the menu.
    item.SetSize({wW, wH});
    item.SetPos({at.X, detail::SatAdd(at.Y, 1 + static_cast<std::int64_t>(i))});
    item.Draw(screen);
  }
}

std::int64_t Menu::WantW() const {
  std::int64_t ret = 0;
  for (const auto& item : items) ret = std::max(ret, item->WantW());
  return std::max(ret, unicode::TextWidth(label));
}

// A vertical menu's entries start on the row below its own, label or not, so
// it always wants that row: without a label the box would otherwise end on
// the last entry's row.
std::int64_t Menu::WantH() const {
  if (menuType == MenuTypeH) return 1;
  return static_cast<std::int64_t>(items.size()) + 1;
}

}  // namespace widgets
