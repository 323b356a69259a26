#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "widgets/export.h"
#include "widgets/keymap.h"
#include "widgets/widget.h"

/// @file
/// Checkbox: a caption with a mark that Space and Enter turn on and off.

namespace widgets {

/// A check box on one row: the mark, then the caption, cut to the box's width.
/// While it has the focus it draws bold, and Space or Enter toggles it; so
/// does a left click (the release over the box after a press over it).
///
/// ~~~
///   [x] Show hidden files      checked
///   [ ] Show hidden files      not checked
/// ~~~
class WIDGETS_API Checkbox : public WidgetBase {
 public:
  /// Called with the new state after a key or a click toggled the box.
  using ToggleFunc = std::function<void(bool checked)>;

  /// Stores id and style; visible, focusable and tabbable, not checked.
  void Init(std::string_view newId, CellStyle newStyle) override;
  /// Draws the mark and the caption on the first row, bold while active.
  void Draw(TermScreen& screen) override;
  /// Space and Enter toggle the box while it is active; other keys give false.
  bool HandleKey(KeyEvent& ev) override;
  /// A release of the left button over the box after a press over it toggles it.
  bool HandleMouse(MouseEvent& ev) override;
  /// The first cell of the caption, or of the mark when no caption shows.
  std::optional<Coord> CursorPos() const override;

  /// Sets the caption.
  void SetLabel(std::string_view text) { label = std::string(text); }
  /// The caption.
  const std::string& Label() const { return label; }
  /// Checks or clears the box; the toggle callback is not called.
  void SetChecked(bool on) { checked = on; }
  /// Whether the box is checked.
  bool Checked() const { return checked; }
  /// Sets what a toggle by key calls; empty for nothing.
  void SetOnToggle(ToggleFunc f) { onToggle = std::move(f); }

 private:
  bool toggle();

  std::string label;
  bool checked = false;
  ToggleFunc onToggle;
  KeyMap keyMap;
  bool clickPressed = false;  // a left press over it waits for its release
};

/// A check box initialised with `id` and `style`.
inline std::unique_ptr<Checkbox> NewCheckbox(std::string_view id, CellStyle style) {
  return Make<Checkbox>(id, style);
}

}  // namespace widgets
