#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "widgets/export.h"
#include "widgets/keymap.h"
#include "widgets/widget.h"

/// @file
/// Dropdown: one row showing the chosen option, opening a list of them.

namespace widgets {

namespace detail {
class ChoiceOptions;
}  // namespace detail

/// One row with the selected option's label and an arrow at its right edge
/// ('v' where the terminal shows no Unicode), bold while focused. Enter or
/// Space opens the list of options as a pop-up (Widget::PopupOrder), drawn
/// after the whole tree so that nothing covers it: a box under the row, or
/// over it when there is no room below, moved and cut to stay inside the
/// grid, scrolling to keep its cursor (reversed) in view.
///
/// ~~~
///   Dark         ▾
///   ┌─────────────┐
///   │Light        │
///   │Dark         │   the cursor row, reversed
///   │System       │
///   └─────────────┘
/// ~~~
///
/// Keys while the list is open: Up, Down, Home and End move its cursor, Enter
/// selects the option under it and closes the list, Esc closes it unchanged;
/// Tab and Shift-Tab close it and are left to the container; every other key
/// is taken. The list also closes when the drop-down loses the focus.
class WIDGETS_API Dropdown : public WidgetBase {
 public:
  /// Called with the index of the option a key selected.
  using ChangeFunc = std::function<void(std::int64_t selected)>;

  Dropdown();
  ~Dropdown() override;

  /// Stores id and style; visible, focusable and tabbable, without options.
  void Init(std::string_view newId, CellStyle newStyle) override;
  /// Draws the row and keeps its place on the grid for the open list.
  void Draw(TermScreen& screen) override;
  /// While closed (and active), Enter and Space open the list when there are
  /// options; other keys give false. While open, the keys above.
  bool HandleKey(KeyEvent& ev) override;
  /// Losing the focus closes the list.
  void SetActive(bool a) override;
  /// Hiding the drop-down closes the list.
  void SetVisible(bool v) override;
  /// The number NextPopupOrder gave when the list opened; 0 while closed.
  std::uint64_t PopupOrder() const override { return open ? order : 0; }
  /// Draws the open list where the last Draw put the row.
  void DrawPopup(TermScreen& screen) override;
  /// The first column of the row, or the open list's cursor row.
  std::optional<Coord> CursorPos() const override;

  /// Appends an option; the selection does not change.
  void AddOption(std::string_view label);
  /// The number of options.
  std::int64_t OptionCount() const;
  /// The label of option `i` (empty for an index out of range).
  std::string_view Option(std::int64_t i) const;
  /// Selects option `i`; the callback is not called. False, with nothing
  /// changed, for an index out of range.
  bool SetSelected(std::int64_t i);
  /// The selected option; -1 while none is.
  std::int64_t Selected() const;
  /// Sets what a key that changes the selection calls; empty for nothing.
  void SetOnChange(ChangeFunc f);

  /// Opens the list with its cursor on the selected option; false, leaving
  /// it closed, when there are no options.
  bool Open();
  /// Closes the list; the selection stays as it is.
  void Close() { open = false; }
  /// Whether the list is open.
  bool IsOpen() const { return open; }

 private:
  // The open list's box on the grid: columns left .. left + width - 1, rows
  // top .. top + height - 1.
  struct Box {
    std::int64_t left, top, width, height;
  };

  void initKeyMaps();
  bool moveCursor(std::int64_t to);
  bool choose();
  bool closeAndPass();
  Box listBox(const TermScreen& screen) const;

  std::unique_ptr<detail::ChoiceOptions> options;
  bool open = false;
  std::uint64_t order = 0;
  Coord anchor;           // where the last Draw put the row, on the grid
  Box shown{0, 0, 0, 0};  // the list's box as of the last DrawPopup
  KeyMap closedKeys;
  KeyMap openKeys;
};

/// A drop-down initialised with `id` and `style`.
inline std::unique_ptr<Dropdown> NewDropdown(std::string_view id, CellStyle style) {
  return Make<Dropdown>(id, style);
}

}  // namespace widgets
