#include "widgets/wdgt_list.h"

#include <algorithm>
#include <utility>

#include "widgets/helpers/detail/saturate.h"

#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/text_helpers.h"

namespace widgets {

void List::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = focusable = true;
  initKeyMap();
  itemsStyle.clear();
  tabbable = true;
}

void List::initKeyMap() {
  keyMap = NewKeyMap({
      {KeyUp, [this](KeyEvent& ev) { return MoveUp(ev); }},
      {KeyDown, [this](KeyEvent& ev) { return MoveDown(ev); }},
      {KeyEnter, [this](KeyEvent&) { return selectItem(); }},
  });
  keyMap.AddRune(U'j', [this](KeyEvent& ev) { return vimMode && MoveDown(ev); });
  keyMap.AddRune(U'k', [this](KeyEvent& ev) { return vimMode && MoveUp(ev); });
  // The paging keys only where there are pages: in a list that scrolls.
  keyMap.Add(KeyPgUp, [this](KeyEvent&) { return jumpTo(detail::SatSub(cursor, rowsInView())); });
  keyMap.Add(KeyPgDn, [this](KeyEvent&) { return jumpTo(detail::SatAdd(cursor, rowsInView())); });
  keyMap.Add(KeyHome, [this](KeyEvent&) { return jumpTo(0); });
  keyMap.Add(KeyEnd, [this](KeyEvent&) { return jumpTo(count() - 1); });
}

// The cursor to `index`, kept to the items; false when it does not move or
// the list does not scroll.
bool List::jumpTo(std::int64_t index) {
  if (!scroll || count() == 0) return false;
  const std::int64_t to = std::clamp<std::int64_t>(index, 0, count() - 1);
  return to != cursor && moveCursorTo(to);
}

// The rows a scrolling list shows its items in (at least one, for paging).
std::int64_t List::rowsInView() const {
  const std::int64_t inset = border.empty() ? 0 : 1;
  return std::max<std::int64_t>(detail::SatSub(h, 2 * inset), 1);
}

bool List::HandleKey(KeyEvent& ev) { return active && focusable && keyMap.Handle(ev); }

bool List::HandleMouse(MouseEvent& ev) {
  if (!focusable || ev.action != MouseAction::Press) return false;
  switch (ev.button) {
    case MouseButton::Left:
      return clickRow(ev.y, ev.time);
    case MouseButton::WheelUp:
      return wheel(-kWheelRows);
    case MouseButton::WheelDown:
      return wheel(kWheelRows);
    default:
      return false;
  }
}

// A scrolled list shows its items from topItem on, inside the box; the
// other kind puts item i on row 1 + i.
bool List::clickRow(std::int64_t row, TimePoint time) {
  const std::int64_t inset = border.empty() ? 0 : 1;
  const std::int64_t item =
      scroll ? (row >= inset && row - inset < rowsInView() ? topItem + row - inset : -1) : row - 1;
  if (!isItem(item)) return true;
  const bool again = lastClick && lastClick->first == item && item == cursor &&
                     time >= lastClick->second && time - lastClick->second <= kDoubleClick;
  lastClick = again ? std::nullopt : std::optional(std::pair(item, time));
  moveCursorTo(item);
  if (again) selectItem();
  return true;
}

// The cursor goes along where the view leaves it behind, as Draw would put
// the view back around it otherwise.
bool List::wheel(std::int64_t rows) {
  if (count() == 0) return true;
  if (!scroll) return moveCursorTo(std::clamp<std::int64_t>(cursor + rows, 0, count() - 1));
  const std::int64_t inView = rowsInView();
  topItem = std::clamp<std::int64_t>(detail::SatAdd(topItem, rows), 0,
                                     std::max<std::int64_t>(count() - inView, 0));
  return moveCursorTo(std::clamp(cursor, topItem, std::min(topItem + inView, count()) - 1));
}

bool List::MoveUp(const KeyEvent&) {
  if (cursor > 0) return moveCursorTo(cursor - 1);
  if (!cursorWrap) return false;
  return moveCursorTo(count() - 1);
}

bool List::MoveDown(const KeyEvent&) {
  if (cursor < count() - 1) return moveCursorTo(cursor + 1);
  if (!cursorWrap) return false;
  return moveCursorTo(0);
}

void List::SetCursor(std::int64_t index) {
  moveCursorTo(std::clamp<std::int64_t>(index, 0, std::max<std::int64_t>(count() - 1, 0)));
}

bool List::moveCursorTo(std::int64_t index) {
  const bool moved = index != cursor;
  cursor = index;
  // A copy, so that a callback replacing itself does not destroy what runs.
  if (const ChangeFunc f = onChange; moved && f) f(cursor);
  return true;
}

bool List::selectItem() {
  if (!onSelect || !isItem(cursor)) return false;
  // Copies, so that a callback that edits the list or replaces itself does
  // not pull its arguments (or itself) away while it runs.
  const SelectFunc select = onSelect;
  const std::string text = list[static_cast<std::size_t>(cursor)];
  return select(cursor, text);
}

void List::SetList(std::vector<std::string> items) {
  list = std::move(items);
  itemsStyle.clear();
}

bool List::SetItem(std::int64_t index, std::string_view text) {
  if (!isItem(index)) return false;
  list[static_cast<std::size_t>(index)] = std::string(text);
  return true;
}

