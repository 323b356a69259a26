#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "widgets/keymap.h"
#include "widgets/widget.h"

namespace widgets {

class MenuItem;

// Menu entries are owned by whatever holds them: a menu, or a parent entry.
using MenuItemList = std::vector<std::unique_ptr<MenuItem>>;

// Builds a list of entries in one expression, e.g.
// AddItems(MakeMenuItems(menu.CreateMenuItem("Exit", action))).
template <class... Items>
MenuItemList MakeMenuItems(std::unique_ptr<Items>... items) {
  MenuItemList list;
  list.reserve(sizeof...(Items));
  (list.push_back(std::move(items)), ...);
  return list;
}

namespace menu_detail {

// The index `step` places away from `i` on a ring of `n` entries (n > 0);
// the result always lies in [0, n), whatever the signs of i and step.
constexpr std::int64_t WrapIndex(std::int64_t i, std::int64_t step, std::int64_t n) {
  return ((i % n + step % n) % n + n) % n;
}

// The entry at `i`, or null when `i` names none.
MenuItem* ItemAt(const MenuItemList& items, std::int64_t i);

// The rounded box that drops down under an entry or a vertical menu whose
// label starts at (x, y): its top edge carries the label, its inside
// holds `wantH` rows below the label's row.
void DrawDropDownBox(std::int64_t x, std::int64_t y, std::int64_t wantW, std::int64_t wantH,
                     std::string_view label, CellStyle style, TermScreen& screen);

}  // namespace menu_detail

// One entry of a menu: a label, an optional action and optional sub-items that
// drop down in a box while the entry is expanded. The entry keeps its own
// cursor over its sub-items; Enter runs the action or travels on to the
// sub-item under the cursor.
class MenuItem : public WidgetBase {
 public:
  // Runs on Enter; true when it handled the press. Empty means unset.
  using Action = std::function<bool()>;

  void Init(std::string_view newId, CellStyle newStyle) override;

  void SetLabel(std::string_view text) { label = std::string(text); }
  const std::string& Label() const { return label; }
  void SetOnPressed(Action action) { onPressed = std::move(action); }

  // Takes ownership of the entries (null ones are dropped) and re-marks the
  // sub-item under the cursor as the active one.
  void AddItems(MenuItemList entries);
  const MenuItemList& Items() const { return items; }
  std::int64_t Cursor() const { return cursor; }

  bool IsDisabled() const { return disabled; }
  void SetDisabled(bool d) { disabled = d; }
  bool Expanded() const { return expanded; }
  // Takes the drop-down out of the hands of SetActive for good: from now on
  // only Expand opens or closes it.
  void Expand(bool e);

  void SetActive(bool a) override;
  bool HandleKey(KeyEvent& ev) override;
  void Draw(TermScreen& screen) override;

  // Sub-items move to the nearest enabled one, wrapping around. Both consume
  // the key, except on an entry without sub-items, which has nothing to move
  // and leaves the key to its menu.
  bool MoveUp(KeyEvent& ev);
  bool MoveDown(KeyEvent& ev);

  std::int64_t WantW() const override;
  std::int64_t WantH() const override;

 private:
  void initKeyMap();
  void updateActive();
  bool moveBy(std::int64_t step);
  bool press(KeyEvent& ev);

  std::string label;
  std::int64_t cursor = 0;
  MenuItemList items;
  Action onPressed;
  bool manualExpand = false;
  bool expanded = false;
  bool disabled = false;
  KeyMap keyMap;
};

std::unique_ptr<MenuItem> NewMenuItem(std::string_view id, CellStyle style);

}  // namespace widgets
