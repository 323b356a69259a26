/*
 * Draws rows of text cells under a header row and lets keys move a cursor, pick a row or trigger a
 * header. Cells come either from stored rows or from a callback asked for each cell; setting one
 * source drops the other, and RowCount and CellText hide the difference from the rest. Draw first
 * brings the scroll state (top and firstColumn) in line with the cursor, then draws from spans
 * computed afresh by layoutColumns, whose positions are relative to the table's left edge.
 * CursorPos uses the same spans and scroll state, so it agrees with what was last drawn.
 */
#include "widgets/wdgt_table.h"

#include <algorithm>
#include <utility>

#include "widgets/detail/marks.h"
#include "widgets/detail/row_cursor.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/detail/saturate.h"
#include "widgets/helpers/text_helpers.h"
#include "widgets/term/unicode.h"

namespace widgets {

void Table::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = focusable = tabbable = true;
  initKeyMap();
}

void Table::initKeyMap() {
  // Without a cell cursor, Left and Right return false here and the columns do not move.
  keyMap = NewKeyMap({
      {KeyEnter, [this](KeyEvent&) { return selectRow(); }},
      {KeyLeft, [this](KeyEvent&) { return cellCursor && moveColumn(-1); }},
      {KeyRight, [this](KeyEvent&) { return cellCursor && moveColumn(1); }},
  });
  detail::BindRowKeys(
      keyMap, [this](std::int64_t step) { return moveCursorBy(step); },
      [this] { return pageRows(); });
  for (char32_t digit = U'1'; digit <= U'9'; ++digit) {
    // Keys 1 to 9 stand for columns 0 to 8, and a tenth column has no key. The digit is captured
    // by value because the loop variable changes.
    keyMap.AddRune(digit, [this, digit](KeyEvent&) { return header(digit - U'1'); });
  }
}

bool Table::HandleKey(KeyEvent& ev) { return active && keyMap.Handle(ev); }

void Table::AddColumn(std::string_view title, ColumnWidth width) {
  // layoutColumns relies on sizes that are not negative; a column with a positive weight ignores
  // its cell count there.
  width.cells = std::max<std::int64_t>(width.cells, 0);
  width.weight = std::max<std::int64_t>(width.weight, 0);
  columns.push_back({std::string(title), width});
}

void Table::AddRow(std::vector<std::string> cells) {
  // A stored row cannot join a model, so the first one added drops the model and sends the cursor
  // back to row 0.
  if (model) ClearRows();
  data.push_back(std::move(cells));
}

void Table::ClearRows() {
  data.clear();
  model = {};
  modelRows = 0;
  cursor = top = 0;
}

void Table::SetModel(std::int64_t count, CellFunc cell) {
  data.clear();
  model = std::move(cell);
  modelRows = model ? std::max<std::int64_t>(count, 0) : 0;
  // The cursor keeps its row where the new model has it and otherwise goes to the last one, or to
  // 0 when there are no rows. The change callback is not called.
  cursor = std::clamp<std::int64_t>(cursor, 0, std::max<std::int64_t>(modelRows - 1, 0));
}

std::int64_t Table::RowCount() const {
  return model ? modelRows : static_cast<std::int64_t>(data.size());
}

std::string Table::CellText(std::int64_t row, std::int64_t column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount()) return {};
  if (model) return model(row, column);
  const std::vector<std::string>& cells = data[static_cast<std::size_t>(row)];
  // A stored row may have fewer cells than there are columns; the missing ones read as empty.
  return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)]
                                                         : std::string();
}

void Table::SetCursor(std::int64_t row) {
  // MoveRow comes first in the condition so that the cursor moves even when no callback is set.
  if (detail::MoveRow(cursor, row, RowCount()) && onChange) {
    // A copy, so that a callback replacing itself does not destroy what runs.
    const ChangeFunc f = onChange;
    f(cursor);
  }
}

bool Table::moveCursorBy(std::int64_t step) {
  const std::int64_t before = cursor;
  SetCursor(detail::SatAdd(cursor, step));
  // Compared after the change callback has run, so a callback that puts the cursor back makes this
  // false.
  return cursor != before;
}

void Table::SetCursorColumn(std::int64_t column) {
  cursorColumn = std::clamp<std::int64_t>(column, 0, std::max<std::int64_t>(ColumnCount() - 1, 0));
}

