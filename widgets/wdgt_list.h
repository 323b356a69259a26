#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "widgets/export.h"
#include "widgets/helpers/borders.h"
#include "widgets/keymap.h"
#include "widgets/log_func.h"
#include "widgets/widget.h"

/// @file
/// List: text items with a cursor row.

namespace widgets {

/// A list of text items, one per row, with the cursor row in reverse video.
/// Up/Down (and 'j'/'k' in vim mode) move the cursor, optionally wrapping
/// around; Enter reports the item under the cursor to the selection callback.
/// Items start at (x + 1, y + 1) and are all drawn: the list does not scroll.
/// With a border set, a box is drawn from (x, y) to (x + w, y + h) inclusive.
/// The list draws dim while it does not have the focus.
///
/// With SetScroll(true) the list keeps to its area instead: the box, if any,
/// is its outermost cells, the items fill the rest (from (x, y) without a box),
/// cut to its width, and the rows scroll so that the cursor row is always in
/// view. A frame then costs the rows in view, however long the list. PgUp
/// and PgDn then move the cursor by the rows in view, Home and End to the
/// first and last item. SetBoxInside(true) keeps a box that does not scroll
/// inside the area too: the items stop at its bottom edge.
///
/// ~~~
///   SetScroll(true), a box and title, 12x5, the cursor on item 7:
///   ┌Items─────┐
///   │Item 5    │
///   │Item 6    │
///   │Item 7    │   (reversed)
///   └──────────┘
/// ~~~
class WIDGETS_API List : public WidgetBase, public Loggable {
 public:
  /// Called with the cursor's index and the item's text; true when handled.
  using SelectFunc = std::function<bool(std::int64_t index, std::string_view text)>;
  /// Called with the cursor's new index after it moved.
  using ChangeFunc = std::function<void(std::int64_t index)>;
  /// The longest time between the two clicks that select an item.
  static constexpr std::chrono::milliseconds kDoubleClick{400};
  /// The rows one step of the wheel moves.
  static constexpr std::int64_t kWheelRows = 3;

  /// Stores id and style; visible, focusable and tabbable, with the key bindings.
  void Init(std::string_view newId, CellStyle newStyle) override;
  /// Draws the box (if any) and every item, the cursor row reversed; nothing
  /// while hidden.
  void Draw(TermScreen& screen) override;
  /// Up, Down, Enter, 'j'/'k' in vim mode, and PgUp, PgDn, Home and End
  /// while it scrolls, while active and focusable; every other key gives
  /// false, and so does a key that moves nothing.
  bool HandleKey(KeyEvent& ev) override;
  /// While focusable: a left click on an item moves the cursor there
  /// (SetOnChange); a second click on the cursor's item within kDoubleClick
  /// of the first, by the events' times, is Enter (SetOnSelect). The wheel
  /// moves the view kWheelRows rows in a list that scrolls (the cursor kept
  /// in view), the cursor otherwise.
  bool HandleMouse(MouseEvent& ev) override;
  /// The first cell of the cursor's item, where Draw puts it; none when
  /// the list is empty or the item is out of view.
  std::optional<Coord> CursorPos() const override;

  /// Appends an item; the cursor does not move.
  void Add(std::string_view text) { list.emplace_back(text); }

  /// Moves the cursor up one item (to the last when wrapping); true when it
  /// moved. The event is not looked at.
  bool MoveUp(const KeyEvent& ev = {});
  /// Moves the cursor down one item (to the first when wrapping); true when it
  /// moved. The event is not looked at.
  bool MoveDown(const KeyEvent& ev = {});

