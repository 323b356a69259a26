#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "widgets/export.h"
#include "widgets/widget.h"

/// @file
/// Button: a push button that runs an action on Enter.

namespace widgets {

/// A push button: a label drawn in a shape chosen by the button's size, which
/// runs its action on Enter while it has the focus. It draws bold while active.
///
/// ~~~
///   h == 1:  [ Ok ]  or the bare label when too narrow for brackets
///   h == 2:  ╭Ok╮ over ╰──╯
///   else:    a three-row box, or ╬ / [] when one or two columns wide
/// ~~~
///
/// A left press over it and the release over it run the action as Enter does.
class WIDGETS_API Button : public WidgetBase {
 public:
  /// Stores id and style; visible and tabbable, with an action that gives false.
  void Init(std::string_view newId, CellStyle newStyle) override;
  /// Draws the label in the shape its size gives, bold while active.
  void Draw(TermScreen& screen) override;
  /// Enter runs the action while the button is active; every other key, and
  /// any key while inactive, gives false.
  bool HandleKey(KeyEvent& ev) override;
  /// The left button: a release over the button after a press over it runs
  /// the action; a press released elsewhere does nothing.
  bool HandleMouse(MouseEvent& ev) override;
  /// The first cell of the label in the shape Draw gives the button's size
  /// (the box's corner when no label shows).
  std::optional<Coord> CursorPos() const override;

  /// Sets the caption.
  void SetLabel(std::string_view text) { label = std::string(text); }
  /// The caption.
  const std::string& Label() const { return label; }
  /// Replaces the action; an empty one makes Enter give false.
  void SetOnPressed(Action action) { onPressed = std::move(action); }
  /// Replaces the action with one that returns nothing: Enter gives true.
  template <VoidCallback F>
  void SetOnPressed(F action) {
    SetOnPressed(Handled(std::move(action)));
  }

 private:
  std::string oneRowText() const;
  void drawFramed(std::int64_t row, char32_t left, char32_t fill, std::string_view text,
                  char32_t right, CellStyle s, TermScreen& screen) const;
  void drawTwoRows(CellStyle s, TermScreen& screen) const;
  void drawBox(CellStyle s, TermScreen& screen) const;

  bool runAction() const;

  std::string label;
  Action onPressed;
  bool clickPressed = false;  // a left press over it waits for its release
};

/// A button initialised with `id` and `style`.
inline std::unique_ptr<Button> NewButton(std::string_view id, CellStyle style) {
  return Make<Button>(id, style);
}

}  // namespace widgets