bool List::Remove(std::int64_t index) {
  if (!isItem(index)) return false;
  list.erase(list.begin() + index);
  std::unordered_map<std::int64_t, CellStyle> moved;
  for (const auto& [i, s] : itemsStyle) {
    if (i != index) moved.emplace(i > index ? i - 1 : i, s);
  }
  itemsStyle = std::move(moved);
  return true;
}

CellStyle List::itemStyle(std::int64_t index, CellStyle listStyle) const {
  const auto own = itemsStyle.find(index);
  return (own != itemsStyle.end() ? own->second : listStyle).Reverse(index == cursor);
}

// A scrolled list shows its rows inside the box from topItem on; the other
// kind puts item i at (1, 1 + i) whether boxed or not.
std::optional<Coord> List::CursorPos() const {
  if (cursor < 0 || cursor >= count()) return std::nullopt;
  if (!scroll) return Coord{1, detail::SatAdd(1, cursor)};
  const std::int64_t inset = border.empty() ? 0 : 1;
  const std::int64_t row = cursor - topItem;
  if (row < 0 || row >= detail::SatSub(h, 2 * inset)) return std::nullopt;
  return Coord{inset, inset + row};
}

void List::Draw(TermScreen& screen) {
  if (!visible) return;
  if (scroll) {
    drawScrolled(screen);
    return;
  }
  const CellStyle listStyle = active ? style : style.Dim(true);
  std::int64_t borderSize = 0;
  // As written the box reaches one column and row beyond the area.
  const std::int64_t beyond = boxInside ? 0 : 1;
  if (!border.empty()) {
    drawBox(detail::SatAdd(x, detail::SatSub(w, 1 - beyond)),
            detail::SatAdd(y, detail::SatSub(h, 1 - beyond)), listStyle, screen);
    borderSize = 2;
  }
  // Items are cut to the room in columns, between characters; a boxed list
  // narrower than its border has no room, and shows no item text.
  const std::int64_t room = w > borderSize ? w - borderSize : 0;
  const auto [first, onGrid] = rowsOnGrid(screen.Dimensions().second);
  const std::int64_t end = boxInside && borderSize > 0
                               ? std::min(onGrid, std::max<std::int64_t>(detail::SatSub(h, 2), 0))
                               : onGrid;
  for (std::int64_t i = first; i < end; ++i) {
    const std::string_view text = helpers::CutToWidth(list[static_cast<std::size_t>(i)], room);
    helpers::DrawText(detail::SatAdd(x, 1), y + 1 + i, text, itemStyle(i, listStyle), screen);
  }
}

// Item i goes on row y + 1 + i; only the items whose rows lie on the grid's
// rows [0, gridRows) are drawn, since the surface drops the others anyway.
std::pair<std::int64_t, std::int64_t> List::rowsOnGrid(std::int64_t gridRows) const {
  if (y >= gridRows - 1) return {0, 0};  // even item 0 is below the grid
  const std::int64_t row0 = y + 1;       // no overflow: y < gridRows - 1
  const std::int64_t first = row0 >= 0 ? 0 : std::min(-row0, count());
  const std::int64_t end = std::min(detail::SatSub(gridRows, row0), count());
  return {first, std::max(first, end)};
}

// The first row in view moves only as far as the cursor needs, and never so
// far that rows below the last item stay empty while items above are hidden.
void List::keepCursorInView(std::int64_t rows) {
  if (cursor < topItem) topItem = cursor;
  if (cursor >= detail::SatAdd(topItem, rows)) topItem = cursor - rows + 1;
  topItem = std::clamp<std::int64_t>(topItem, 0, std::max<std::int64_t>(count() - rows, 0));
}

// The box from (x, y) to (right, bottom), with the title when there is one.
void List::drawBox(std::int64_t right, std::int64_t bottom, CellStyle listStyle,
                   TermScreen& screen) const {
  if (title.empty()) {
    helpers::BorderFilled(x, y, right, bottom, border, listStyle, screen);
  } else {
    helpers::TitledBorderFilled(x, y, right, bottom, title, border, listStyle, screen);
  }
}

// A box needs two cells each way; a boxed list smaller than that shows nothing.
void List::drawScrolled(TermScreen& screen) {
  const std::int64_t inset = border.empty() ? 0 : 1;
  const std::int64_t rows = std::max<std::int64_t>(detail::SatSub(h, 2 * inset), 0);
  keepCursorInView(rows);
  if (w <= inset || h <= inset) return;
  const CellStyle listStyle = active ? style : style.Dim(true);
  if (inset > 0) drawBox(detail::SatAdd(x, w - 1), detail::SatAdd(y, h - 1), listStyle, screen);
  // Only the rows in view that lie on the grid.
  const std::int64_t firstRow = detail::SatAdd(y, inset);
  const std::int64_t gridRows = screen.Dimensions().second;
  const std::int64_t skipped = std::clamp<std::int64_t>(detail::SatSub(0, firstRow), 0, rows);
  const std::int64_t shown = std::clamp<std::int64_t>(detail::SatSub(gridRows, firstRow), 0, rows);
  const std::int64_t end = std::min(detail::SatAdd(topItem, shown), count());
  for (std::int64_t i = detail::SatAdd(topItem, skipped); i < end; ++i) {
    const std::string_view text =
        helpers::CutToWidth(list[static_cast<std::size_t>(i)], detail::SatSub(w, 2 * inset));
    helpers::DrawText(detail::SatAdd(x, inset), firstRow + (i - topItem), text,
                      itemStyle(i, listStyle), screen);
  }
}

}  // namespace widgets
