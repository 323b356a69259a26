#include "widgets/wdgt_scroll_view.h"

#include <algorithm>

#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/detail/saturate.h"

namespace widgets {

namespace {

// The first cell and the length of a scroll bar's thumb on a track of
// `track` cells, for a window of `shown` cells at `at` onto `total` (> shown).
std::pair<std::int64_t, std::int64_t> Thumb(std::int64_t track, std::int64_t shown,
                                            std::int64_t total, std::int64_t at) {
  // In long double: the products of two sizes may not fit in 64 bits.
  const auto t = static_cast<long double>(track);
  const std::int64_t length =
      std::clamp<std::int64_t>(static_cast<std::int64_t>(t * static_cast<long double>(shown) /
                                                         static_cast<long double>(total)),
                               1, track);
  const std::int64_t room = total - shown;
  const auto start =
      static_cast<std::int64_t>(static_cast<long double>(track - length) *
                                    static_cast<long double>(at) / static_cast<long double>(room) +
                                0.5L);
  return {std::clamp<std::int64_t>(start, 0, track - length), length};
}

// Where the focus is inside `root`, in root's cells: the deepest focused
// widget's area, narrowed to its cursor when it has one.
std::optional<CellRect> FocusPlace(Widget& root) {
  Widget* focused = root.FocusedChild();
  if (focused == nullptr) return std::nullopt;
  Coord at;
  for (Widget* next = focused; next != nullptr; next = next->FocusedChild()) {
    focused = next;
    at = {detail::SatAdd(at.X, next->GetX()), detail::SatAdd(at.Y, next->GetY())};
  }
  if (const std::optional<Coord> cursor = focused->CursorPos()) {
    const Coord c{detail::SatAdd(at.X, cursor->X), detail::SatAdd(at.Y, cursor->Y)};
    return CellRect{c.X, c.Y, detail::SatAdd(c.X, 1), detail::SatAdd(c.Y, 1)};
  }
  return CellRect{at.X, at.Y, detail::SatAdd(at.X, focused->GetW()),
                  detail::SatAdd(at.Y, focused->GetH())};
}

// The offset along one axis that shows [from, to) in a window of `shown`
// cells, moved as little as it takes; the start is kept when both ends
// cannot show.
std::int64_t Reveal(std::int64_t offset, std::int64_t shown, std::int64_t from, std::int64_t to) {
  if (detail::SatSub(to, offset) > shown) offset = detail::SatSub(to, shown);
  if (from < offset) offset = from;
  return offset;
}

}  // namespace

ScrollView::~ScrollView() {
  if (child != nullptr) Release(*child);
}

void ScrollView::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = focusable = tabbable = true;
}

bool ScrollView::SetWidget(Widget* c) {
  Widget* old = child;
  if (!ReplaceChild(child, c)) return false;
  if (old != nullptr && old != child) old->SetPos({0, 0});  // where it is outside a view
  lastFocus.reset();
  offset = {};
  layout();
  if (child != nullptr) child->SetActive(active);
  return true;
}

void ScrollView::ForgetChild(const Widget& c) {
  if (&c == child) ReplaceChild(child, nullptr);
}

void ScrollView::ForEachChild(const std::function<void(Widget&)>& visit) {
  if (child != nullptr) visit(*child);
}

void ScrollView::SetContentSize(std::int64_t width, std::int64_t height) {
  fixedContent = Coord{std::max<std::int64_t>(width, 0), std::max<std::int64_t>(height, 0)};
  layout();
}

void ScrollView::ClearContentSize() {
  fixedContent.reset();
  layout();
}

void ScrollView::HandleResize(const SizeEvent& ev) {
  WidgetBase::HandleResize(ev);
  layout();
}

void ScrollView::SetActive(bool a) {
  active = a;
  if (child != nullptr) child->SetActive(a);
}

// A bar takes a column (or row) from the view, which can make the content
// overflow the other way too: two rounds settle it.
void ScrollView::layout() {
  const Coord want =
      fixedContent.value_or(child != nullptr ? Coord{child->WantW(), child->WantH()} : Coord{});
  const std::int64_t width = std::max<std::int64_t>(w, 0), height = std::max<std::int64_t>(h, 0);
  barV = barH = false;
  for (int round = 0; round < 2; ++round) {
    barV = want.Y > height - (barH ? 1 : 0);
    barH = want.X > width - (barV ? 1 : 0);
  }
  view = {std::max<std::int64_t>(width - (barV ? 1 : 0), 0),
          std::max<std::int64_t>(height - (barH ? 1 : 0), 0)};
  content = {std::max(want.X, view.X), std::max(want.Y, view.Y)};
  if (child != nullptr) child->HandleResize(content.ResizeEvent());
  clampOffset();
}

