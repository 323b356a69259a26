#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "widgets/export.h"
#include "widgets/keymap.h"
#include "widgets/wdgt_menu_item.h"
#include "widgets/widget.h"

/// @file
/// Menu: a menu bar or a vertical menu of entries.

namespace widgets {

/// A menu's direction. Other values are allowed and draw nothing.
enum MenuType : int {
  MenuTypeH = 0,  ///< A bar: Left and Right move the cursor.
  MenuTypeV = 1,  ///< A drop-down column: Up and Down move the cursor.
};

/// A menu bar or a vertical menu of entries. It owns its entries; the one under
/// the cursor is active and sees every key before the menu itself does. The
/// arrows of its direction move the cursor, wrapping around; Enter runs the
/// menu's own action when no entry took it. The caption may be empty.
///
/// The entries' focus is updated in Draw: drawing gives the entry under the
/// cursor the focus (while the menu has it) and takes it from the others. An
/// entry takes keys only while it has the focus, so after a cursor move the
/// new entry sees keys from the next Draw on.
class WIDGETS_API Menu : public MenuNode {
 public:
  /// Stores id and style; visible and tabbable, with the key bindings.
  void Init(std::string_view newId, CellStyle newStyle) override;

  /// Makes the menu a bar or a vertical menu.
  void SetType(MenuType t) { menuType = t; }
  /// Whether the menu is a bar or a vertical menu.
  MenuType Type() const { return menuType; }
  /// Sets what Focusable reports.
  void SetFocusable(bool f) { focusable = f; }

  /// Takes ownership of the entries (null ones are dropped) and sets the width
  /// to the widest of them; entries added earlier do not count.
  void AddItems(MenuItemList entries);
  /// Gives an entry back to the caller; null when it is not one of ours. A
  /// cursor left past the end moves to the last entry.
  std::unique_ptr<MenuItem> RemoveItem(const MenuItem* item);
  /// The entry at `i`, or null.
  MenuItem* GetItem(std::int64_t i) const { return itemAt(i); }

  /// A new entry in the default style, id "menuitem-<label>", owning
  /// `subItems`. It belongs to no menu until added with AddItems.
  std::unique_ptr<MenuItem> CreateMenuItem(std::string_view itemLabel, Action action,
                                           MenuItemList subItems = {}) const;
  /// The same with an action that returns nothing; it counts as handled.
  template <VoidCallback F>
  std::unique_ptr<MenuItem> CreateMenuItem(std::string_view itemLabel, F action,
                                           MenuItemList subItems = {}) const {
    return CreateMenuItem(itemLabel, Handled(std::move(action)), std::move(subItems));
  }

  /// Whether the entries are shown.
  bool Open() const { return expanded || (active && !manualExpand); }

  /// Offers the key to the entry under the cursor first, then to the menu's
  /// own bindings; false for every key while inactive.
  bool HandleKey(KeyEvent& ev) override;
  /// Draws the label (reversed while active) and, while open, the entries.
  void Draw(TermScreen& screen) override;
  /// Opens or closes the menu (its entries learn of it at the next Draw).
  void SetActive(bool a) override;
  /// While open: the number NextPopupOrder gave when it opened.
  std::uint64_t PopupOrder() const override { return openedAt; }
  /// Draws the open drop-downs again where the last Draw put them (a bar's
  /// expanded entries; a vertical menu's box and entries), on top of the frame.
  void DrawPopup(TermScreen& screen) override;

  /// The next entry of a bar, wrapping around. Each move acts only for its
  /// own menu type; a menu without entries has nowhere to go and leaves the
  /// key to its container.
  bool MoveRight(KeyEvent& ev);
  /// The previous entry of a bar, wrapping around.
  bool MoveLeft(KeyEvent& ev);
  /// The previous entry of a vertical menu, wrapping around.
  bool MoveUp(KeyEvent& ev);
  /// The next entry of a vertical menu, wrapping around.
  bool MoveDown(KeyEvent& ev);

  /// The widest entry, or the label when it is wider.
  std::int64_t WantW() const override;
  /// 1 for a bar; for a vertical menu, a row for the label and one per entry.
  std::int64_t WantH() const override;

 private:
  void initKeyMap();
  bool moveFor(MenuType type, std::int64_t step);
  void openingChanged() override;
  void drawHMenu(TermScreen& screen);
  void drawVMenu(Coord at, TermScreen& screen);

  MenuType menuType = MenuTypeH;
  std::uint64_t openedAt = 0;    // the pop-up order while open, else 0
  std::optional<Coord> drawnAt;  // where the last Draw put the menu
};

/// A menu initialised with `id` and `style`.
inline std::unique_ptr<Menu> NewMenu(std::string_view id, CellStyle style) {
  return Make<Menu>(id, style);
}

}  // namespace widgets
