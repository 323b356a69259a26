#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "widgets/export.h"
#include "widgets/widget.h"

/// @file
/// Custom: a widget made of two callables, one that draws and one for keys.

namespace widgets {

/// A widget whose drawing and keys are the user's own callables, for what
/// would otherwise need a subclass: a clock, a chart, a status line. The
/// drawing callable gets the widget's place on the grid and its size; what
/// it draws outside that area is left out. It is not focusable until
/// SetFocusable(true).
///
/// ~~~
///   SetDraw([](TermScreen& s, Coord at, Coord size) {
///     helpers::DrawText(at.X, at.Y, "12:30", StyleDefault, s); });
///   12:30
/// ~~~
class WIDGETS_API Custom : public WidgetBase {
 public:
  /// Draws the widget: the screen, its top-left cell on the grid, its size.
  using DrawFunc = std::function<void(TermScreen& screen, Coord origin, Coord size)>;
  /// Handles a key; true when it consumed it.
  using KeyFunc = std::function<bool(KeyEvent& ev)>;

  /// Stores id and style; visible, not focusable, not tabbable.
  void Init(std::string_view newId, CellStyle newStyle) override;
  /// Calls the drawing callable, when set, while visible and at least one
  /// cell in size.
  void Draw(TermScreen& screen) override;
  /// The key callable's answer while active; false without one.
  bool HandleKey(KeyEvent& ev) override;

  /// Sets the drawing callable; empty draws nothing.
  void SetDraw(DrawFunc f) { drawFunc = std::move(f); }
  /// Sets the key callable; empty takes no key.
  void SetOnKey(KeyFunc f) { keyFunc = std::move(f); }
  /// Lets the widget take the focus, and Tab move onto it, or not.
  void SetFocusable(bool on) { focusable = tabbable = on; }

 private:
  DrawFunc drawFunc;
  KeyFunc keyFunc;
};

/// A custom widget initialised with `id` and `style`.
inline std::unique_ptr<Custom> NewCustom(std::string_view id, CellStyle style) {
  return Make<Custom>(id, style);
}

}  // namespace widgets
