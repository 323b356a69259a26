#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "widgets/coord.h"
#include "widgets/export.h"
#include "widgets/term/cell_style.h"
#include "widgets/term/events.h"
#include "widgets/term/term_screen.h"

/// @file
/// The Widget contract, WidgetBase (the state every widget shares), the
/// Action type of the widgets' callbacks and Make, the one way to make one.

/// Keyboard-driven widgets for full-screen text terminals: the Widget
/// contract, the widgets and layouts, and the terminal surfaces they draw on.
namespace widgets {

/// A widget's callback for a press: true when it handled it. Empty means unset.
using Action = std::function<bool()>;

/// A callback that returns nothing: where an Action is taken, it counts as
/// handled (`[&] { app->Quit(); }`).
template <class F>
concept VoidCallback = std::is_invocable_v<F&> && std::is_void_v<std::invoke_result_t<F&>>;

/// `f` as an Action that answers true once it has run.
template <VoidCallback F>
Action Handled(F f) {
  return [f = std::move(f)]() mutable {
    f();
    return true;
  };
}

/// The contract of every widget and layout. Positions are relative to the
/// container; during Draw they are absolute (see Coord::DrawOffset).
///
/// A widget is in at most one container (a LinearLayout, or the child of a
/// TopMenuLayout): the containers refuse a widget another one holds, and a
/// container inside itself or inside one of its own descendants. A container
/// holds its children by address and does not own them; whichever of the two
/// is destroyed first ends the link, so neither is left pointing at the other.
class WIDGETS_API Widget {
 public:
  Widget() = default;
  /// Not copyable: widgets are bound into their own key maps and into their
  /// containers by address, so they stay where they were made.
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;
  /// Leaves the container that holds the widget, if any.
  virtual ~Widget();

  /// The container that holds the widget; null while none does.
  const Widget* Container() const { return container; }

  /// Whether the widget has the keyboard focus.
  virtual bool Active() const = 0;
  /// Draws the widget at its current position and size.
  virtual void Draw(TermScreen& screen) = 0;
  /// Whether the widget can take the keyboard focus at all.
  virtual bool Focusable() const = 0;
  /// Height in rows.
  virtual std::int64_t GetH() const = 0;
  /// Position relative to the container.
  virtual Coord GetPos() const = 0;
  /// Width in columns.
  virtual std::int64_t GetW() const = 0;
  /// Column of the position, relative to the container.
  virtual std::int64_t GetX() const = 0;
  /// Row of the position, relative to the container.
  virtual std::int64_t GetY() const = 0;
  /// Offers a key; true when the widget consumed it.
  virtual bool HandleKey(KeyEvent& ev) = 0;
  /// The event's size becomes the widget's; a container then lays out its children.
  virtual void HandleResize(const SizeEvent& ev) = 0;
  /// Offers a time event, for widgets that change with time.
  virtual void HandleTime(const TimeEvent& ev) = 0;
  /// The id given at initialisation.
  virtual const std::string& Id() const = 0;
  /// Stores id and style and sets the widget's defaults.
  virtual void Init(std::string_view id, CellStyle style) = 0;
  /// The fewest rows the widget can be drawn in.
  virtual std::int64_t MinH() const = 0;
  /// The fewest columns the widget can be drawn in.
  virtual std::int64_t MinW() const = 0;
  /// Gives or takes the keyboard focus; containers pass it on to their children.
  virtual void SetActive(bool active) = 0;
  /// Sets the height in rows.
  virtual void SetH(std::int64_t h) = 0;
  /// Sets the position, relative to the container.
  virtual void SetPos(Coord pos) = 0;
  /// Sets width (X) and height (Y).
  virtual void SetSize(Coord size) = 0;
  /// Sets whether Tab may move the focus onto the widget.
  virtual void SetTabbable(bool tabbable) = 0;
  /// Shows or hides the widget.
  virtual void SetVisible(bool visible) = 0;
  /// Sets the width in columns.
  virtual void SetW(std::int64_t w) = 0;
  /// Sets the column of the position, relative to the container.
  virtual void SetX(std::int64_t x) = 0;
  /// Sets the row of the position, relative to the container.
  virtual void SetY(std::int64_t y) = 0;
  /// Whether Tab may move the focus onto the widget.
  virtual bool Tabbable() const = 0;
  /// Whether the widget is shown.
  virtual bool Visible() const = 0;
  /// The height the widget would like.
  virtual std::int64_t WantH() const = 0;
  /// The width the widget would like.
  virtual std::int64_t WantW() const = 0;

  // The container contract: every walk over the tree (focus, Tab and
  // Shift-Tab, pop-ups, the mouse) goes through these, never through the
  // concrete types, so a user's own container is reached like the library's.

  /// Calls `visit` for each child the widget holds, in drawing order; a leaf
  /// (the default) has none.
  virtual void ForEachChild(const std::function<void(Widget&)>& visit);
  /// The child that has the focus (or would get it when the widget is made
  /// active); null for a leaf (the default) or a container with none.
  virtual Widget* FocusedChild() const { return nullptr; }
  /// Makes `child`, one of this widget's own children, the one with the
  /// focus (a layout moves its cursor, a menu bar gives the keyboard back),
  /// setting the flags as the widget's own keys would. False, with nothing
  /// changed, when it cannot; the default only answers whether `child` has
  /// it already.
  virtual bool FocusChild(Widget& child) { return FocusedChild() == &child; }