  /// The index under the cursor. It is never clamped when items change, so it
  /// may lie outside the items (-1 after Up on an empty wrapping list).
  std::int64_t GetIdx() const { return cursor; }
  /// The same as GetIdx.
  std::int64_t Cursor() const { return cursor; }
  /// Moves the cursor to `index`, clamped to the items (0 when there are
  /// none); the change callback is called when the cursor moved.
  void SetCursor(std::int64_t index);
  /// Sets what is called each time the cursor moves (by key or SetCursor).
  void SetOnChange(ChangeFunc f) { onChange = std::move(f); }
  /// Whether the list keeps to its area and scrolls (see above); off at first.
  void SetScroll(bool on) { scroll = on; }
  /// Whether the list scrolls.
  bool Scroll() const { return scroll; }
  /// Whether a box that does not scroll keeps inside the area (its right and
  /// bottom edges on the last column and row, the items inside it) rather
  /// than one column and row beyond it, as written; off at first.
  void SetBoxInside(bool on) { boxInside = on; }
  /// Whether the box keeps inside the area.
  bool BoxInside() const { return boxInside; }
  /// The first item in view while scrolling, as of the last Draw.
  std::int64_t TopItem() const { return topItem; }
  /// The items, in display order.
  const std::vector<std::string>& Items() const { return list; }
  /// The title of the box; empty for none.
  const std::string& Title() const { return title; }

  /// Any border set; a short one is completed with spaces when drawn.
  void SetBorder(std::span<const char32_t> set) { border.assign(set.begin(), set.end()); }
  /// No box: items are drawn over whatever is there.
  void ClearBorder() { border.clear(); }
  /// Set into the top edge of the box; shown only while there is a border.
  void SetTitle(std::string_view text) { title = std::string(text); }
  /// Whether Up on the first item goes to the last, and Down on the last to the first.
  void SetCursorWrap(bool wrap) { cursorWrap = wrap; }
  /// Whether 'j' and 'k' move the cursor like Down and Up.
  void SetVimMode(bool on) { vimMode = on; }
  /// Whether the list handles keys at all.
  void SetFocusable(bool f) { focusable = f; }
  /// Sets what Enter calls with the item under the cursor.
  void SetOnSelect(SelectFunc f) { onSelect = std::move(f); }
  /// The style of one item, in place of the list style: it does not dim.
  void SetItemStyle(std::int64_t index, CellStyle s) { itemsStyle[index] = s; }
  /// Replaces all items and drops the per-item styles, which belonged to the
  /// old ones.
  void SetList(std::vector<std::string> items);
  /// Replaces the item at `index`; false (and nothing changes) when there is
  /// no such item.
  bool SetItem(std::int64_t index, std::string_view text);
  /// Removes the item at `index`; the styles of later items move up with them.
  /// False when there is no such item.
  bool Remove(std::int64_t index);

 private:
  void initKeyMap();
  bool selectItem();
  bool clickRow(std::int64_t row, TimePoint time);
  bool wheel(std::int64_t rows);
  bool moveCursorTo(std::int64_t index);
  bool jumpTo(std::int64_t index);
  std::int64_t rowsInView() const;
  CellStyle itemStyle(std::int64_t index, CellStyle listStyle) const;
  void keepCursorInView(std::int64_t rows);
  void drawScrolled(TermScreen& screen);
  std::int64_t count() const { return static_cast<std::int64_t>(list.size()); }
  bool isItem(std::int64_t i) const { return i >= 0 && i < count(); }
  std::pair<std::int64_t, std::int64_t> rowsOnGrid(std::int64_t gridRows) const;
  void drawBox(std::int64_t right, std::int64_t bottom, CellStyle listStyle,
               TermScreen& screen) const;

  std::string title;
  helpers::BorderSet border;
  std::int64_t cursor = 0;
  std::optional<std::pair<std::int64_t, TimePoint>> lastClick;  // the item clicked, and when
  bool cursorWrap = false;
  std::vector<std::string> list;
  std::unordered_map<std::int64_t, CellStyle> itemsStyle;
  SelectFunc onSelect;
  ChangeFunc onChange;
  bool scroll = false;
  bool boxInside = false;
  std::int64_t topItem = 0;
  KeyMap keyMap;
  bool vimMode = false;
};

/// A list initialised with `id` and `style`.
inline std::unique_ptr<List> NewList(std::string_view id, CellStyle style) {
  return Make<List>(id, style);
}

}  // namespace widgets
