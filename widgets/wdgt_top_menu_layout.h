#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "widgets/export.h"
#include "widgets/log_func.h"
#include "widgets/wdgt_menu.h"
#include "widgets/widget.h"

/// @file
/// TopMenuLayout: a one-row menu bar over one child.

namespace widgets {

/// A one-row menu bar over one child. Esc hands the keyboard to the bar and
/// back; while the bar has it, the child sees no key. The layout owns its bar
/// and holds the child by address.
class WIDGETS_API TopMenuLayout : public WidgetBase, public Loggable {
 public:
  TopMenuLayout() = default;
  /// Lets the child go; it is not destroyed.
  ~TopMenuLayout() override;

  /// Stores id and style and makes the bar: id "<id>.mainmenu", closed, not tabbable.
  void Init(std::string_view newId, CellStyle newStyle) override;

  /// The bar, for the caller to label and fill.
  widgets::Menu& Menu() { return *menu; }
  /// The bar.
  const widgets::Menu& Menu() const { return *menu; }
  /// Adds entries to the bar (Menu::AddItems).
  void AddMenuItems(MenuItemList items) { menu->AddItems(std::move(items)); }
  /// Gives an entry of the bar back to the caller; null when it is not one.
  std::unique_ptr<MenuItem> RemoveMenuItems(const MenuItem* item) { return menu->RemoveItem(item); }
  /// Sets the child below the bar (null for none); it gets its size, place
  /// and focus at the next resize and SetActive. A widget that another
  /// container holds, or that is this layout or one of the containers it is
  /// in, is refused and the old child stays. The layout holds the child by
  /// address: a child destroyed first leaves it, and a layout destroyed first
  /// lets its child go.
  void SetWidget(Widget* wd);
  /// The child below the bar; null when none is set.
  Widget* GetWidget() const { return widget; }

  /// While active: Esc switches the keyboard between bar and child; other keys
  /// go to whichever has it. Once an entry's action has run (Enter on it,
  /// handled) the bar closes and the child has the keyboard again, unless the
  /// action opened the bar anew. False for every key while inactive.
  bool HandleKey(KeyEvent& ev) override;
  /// The bar gets the top row, the child the rest below it.
  void HandleResize(const SizeEvent& ev) override;
  /// Draws the bar, then the child over it (DrawTree then puts the open
  /// drop-down on top).
  void Draw(TermScreen& screen) override;
  /// Passed on to the child; the bar keeps its own flag, which only Esc flips.
  void SetActive(bool a) override;
  /// Always true.
  bool Tabbable() const override { return true; }

  /// The bar, then the child (when set): the drawing order.
  void ForEachChild(const std::function<void(Widget&)>& visit) override;
  /// The bar while it has the keyboard, the child otherwise.
  Widget* FocusedChild() const override;
  /// The bar opens (as Esc opens it) or closes, giving the keyboard to the
  /// child; false for any other widget.
  bool FocusChild(Widget& child) override;

 protected:
  /// Drops the child being destroyed.
  void ForgetChild(const Widget& child) override;

 private:
  bool handleBarKey(KeyEvent& ev);

  std::unique_ptr<widgets::Menu> menu;
  Widget* widget = nullptr;
};

/// A top menu layout initialised with `id` and `style`.
inline std::unique_ptr<TopMenuLayout> NewTopMenuLayout(std::string_view id, CellStyle style) {
  return Make<TopMenuLayout>(id, style);
}

}  // namespace widgets
