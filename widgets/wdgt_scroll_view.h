#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "widgets/coord.h"
#include "widgets/export.h"
#include "widgets/widget.h"

/// @file
/// ScrollView: a window onto a child larger than its area, with scroll bars.

namespace widgets {

/// Shows the part of one child (the content) that lies in its area, with a
/// vertical scroll bar in its last column while the content is taller than
/// the view and a horizontal one in its last row while it is wider. The
/// content is drawn through a clip, so it changes only the cells in view,
/// and a child that draws by the surface's DrawArea costs what shows.
///
/// The keys go to the child first; those it leaves scroll: the arrows by a
/// cell, PgUp and PgDn by a page, Home and End to the top and the bottom.
/// When the focus moves inside the child (to another widget, found through
/// FocusedChild), the view scrolls as little as it takes to show it. The
/// child's position is minus the offset, so that positions added up down
/// the tree give where a widget shows.
///
/// ~~~
///   a 12x4 view onto 40 rows, scrolled to row 10:
///   Row 10     │
///   Row 11      (the thumb, reversed)
///   Row 12     │
///   Row 13     │
/// ~~~
class WIDGETS_API ScrollView : public WidgetBase {
 public:
  ScrollView() = default;
  /// Lets the child go; it is not destroyed.
  ~ScrollView() override;

  /// Stores id and style; visible, focusable and tabbable, without a child.
  void Init(std::string_view newId, CellStyle newStyle) override;
  /// Draws the part of the content in view, then the scroll bars.
  void Draw(TermScreen& screen) override;
  /// Offers the key to the child, then scrolls by the keys it left.
  bool HandleKey(KeyEvent& ev) override;
  /// Takes the size and gives the child the content size.
  void HandleResize(const SizeEvent& ev) override;
  /// Sets the focus flag, and the child's.
  void SetActive(bool a) override;

  /// Makes `child` the content (null for none), letting the old one go.
  /// False, with nothing changed, for a widget another container holds or
  /// one that holds this view.
  bool SetWidget(Widget* child);
  /// The content; null while there is none.
  Widget* GetWidget() const { return child; }
  /// Fixes the content's size: the child is given `width` x `height` cells
  /// (at least the view's). Without it the child's WantW and WantH are used.
  void SetContentSize(std::int64_t width, std::int64_t height);
  /// Sizes the content by the child's WantW and WantH again.
  void ClearContentSize();
  /// The size the content has now, as of the last HandleResize.
  Coord ContentSize() const { return content; }
  /// Scrolls so that the content's cell (x, y) is at the view's top left,
  /// as far as the content allows.
  void ScrollTo(std::int64_t x, std::int64_t y);
  /// The content's cell at the view's top left.
  Coord Offset() const { return offset; }
  /// The cells of the view the content shows in (the area less the bars).
  Coord ViewSize() const { return view; }

  void ForEachChild(const std::function<void(Widget&)>& visit) override;
  Widget* FocusedChild() const override { return child; }
  bool FocusChild(Widget& c) override { return &c == child && child != nullptr; }

 protected:
  /// Drops the child being destroyed.
  void ForgetChild(const Widget& c) override;

 private:
  void layout();
  void clampOffset();
  bool scrollBy(std::int64_t dx, std::int64_t dy);
  void keepFocusInView();
  void drawBars(TermScreen& screen) const;

  Widget* child = nullptr;
  std::optional<Coord> fixedContent;
  Coord content;
  Coord view;
  Coord offset;
  bool barV = false;
  bool barH = false;
  std::optional<CellRect> lastFocus;
};

/// A scroll view initialised with `id` and `style`.
inline std::unique_ptr<ScrollView> NewScrollView(std::string_view id, CellStyle style) {
  return Make<ScrollView>(id, style);
}

}  // namespace widgets