bool Table::moveColumn(std::int64_t step) {
  const std::int64_t before = cursorColumn;
  SetCursorColumn(cursorColumn + step);
  return cursorColumn != before;
}

bool Table::selectRow() {
  // The callback's own result is passed on, so it decides whether the key counts as handled.
  if (!onSelect || RowCount() == 0) return false;
  const SelectFunc f = onSelect;
  return f(cursor);
}

bool Table::header(std::int64_t column) {
  if (!onHeader || column >= ColumnCount()) return false;
  const HeaderFunc f = onHeader;
  f(column);
  return true;
}

void Table::SetSort(std::int64_t column, SortOrder order) {
  const bool none = order == SortOrder::None || column < 0 || column >= ColumnCount();
  // Only the header's mark changes; the rows keep their order. The -1 matches no column in
  // headerText.
  sortColumn = none ? -1 : column;
  sortOrder = none ? SortOrder::None : order;
}

std::optional<Coord> Table::CursorPos() const {
  if (RowCount() == 0) return std::nullopt;
  std::int64_t col = 0;
  if (cellCursor) {
    const std::vector<Span> spans = layoutColumns();
    if (static_cast<std::size_t>(cursorColumn) < spans.size()) {
      col = spans[static_cast<std::size_t>(cursorColumn)].x;
    }
  }
  // Row 0 is the header: with top at 10, a cursor on row 12 is at 3.
  return Coord{col, 1 + cursor - top};
}

// The fixed columns first, the separators between columns, then the room
// left shared by weight (the remainder, a cell each, to the first ones).
// The columns left of firstColumn are scrolled out: they start left of 0.
std::vector<Table::Span> Table::layoutColumns() const {
  std::vector<std::int64_t> widths;
  widths.reserve(columns.size());
  std::int64_t fixed = std::max<std::int64_t>(ColumnCount() - 1, 0), weights = 0;
  for (const Column& c : columns) {
    if (c.width.weight > 0) {
      weights = detail::SatAdd(weights, c.width.weight);
    } else {
      fixed = detail::SatAdd(fixed, c.width.cells);
    }
  }
  const std::int64_t room = std::max<std::int64_t>(w - fixed, 0);
  std::int64_t left = room;
  for (const Column& c : columns) {
    std::int64_t width = c.width.cells;
    if (c.width.weight > 0) {
      // Long double because room times weight may not fit in 64 bits. For w 20 and columns of 5
      // cells, weight 1 and weight 2, fixed is 2 + 5 = 7 and room is 13; the shares are cut down
      // to 4 and 8, which leaves 1 cell.
      width = static_cast<std::int64_t>(static_cast<long double>(room) *
                                        static_cast<long double>(c.width.weight) /
                                        static_cast<long double>(weights));
      left -= width;
    }
    widths.push_back(width);
  }
  // One pass is enough, as cutting down loses less than a cell per weighted column. In the example
  // the widths become 5, 5 and 8, which with two separators fill the 20 cells.
  for (std::size_t i = 0; i < columns.size() && left > 0; ++i) {
    if (columns[i].width.weight > 0) ++widths[i], --left;
  }
  std::vector<Span> spans;
  spans.reserve(widths.size());
  std::int64_t at = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    // Positions given before this reset are provisional; the loop below replaces them.
    if (static_cast<std::int64_t>(i) == firstColumn) at = 0;
    spans.push_back({at, widths[i]});
    at = detail::SatAdd(at, detail::SatAdd(widths[i], 1));
  }
  // The columns before firstColumn end just left of it.
  std::int64_t back = 0;
  for (std::int64_t i = std::min<std::int64_t>(firstColumn, ColumnCount()) - 1; i >= 0; --i) {
    back = detail::SatSub(back, detail::SatAdd(widths[static_cast<std::size_t>(i)], 1));
    spans[static_cast<std::size_t>(i)].x = back;
  }
  return spans;
}

// With a cell cursor, whole columns scroll so that the cursor's shows.
void Table::keepCursorColumnInView(const std::vector<Span>& spans) {
  if (!cellCursor || spans.empty()) return;
  const auto spanOf = [&](std::int64_t i) { return spans[static_cast<std::size_t>(i)]; };
  cursorColumn = std::clamp<std::int64_t>(cursorColumn, 0, ColumnCount() - 1);
  if (cursorColumn < firstColumn) {
    firstColumn = cursorColumn;
    return;
  }
  const Span c = spanOf(cursorColumn);
  // With w 20 and three columns of 10 at 0, 11 and 22, a cursor on the last one overflows by 12.
  // Scrolling out the first column leaves 1, so the second goes too. The loop stops at the
  // cursor's column, so one wider than the table shows its start.
  std::int64_t overflow = detail::SatAdd(c.x, c.width) - w;
  while (overflow > 0 && firstColumn < cursorColumn) {
    overflow -= spanOf(firstColumn + 1).x - spanOf(firstColumn).x;
    ++firstColumn;
  }
}

