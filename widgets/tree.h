#pragma once

#include <optional>

#include "widgets/coord.h"
#include "widgets/export.h"
#include "widgets/term/term_screen.h"
#include "widgets/widget.h"

/// @file
/// Walks over a widget tree through the container contract (ForEachChild,
/// FocusedChild, FocusChild): giving a widget the focus anywhere in it, the
/// first and last places Tab reaches, drawing a frame with its pop-ups, and
/// handing a mouse event to the widget it lands on.
/// They reach a user's own container exactly as the library's.

namespace widgets {

/// Gives `target` the focus through every container between `root` and it:
/// each one makes the next on the way its focused child (layouts move their
/// cursor, a top menu layout closes its bar, a dialog that holds the target
/// is left open). True when `target` is `root` or lies in its tree and every
/// container on the way took the change; false, with nothing changed, when
/// `target` is not in the tree or cannot take the focus.
WIDGETS_API bool Focus(Widget& root, const Widget& target);

/// Whether `w` can take the keyboard focus: it is Focusable, or one of its
/// children can. A layout passes by a child that cannot.
WIDGETS_API bool CanTakeFocus(Widget& w);

/// Puts the focus inside `container` on the first widget Tab reaches there
/// (following tabbable children that can take the focus, in order): where
/// Tab enters it from before. False when there is none.
WIDGETS_API bool FocusFirst(Widget& container);
/// Puts the focus inside `container` on the last widget Tab reaches there:
/// where Shift-Tab enters it from after. False when there is none.
WIDGETS_API bool FocusLast(Widget& container);

/// Draws one frame of the tree: `root` first, then every open pop-up found
/// through ForEachChild in shown widgets (Widget::PopupOrder), the one opened
/// last on top, so that nothing the tree draws covers them.
WIDGETS_API void DrawTree(Widget& root, TermScreen& screen);

/// Whether a widget on the way the keys go (from `root` down through
/// FocusedChild) has a pop-up open: such a widget may bring its state up to
/// date as it draws (a menu gives its entries their focus), so a loop draws
/// the tree between the keys of a burst while this holds.
WIDGETS_API bool PopupOnFocusPath(const Widget& root);

/// Where the widget with the focus shows its own cursor, in the grid's cells:
/// of the widgets on the keys' way (from `root` down through FocusedChild,
/// while each is shown and has the focus), the deepest whose CursorPos lies
/// inside its own area, at that place plus the positions on the way. None
/// when no widget on the way has one.
WIDGETS_API std::optional<Coord> FocusCursor(const Widget& root);

/// Hands mouse events, in the grid's cells, to the widget each one lands on,
/// with `x` and `y` made relative to it. Open pop-ups (Widget::PopupOrder)
/// are offered it first, the one opened last first, whatever the place (a
/// modal dialog takes them all); then the widgets of the tree under the
/// pointer, the one drawn last (the deepest) first, up to the root, until
/// one consumes it. A press of a button first gives the focus (Focus) to the
/// deepest widget under it that can take it; the widget that consumed the
/// press then gets the drags and the release, wherever the pointer goes.
/// Events outside the grid are dropped.
///
/// @code
/// MouseRouter mouse;
/// mouse.Deliver(root, ev, {width, height});
/// @endcode
class WIDGETS_API MouseRouter {
 public:
  /// Delivers `ev` (grid cells) in the tree of `root` on a grid of `grid`
  /// columns (X) by rows (Y). True when a widget consumed it.
  bool Deliver(Widget& root, const MouseEvent& ev, Coord grid);

 private:
  bool deliverHeld(Widget& root, const MouseEvent& ev);
  Widget* held_ = nullptr;  // the widget that consumed the press, until the release
};

}  // namespace widgets
