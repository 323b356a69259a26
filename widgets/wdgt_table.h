#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/coord.h"
#include "widgets/export.h"
#include "widgets/keymap.h"
#include "widgets/widget.h"

/// @file
/// Table: rows of cells under a header of column titles, with a cursor row.

namespace widgets {

/// The width of a table column: a fixed number of cells, or a weight by
/// which the columns with weights share what the fixed ones leave.
struct WIDGETS_API ColumnWidth {
  std::int64_t cells = 0;   ///< Fixed cells; used while weight is 0.
  std::int64_t weight = 0;  ///< The share of the room left, when above 0.

  /// A fixed width of `fixedCells` cells (`AddColumn("Size", 8)`).
  ColumnWidth(std::int64_t fixedCells) : cells(fixedCells) {}  // NOLINT: implicit on purpose
  /// A share of the room the fixed columns leave, by weight.
  static ColumnWidth Weight(std::int64_t share) {
    ColumnWidth c(0);
    c.weight = share;
    return c;
  }
};

/// The order a column's header shows the rows sorted in.
enum class SortOrder { None, Ascending, Descending };

/// Rows of cells under a header of column titles, with a cursor row; the
/// header stays on the first row while the rows scroll under it. Columns
/// are separated by a line, each cell cut to its column by whole characters
/// (a wide one that does not fit is left out) and padded with blanks.
///
/// The rows are data (AddRow) or a model (SetModel): a row count and a
/// function that gives a cell's text, asked only for the cells in view, so
/// that a table of a million rows holds nothing and a frame costs what shows.
/// Up, Down, PgUp, PgDn, Home and End move the cursor row, Enter selects it;
/// with a cell cursor (SetCellCursor) Left and Right move the cursor column.
/// The keys 1 to 9 call the header callback for that column, so that the
/// user can sort; the table shows the order set by SetSort in the header
/// (▲ or ▼, ^ or v where the terminal shows no Unicode).
///
/// ~~~
///   Name      │Size ▲│Modified
///   alpha.txt │    12│2026-01-02
///   beta.txt  │   340│2026-02-03    (the cursor row, reversed)
/// ~~~
class WIDGETS_API Table : public WidgetBase {
 public:
  /// A cell's text, for the model.
  using CellFunc = std::function<std::string(std::int64_t row, std::int64_t column)>;
  /// Called with the cursor's new row after it moved.
  using ChangeFunc = std::function<void(std::int64_t row)>;
  /// Called by Enter with the cursor row; true when handled.
  using SelectFunc = std::function<bool(std::int64_t row)>;
  /// Called with a column whose header the user asked to sort by.
  using HeaderFunc = std::function<void(std::int64_t column)>;

  /// Stores id and style; visible, focusable and tabbable, no columns or rows.
  void Init(std::string_view newId, CellStyle newStyle) override;
  /// Draws the header and the rows in view, the cursor row reversed; all
  /// of it dim while the table does not have the focus.
  void Draw(TermScreen& screen) override;
  /// The keys above, while active; every other key gives false.
  bool HandleKey(KeyEvent& ev) override;
  /// The cursor row's first cell (the cursor cell's with a cell cursor).
  std::optional<Coord> CursorPos() const override;

  /// Appends a column; a negative width or weight counts as 0.
  void AddColumn(std::string_view title, ColumnWidth width);
  /// The number of columns.
  std::int64_t ColumnCount() const { return static_cast<std::int64_t>(columns.size()); }
  /// Appends a row of data (a missing cell is blank); drops a model.
  void AddRow(std::vector<std::string> cells);
  /// Drops every row, data or model; the cursor goes back to row 0.
  void ClearRows();
  /// Rows from a model from now on: `rows` of them, `cell` asked for the
  /// text of each cell in view whenever it is drawn. Drops the data rows.
  void SetModel(std::int64_t rows, CellFunc cell);
  /// The number of rows.
  std::int64_t RowCount() const;
  /// The text of a cell; empty outside the rows and columns.
  std::string CellText(std::int64_t row, std::int64_t column) const;

  /// The cursor row; 0 in an empty table.
  std::int64_t Cursor() const { return cursor; }
  /// Moves the cursor row to `row`, clamped to the rows; the change callback
  /// is called when it moved.
  void SetCursor(std::int64_t row);
  /// The cursor column (used with a cell cursor).
  std::int64_t CursorColumn() const { return cursorColumn; }
  /// Moves the cursor column to `column`, clamped to the columns.
  void SetCursorColumn(std::int64_t column);
  /// Whether the cursor is one cell, moved by Left and Right, rather than
  /// the whole row; off at first.
  void SetCellCursor(bool on) { cellCursor = on; }
  /// The first row in view, as of the last Draw.
  std::int64_t TopRow() const { return top; }

  /// Sets what is called each time the cursor row moves.
  void SetOnChange(ChangeFunc f) { onChange = std::move(f); }
  /// Sets what Enter calls with the cursor row.
  void SetOnSelect(SelectFunc f) { onSelect = std::move(f); }
  /// Sets what the keys 1 to 9 call with their column (0 to 8).
  void SetOnHeader(HeaderFunc f) { onHeader = std::move(f); }
  /// Shows `order` beside the title of `column` (and none beside the
  /// others); the rows are the caller's to sort.
  void SetSort(std::int64_t column, SortOrder order);
  /// The column the header shows an order for; -1 for none.
  std::int64_t SortColumn() const { return sortColumn; }
  /// The order the header shows.
  SortOrder Sort() const { return sortOrder; }

 private:
  struct Column {
    std::string title;
    ColumnWidth width;
  };
  // A column as laid out for a draw: its first cell and its width.
  struct Span {
    std::int64_t x;
    std::int64_t width;
  };

  void initKeyMap();
  bool moveCursorBy(std::int64_t step);
  bool moveColumn(std::int64_t step);
  bool selectRow();
  bool header(std::int64_t column);
  std::int64_t pageRows() const { return std::max<std::int64_t>(h - 1, 1); }
  std::vector<Span> layoutColumns() const;
  void keepCursorColumnInView(const std::vector<Span>& spans);
  std::string headerText(std::int64_t column, std::int64_t width, const TermScreen& screen) const;
  void drawRow(TermScreen& screen, std::int64_t row, std::int64_t screenRow,
               const std::vector<Span>& spans, CellStyle base);
  void drawSeparators(TermScreen& screen, std::int64_t screenRow, const std::vector<Span>& spans,
                      CellStyle s) const;

  std::vector<Column> columns;
  std::vector<std::vector<std::string>> data;
  CellFunc model;
  std::int64_t modelRows = 0;
  std::int64_t cursor = 0;
  std::int64_t top = 0;
  std::int64_t cursorColumn = 0;
  std::int64_t firstColumn = 0;
  bool cellCursor = false;
  std::int64_t sortColumn = -1;
  SortOrder sortOrder = SortOrder::None;
  ChangeFunc onChange;
  SelectFunc onSelect;
  HeaderFunc onHeader;
  KeyMap keyMap;
};

/// A table initialised with `id` and `style`.
inline std::unique_ptr<Table> NewTable(std::string_view id, CellStyle style) {
  return Make<Table>(id, style);
}

}  // namespace widgets