  /// Offers a mouse event, `x` and `y` relative to the widget; true when the
  /// widget consumed it. The default consumes none.
  virtual bool HandleMouse(MouseEvent& ev);
  /// Offers pasted text, delivered whole (no key binding fires for it); true
  /// when the widget took it. The default hands it to FocusedChild.
  virtual bool HandlePaste(PasteEvent& ev);
  /// Where the widget's own cursor is (a text cursor, a cursor row),
  /// relative to the widget; none (the default) when it has no such place.
  virtual std::optional<Coord> CursorPos() const { return std::nullopt; }

  /// Pop-ups (an open drop-down, an open dialog) are drawn after the whole
  /// tree, so that no container's drawing order covers them. Nonzero while
  /// the widget has one open: the number NextPopupOrder gave when it opened,
  /// so that the one opened last is drawn last. The default has none.
  virtual std::uint64_t PopupOrder() const { return 0; }
  /// Draws the open pop-up. It is called after the tree's Draw, outside
  /// Coord::DrawOffset, so a widget keeps the absolute place it was drawn at
  /// during Draw for it; one that was not drawn since its last DrawPopup (a
  /// container left it out of the frame) draws no pop-up. The library's own
  /// widgets draw their pop-ups in Draw too, so that a loop that only calls
  /// the root's Draw still shows them, and DrawTree puts them on top.
  virtual void DrawPopup(TermScreen& screen);

 protected:
  /// For containers: records that this widget holds `child`. True when it
  /// does now (or did already); false, with nothing changed, when another
  /// container holds the child, or the child is this widget or one of the
  /// containers this widget is in, which would put it inside itself.
  bool Adopt(Widget& child);
  /// For containers: records that this widget no longer holds `child`.
  void Release(Widget& child);
  /// For containers of one child kept in `slot`: makes `child` (null for
  /// none) the one held there, letting the old one go. False, with nothing
  /// changed, when Adopt refuses `child`.
  bool ReplaceChild(Widget*& slot, Widget* child);
  /// Called on the container while a child it holds is being destroyed: it
  /// drops the child from its own records (and may call Release).
  virtual void ForgetChild(const Widget& child);

 private:
  Widget* container = nullptr;
};

/// The state every widget shares and its plain accessors. Concrete widgets
/// derive from it and override what their behaviour changes.
class WIDGETS_API WidgetBase : public Widget {
 public:
  bool Active() const override { return active; }
  bool Focusable() const override { return focusable; }
  std::int64_t GetH() const override { return h; }
  Coord GetPos() const override { return {x, y}; }
  std::int64_t GetW() const override { return w; }
  std::int64_t GetX() const override { return x; }
  std::int64_t GetY() const override { return y; }
  void HandleResize(const SizeEvent& ev) override {
    w = ev.width;
    h = ev.height;
  }
  /// Hands the event on to every child (ForEachChild), so that a widget that
  /// changes with time gets the App's tick wherever it is in the tree.
  void HandleTime(const TimeEvent& ev) override;
  const std::string& Id() const override { return id; }
  std::int64_t MinH() const override { return 0; }
  std::int64_t MinW() const override { return 0; }
  void SetActive(bool a) override { active = a; }
  void SetH(std::int64_t v) override { h = v; }
  void SetPos(Coord c) override {
    x = c.X;
    y = c.Y;
  }
  void SetSize(Coord c) override {
    w = c.X;
    h = c.Y;
  }
  void SetTabbable(bool t) override { tabbable = t; }
  void SetVisible(bool v) override { visible = v; }
  void SetW(std::int64_t v) override { w = v; }
  void SetX(std::int64_t v) override { x = v; }
  void SetY(std::int64_t v) override { y = v; }
  bool Tabbable() const override { return tabbable; }
  bool Visible() const override { return visible; }
  std::int64_t WantH() const override { return h; }
  std::int64_t WantW() const override { return w; }

  /// The style given at initialisation or by SetStyle.
  CellStyle Style() const { return style; }
  /// Replaces the style given at initialisation; the next Draw uses it.
  void SetStyle(CellStyle newStyle) { style = newStyle; }

 protected:
  /// Stores id and style; what a widget's Init does first.
  void InitBase(std::string_view newId, CellStyle newStyle) {
    id = std::string(newId);
    style = newStyle;
  }

  std::string id;          ///< The id given at initialisation.
  CellStyle style{};       ///< The style given at initialisation or by SetStyle.
  std::int64_t x = 0;      ///< Column, relative to the container.
  std::int64_t y = 0;      ///< Row, relative to the container.
  std::int64_t w = 0;      ///< Width in columns.
  std::int64_t h = 0;      ///< Height in rows.
  bool active = false;     ///< Has the keyboard focus.
  bool visible = false;    ///< Is shown.
  bool tabbable = false;   ///< Tab may move the focus onto it.
  bool focusable = false;  ///< Can take the focus at all.
};

/// A number greater than every one given before: the order of a pop-up that
/// opens now (Widget::PopupOrder). Safe from any thread.
WIDGETS_API std::uint64_t NextPopupOrder();

/// A widget of type `W` made and initialised with `id` and `style`.
template <class W>
std::unique_ptr<W> Make(std::string_view id, CellStyle style) {
  auto made = std::make_unique<W>();
  made->Init(id, style);
  return made;
}

}  // namespace widgets
