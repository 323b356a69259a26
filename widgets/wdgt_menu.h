#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "widgets/keymap.h"
#include "widgets/wdgt_menu_item.h"
#include "widgets/widget.h"

namespace widgets {

// A menu's direction. Other values are allowed and draw nothing.
enum MenuType : int {
  MenuTypeH = 0,  // a bar: Left and Right move the cursor
  MenuTypeV = 1,  // a drop-down column: Up and Down move the cursor
};

// A menu bar or a vertical menu of entries. It owns its entries; the one under
// the cursor is active and sees every key before the menu itself does.
class Menu : public WidgetBase {
 public:
  using Action = MenuItem::Action;

  void Init(std::string_view newId, CellStyle newStyle) override;

  void SetLabel(std::string_view text) { label = std::string(text); }
  const std::string& Label() const { return label; }
  void SetType(MenuType t) { menuType = t; }
  MenuType Type() const { return menuType; }
  void SetOnPressed(Action action) { onPressed = std::move(action); }
  void SetFocusable(bool f) { focusable = f; }

  // Takes ownership of the entries (null ones are dropped) and sets the width
  // to the widest of them; entries added earlier do not count.
  void AddItems(MenuItemList entries);
  // Gives an entry back to the caller; null when it is not one of ours. A
  // cursor left past the end moves to the last entry.
  std::unique_ptr<MenuItem> RemoveItem(const MenuItem* item);
  // The entry at `i`, or null.
  MenuItem* GetItem(std::int64_t i) const { return menu_detail::ItemAt(items, i); }
  const MenuItemList& Items() const { return items; }
  std::int64_t Cursor() const { return cursor; }

  // A new entry in the default style, id "menuitem-<label>", owning
  // `subItems`. It belongs to no menu until added with AddItems.
  std::unique_ptr<MenuItem> CreateMenuItem(std::string_view itemLabel, Action action,
                                           MenuItemList subItems = {}) const;

  // Takes the opening out of the hands of SetActive for good: from now on the
  // entries show exactly while `e` is true.
  void Expand(bool e);
  // Whether the entries are shown.
  bool Open() const { return expanded || (active && !manualExpand); }

  bool HandleKey(KeyEvent& ev) override;
  void Draw(TermScreen& screen) override;

  // Wrap-around cursor moves; each acts only for its own menu type. A menu
  // without entries has nowhere to go and leaves the key to its container.
  bool MoveRight(KeyEvent& ev);
  bool MoveLeft(KeyEvent& ev);
  bool MoveUp(KeyEvent& ev);
  bool MoveDown(KeyEvent& ev);

  std::int64_t WantW() const override;
  std::int64_t WantH() const override;

 private:
  void initKeyMap();
  bool moveFor(MenuType type, std::int64_t step);
  void drawHMenu(TermScreen& screen);
  void drawVMenu(TermScreen& screen);

  std::string label;
  MenuType menuType = MenuTypeH;
  std::int64_t cursor = 0;
  MenuItemList items;
  Action onPressed;
  bool manualExpand = false;
  bool expanded = false;
  KeyMap keyMap;
};

std::unique_ptr<Menu> NewMenu(std::string_view id, CellStyle style);

}  // namespace widgets