// The child sits at minus the offset, so that a walk that adds up positions
// down the tree (where the cursor is, what a click hits) finds it where it shows.
void ScrollView::clampOffset() {
  offset.X = std::clamp<std::int64_t>(offset.X, 0, content.X - view.X);
  offset.Y = std::clamp<std::int64_t>(offset.Y, 0, content.Y - view.Y);
  if (child != nullptr) child->SetPos({-offset.X, -offset.Y});
}

void ScrollView::ScrollTo(std::int64_t toX, std::int64_t toY) {
  offset = {toX, toY};
  clampOffset();
}

bool ScrollView::scrollBy(std::int64_t dx, std::int64_t dy) {
  const Coord before = offset;
  ScrollTo(detail::SatAdd(offset.X, dx), detail::SatAdd(offset.Y, dy));
  return offset != before;
}

bool ScrollView::HandleKey(KeyEvent& ev) {
  if (!active) return false;
  if (child != nullptr && child->HandleKey(ev)) {
    keepFocusInView();
    return true;
  }
  const std::int64_t page = std::max<std::int64_t>(view.Y - 1, 1);
  switch (ev.key) {
    case KeyUp:
      return scrollBy(0, -1);
    case KeyDown:
      return scrollBy(0, 1);
    case KeyLeft:
      return scrollBy(-1, 0);
    case KeyRight:
      return scrollBy(1, 0);
    case KeyPgUp:
      return scrollBy(0, -page);
    case KeyPgDn:
      return scrollBy(0, page);
    case KeyHome:
      return scrollBy(0, detail::kMinInt64);
    case KeyEnd:
      return scrollBy(0, detail::kMaxInt64);
    default:
      return false;
  }
}

// Only when the focus has moved (or its widget has): the user's own
// scrolling is kept while the focus stays where it was.
void ScrollView::keepFocusInView() {
  if (child == nullptr) return;
  const std::optional<CellRect> place = FocusPlace(*child);
  if (place == lastFocus) return;
  lastFocus = place;
  if (!place) return;
  offset.X = Reveal(offset.X, view.X, place->left, place->right);
  offset.Y = Reveal(offset.Y, view.Y, place->top, place->bottom);
  clampOffset();
}

void ScrollView::Draw(TermScreen& screen) {
  if (!visible || w <= 0 || h <= 0) return;
  keepFocusInView();
  if (child != nullptr && view.X > 0 && view.Y > 0) {
    const ScopedClip inView(screen, {x, y, detail::SatAdd(x, view.X), detail::SatAdd(y, view.Y)});
    Coord{x, y}.DrawOffset(*child, screen);
  }
  drawBars(screen);
}

// The track is a line, the thumb reversed blanks: both show on any
// terminal, box-drawing characters having ASCII stand-ins.
void ScrollView::drawBars(TermScreen& screen) const {
  const CellStyle track = active ? style : style.Dim(true);
  const CellStyle thumb = track.Reverse(true);
  if (barV && view.Y > 0) {
    const std::int64_t col = detail::SatAdd(x, view.X);
    const auto [start, length] = Thumb(view.Y, view.Y, content.Y, offset.Y);
    helpers::Fill(col, y, col, detail::SatAdd(y, view.Y - 1), U'│', track, screen);
    helpers::Fill(col, detail::SatAdd(y, start), col, detail::SatAdd(y, start + length - 1), U' ',
                  thumb, screen);
  }
  if (barH && view.X > 0) {
    const std::int64_t row = detail::SatAdd(y, view.Y);
    const auto [start, length] = Thumb(view.X, view.X, content.X, offset.X);
    helpers::Fill(x, row, detail::SatAdd(x, view.X - 1), row, U'─', track, screen);
    helpers::Fill(detail::SatAdd(x, start), row, detail::SatAdd(x, start + length - 1), row, U' ',
                  thumb, screen);
  }
}

}  // namespace widgets
