#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/export.h"
#include "widgets/keymap.h"
#include "widgets/widget.h"

/// @file
/// Tabs: a row of tab labels over the page of the current one.

namespace widgets {

/// Pages of widgets under a row of tab labels; only the current page is
/// drawn, gets keys and is reached by the walks over the tree
/// (ForEachChild). Ctrl-PgUp and Ctrl-PgDn switch pages from anywhere in
/// them (before the page sees them); while the tab row has the focus, Left
/// and Right switch too, and Tab (or Down) moves the focus into the page.
/// A Tab the page does not take leaves the tabs (to the next widget of the
/// container), Shift-Tab the page left goes back to the tab row. The pages
/// are held by address, not owned.
///
/// ~~~
///    Lists │ Text │ Views      (the current tab reversed)
///   ...the current page, in the rows below...
/// ~~~
class WIDGETS_API Tabs : public WidgetBase {
 public:
  /// Called with the new current tab after it changed.
  using ChangeFunc = std::function<void(std::int64_t index)>;

  Tabs() = default;
  /// Lets the pages go; they are not destroyed.
  ~Tabs() override;

  /// Stores id and style; visible, focusable and tabbable, without tabs.
  void Init(std::string_view newId, CellStyle newStyle) override;
  /// Draws the tab row, then the current page under it.
  void Draw(TermScreen& screen) override;
  /// The keys above; the rest go to the current page while it has the focus.
  bool HandleKey(KeyEvent& ev) override;
  /// Takes the size and gives every page the rows under the tab row.
  void HandleResize(const SizeEvent& ev) override;
  /// Sets the focus flag, and the current page's while the focus is in it.
  void SetActive(bool a) override;

  /// Appends a tab; the first one added becomes current. False, with
  /// nothing changed, for a null page, one another container holds, or
  /// one that holds the tabs.
  bool AddTab(std::string_view label, Widget* page);
  /// The number of tabs.
  std::int64_t TabCount() const { return static_cast<std::int64_t>(tabs.size()); }
  /// A tab's label; empty for no tab.
  std::string_view TabLabel(std::int64_t index) const;
  /// Makes tab `index` (clamped to the tabs) current; the change callback is
  /// called when it changed. The focus stays on the tab row or in the page.
  void SetCurrent(std::int64_t index);
  /// The current tab; 0 without tabs.
  std::int64_t Current() const { return current; }
  /// The current page; null without tabs.
  Widget* CurrentPage() const;
  /// Sets what is called each time the current tab changes.
  void SetOnChange(ChangeFunc f) { onChange = std::move(f); }
  /// Whether the focus is on the tab row (rather than in the page).
  bool RowFocused() const { return rowFocused; }

  void ForEachChild(const std::function<void(Widget&)>& visit) override;
  Widget* FocusedChild() const override { return rowFocused ? nullptr : CurrentPage(); }
  /// Makes `child`'s tab current and gives it the focus; any page will do.
  bool FocusChild(Widget& child) override;

 protected:
  /// Drops the page being destroyed with its tab.
  void ForgetChild(const Widget& child) override;

 private:
  struct Tab {
    std::string label;
    Widget* page;
  };

  void initKeyMap();
  bool switchBy(std::int64_t step);
  bool enterPage();
  bool handleInPage(KeyEvent& ev);
  void placePage(Widget& page);
  void setRowFocused(bool on);
  std::int64_t firstShownTab() const;

  std::vector<Tab> tabs;
  std::int64_t current = 0;
  bool rowFocused = true;
  ChangeFunc onChange;
  KeyMap rowKeys;
};

/// Tabs initialised with `id` and `style`.
inline std::unique_ptr<Tabs> NewTabs(std::string_view id, CellStyle style) {
  return Make<Tabs>(id, style);
}

}  // namespace widgets
