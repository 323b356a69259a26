#include "widgets/wdgt_list.h"

#include <utility>

#include "widgets/helpers/cell_helpers.h"

namespace widgets {

void List::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  focusable = true;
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
}

bool List::HandleKey(KeyEvent& ev) { return active && focusable && keyMap.Handle(ev); }

bool List::MoveUp(const KeyEvent&) {
  if (cursor > 0) {
    --cursor;
    return true;
  }
  if (!cursorWrap) return false;
  cursor = count() - 1;
  return true;
}

bool List::MoveDown(const KeyEvent&) {
  if (cursor < count() - 1) {
    ++cursor;
    return true;
  }
  if (!cursorWrap) return false;
  cursor = 0;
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

void List::Draw(TermScreen& screen) {
  const CellStyle listStyle = active ? style : style.Dim(true);
  std::int64_t borderSize = 0;
  if (!border.empty()) {
    if (title.empty()) {
      helpers::BorderFilled(x, y, x + w, y + h, border, listStyle, screen);
    } else {
      helpers::TitledBorderFilled(x, y, x + w, y + h, title, border, listStyle, screen);
    }
    borderSize = 2;
  }
  // Items are cut to the room in bytes; a boxed list narrower than its border
  // has no room, and shows no item text.
  const std::size_t room = w > borderSize ? static_cast<std::size_t>(w - borderSize) : 0;
  for (std::int64_t i = 0; i < count(); ++i) {
    const std::string_view text =
        std::string_view(list[static_cast<std::size_t>(i)]).substr(0, room);
    const auto own = itemsStyle.find(i);
    const CellStyle itemStyle = own != itemsStyle.end() ? own->second : listStyle;
    helpers::DrawText(x + 1, y + 1 + i, text, itemStyle.Reverse(i == cursor), screen);
  }
}

}  // namespace widgets
