#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "widgets/export.h"
#include "widgets/keymap.h"
#include "widgets/widget.h"

/// @file
/// MenuItem: one entry of a menu, with optional sub-items.

namespace widgets {

class MenuItem;

/// Menu entries are owned by whatever holds them: a menu, or a parent entry.
using MenuItemList = std::vector<std::unique_ptr<MenuItem>>;

/// Builds a list of entries in one expression, e.g.
/// `AddItems(MakeMenuItems(menu.CreateMenuItem("Exit", action)))`.
template <class... Items>
MenuItemList MakeMenuItems(std::unique_ptr<Items>... items) {
  MenuItemList list;
  list.reserve(sizeof...(Items));
  (list.push_back(std::move(items)), ...);
  return list;
}

/// What a menu and each of its entries hold alike: a caption, the action Enter
/// runs, the owned entries below it with a cursor over them, and whether the
/// entries are shown.
class WIDGETS_API MenuNode : public WidgetBase {
 public:
  /// Drops the entries, which it owns.
  ~MenuNode() override;

  /// Sets the caption.
  void SetLabel(std::string_view text) { label = std::string(text); }
  /// The caption.
  const std::string& Label() const { return label; }
  /// Sets the action Enter runs; what an empty one means is the widget's own.
  void SetOnPressed(Action action) { onPressed = std::move(action); }
  /// Sets an action that returns nothing; it counts as handled.
  template <VoidCallback F>
  void SetOnPressed(F action) {
    SetOnPressed(Handled(std::move(action)));
  }
  /// The entries, in display order.
  const MenuItemList& Items() const { return items; }
  /// The index of the selected entry.
  std::int64_t Cursor() const { return cursor; }
  /// Takes the showing of the entries out of the hands of SetActive for good:
  /// from now on they show exactly while `e` is true.
  void Expand(bool e);

  /// The entries, in display order.
  void ForEachChild(const std::function<void(Widget&)>& visit) override;
  /// The entry under the cursor; null when there is none.
  Widget* FocusedChild() const override;
  /// Puts the cursor on the entry `child`; false for any other widget.
  bool FocusChild(Widget& child) override;

 protected:
  /// Called when Expand changes whether the entries show.
  virtual void openingChanged() {}
  /// The entry at `i`, or null when `i` names none.
  MenuItem* itemAt(std::int64_t i) const;
  /// Whether an action is set.
  bool hasAction() const { return static_cast<bool>(onPressed); }
  /// Runs the action from a copy, so that an action that replaces or removes
  /// itself (or its owner) does not destroy the callable while it runs; false
  /// when none is set.
  bool runAction() const;

  std::string label;          ///< The caption.
  Action onPressed;           ///< What Enter runs.
  MenuItemList items;         ///< The owned entries.
  std::int64_t cursor = 0;    ///< The selected entry.
  bool manualExpand = false;  ///< Expand took the showing over.
  bool expanded = false;      ///< The entries show (while manualExpand).
  KeyMap keyMap;              ///< The key bindings.
};

/// One entry of a menu: a label, an optional action and optional sub-items that
/// drop down in a box while the entry is expanded. The entry keeps its own
/// cursor over its sub-items; Up and Down move it, skipping disabled sub-items;
/// Enter runs the action or, when none is set, travels on to the sub-item
/// under the cursor.
class WIDGETS_API MenuItem : public MenuNode {
 public:
  /// Stores id and style; visible and tabbable, with the key bindings.
  void Init(std::string_view newId, CellStyle newStyle) override;

  /// Takes ownership of the entries (null ones are dropped) and re-marks the
  /// sub-item under the cursor as the active one.
  void AddItems(MenuItemList entries);

  /// Whether the entry is skipped by Up and Down and drawn dim and italic.
  bool IsDisabled() const { return disabled; }
  /// Disables or enables the entry.
  void SetDisabled(bool d) { disabled = d; }
  /// Whether the sub-items are shown.
  bool Expanded() const { return expanded; }

  /// Sets the focus flag and, unless Expand took over, opens or closes the
  /// drop-down with it.
  void SetActive(bool a) override;
  /// Up, Down and Enter while active; false for every key while inactive.
  bool HandleKey(KeyEvent& ev) override;
  /// Draws the label padded to the width and, while expanded, the drop-down
  /// box with the sub-items one per row.
  void Draw(TermScreen& screen) override;
  /// Draws the drop-down again where the last Draw put it, while expanded:
  /// its menu calls it so that the drop-down is on top of the frame.
  void DrawPopup(TermScreen& screen) override;
  /// Puts the cursor on the sub-item `child`, which gets the focus.
  bool FocusChild(Widget& child) override;

  /// Moves to the nearest enabled sub-item above, wrapping around. Consumes the
  /// key, except on an entry without sub-items, which has nothing to move and
  /// leaves the key to its menu.
  bool MoveUp(KeyEvent& ev);
  /// Moves to the nearest enabled sub-item below, wrapping around; consumes
  /// the key as MoveUp does.
  bool MoveDown(KeyEvent& ev);

  /// The width of the label and of the drop-down box, in columns.
  std::int64_t WantW() const override;
  /// One row for the label plus the rows the sub-items want.
  std::int64_t WantH() const override;

 private:
  void initKeyMap();
  void updateActive();
  bool moveBy(std::int64_t step);
  bool press(KeyEvent& ev);
  void drawDropDown(Coord at, TermScreen& screen);

  bool disabled = false;
  std::optional<Coord> drawnAt;  // where the last Draw put the label
};

/// A menu entry initialised with `id` and `style`.
inline std::unique_ptr<MenuItem> NewMenuItem(std::string_view id, CellStyle style) {
  return Make<MenuItem>(id, style);
}

}  // namespace widgets