// The order's mark has an ASCII form for a terminal without Unicode.
std::string Table::headerText(std::int64_t column, std::int64_t width,
                              const TermScreen& screen) const {
  const std::string& title = columns[static_cast<std::size_t>(column)].title;
  // The mark needs two cells, a blank and the sign, so a narrower column shows only its title. At
  // width 6, "Modified" becomes "Modi" and the mark.
  if (column != sortColumn || width < 2) return std::string(helpers::CutToWidth(title, width));
  const bool up = sortOrder == SortOrder::Ascending;
  std::string text(helpers::CutToWidth(title, width - 2));
  text += ' ';
  unicode::AppendUtf8(text, detail::Mark(screen, up ? U'▲' : U'▼', up ? U'^' : U'v'));
  return text;
}

void Table::drawSeparators(TermScreen& screen, std::int64_t screenRow,
                           const std::vector<Span>& spans, CellStyle s) const {
  for (std::size_t i = 0; i + 1 < spans.size(); ++i) {
    const std::int64_t col = detail::SatAdd(x, detail::SatAdd(spans[i].x, spans[i].width));
    screen.WriteCell(col, screenRow, U'│', s);
  }
}

void Table::drawRow(TermScreen& screen, std::int64_t row, std::int64_t screenRow,
                    const std::vector<Span>& spans, CellStyle base) {
  const bool isCursorRow = row == cursor;
  const CellRect area = screen.DrawArea();
  // The separators are reversed only when the whole row is the cursor, which makes it one unbroken
  // bar.
  drawSeparators(screen, screenRow, spans, base.Reverse(isCursorRow && !cellCursor));
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Span s = spans[i];
    const std::int64_t left = detail::SatAdd(x, s.x);
    // Only the cells in view are asked for: the model may be costly.
    if (s.width <= 0 || left >= area.right || detail::SatAdd(left, s.width) <= area.left) continue;
    const bool reversed =
        isCursorRow && (!cellCursor || static_cast<std::int64_t>(i) == cursorColumn);
    const std::string text = CellText(row, static_cast<std::int64_t>(i));
    helpers::DrawTextPadded(left, screenRow, helpers::CutToWidth(text, s.width), s.width,
                            base.Reverse(reversed), screen);
  }
}

void Table::Draw(TermScreen& screen) {
  if (!visible || w <= 0 || h <= 0) return;
  // Columns scrolled out have positions left of the table, and the clip keeps them from drawing
  // over what is beside it.
  const ScopedClip inside(screen, {x, y, detail::SatAdd(x, w), detail::SatAdd(y, h)});
  const std::int64_t count = RowCount();
  top = detail::TopToShow(cursor, top, h - 1, count);
  std::vector<Span> spans = layoutColumns();
  keepCursorColumnInView(spans);
  // Computed again because the call above may have changed firstColumn, on which the positions
  // depend.
  spans = layoutColumns();
  const CellStyle base = active ? style : style.Dim(true);
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Span s = spans[i];
    helpers::DrawTextPadded(detail::SatAdd(x, s.x), y,
                            headerText(static_cast<std::int64_t>(i), s.width, screen), s.width,
                            base.Bold(true), screen);
  }
  drawSeparators(screen, y, spans, base.Bold(true));
  // Only the rows in view that the surface (or its clip) shows.
  const CellRect area = screen.DrawArea();
  // Here r counts from the header at 0, so r shows row top + r - 1. With y 2, top 10 and a clip
  // that starts at screen row 5, drawing begins at r 3, which is row 12.
  const std::int64_t first = std::max<std::int64_t>(1, detail::SatSub(area.top, y));
  const std::int64_t end = std::min(h, detail::SatSub(area.bottom, y));
  for (std::int64_t r = first; r < end && top + r - 1 < count; ++r) {
    drawRow(screen, top + r - 1, y + r, spans, base);
  }
}

}  // namespace widgets
