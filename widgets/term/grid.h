#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/export.h"
#include "widgets/term/cell_style.h"

/// @file
/// Grid: the cells of a surface, shared by the terminal and the in-memory
/// surface, and Cell, one of them as read back.

namespace widgets {

/// One cell of a surface as read back: a character and its style.
struct WIDGETS_API Cell {
  char32_t ch = U' ';  ///< The character shown.
  CellStyle style{};   ///< Its style.

  /// A blank in the default style.
  Cell() = default;
  /// The character `c` in `s`.
  constexpr Cell(char32_t c, CellStyle s) : ch(c), style(s) {}
  /// Equal when character and style are.
  bool operator==(const Cell&) const = default;
};

/// The cells of a surface: what the program has drawn since the last Clear,
/// and which of them changed since the last TakeChanges, so that a surface
/// hands its terminal only those.
///
/// A frame that clears and redraws everything costs what it writes, not the
/// grid's area: Clear only starts a new frame, and a cell that no write of
/// the frame reached turns blank when it is read or handed over. Writing a
/// cell compares it with what it held; only a different value marks its row.
///
/// Sizes: at most kMaxSide cells along either axis and kMaxCells in all;
/// a negative size counts as 0.
class WIDGETS_API Grid {
 public:
  /// The longest side a grid takes.
  static constexpr std::int64_t kMaxSide = std::int64_t{1} << 24;
  /// The most cells a grid takes (16 bytes each).
  static constexpr std::int64_t kMaxCells = std::int64_t{1} << 26;

  /// The bits of Slot::meta that belong to what the cell shows.
  static constexpr std::uint16_t kShapeBits = 0xFF00;

  /// A cell as the grid stores it.
  struct Slot {
    char32_t ch;     ///< The character.
    Color fg;        ///< Foreground colour.
    Color bg;        ///< Background colour.
    AttrMask attrs;  ///< Attribute bits.
    /// The cell's shape (kShapeBits) and the grid's bookkeeping: the frame
    /// that last wrote it, whether it changed. Not a char type, so that
    /// storing it leaves the compiler free to keep the grid in registers.
    std::uint16_t meta;
    /// Equal in what is shown (the bookkeeping aside).
    bool SameAs(const Slot& o) const {
      return ch == o.ch && fg == o.fg && bg == o.bg && attrs == o.attrs &&
             ((meta ^ o.meta) & kShapeBits) == 0;
    }
    /// Its style.
    CellStyle Style() const { return CellStyle{fg, bg, attrs}; }
  };

  /// A grid of `width` by `height` blanks in the default style. Throws
  /// std::length_error for a size beyond kMaxSide or kMaxCells.
  Grid(std::int64_t width, std::int64_t height);

  /// The width in cells.
  std::int64_t Width() const { return width_; }
  /// The height in cells.
  std::int64_t Height() const { return height_; }

  /// Changes the size, keeping what fits; new cells are blanks in `fill`.
  /// Every cell counts as changed. Throws std::length_error as the
  /// constructor does, leaving the grid as it was.
  void Resize(std::int64_t width, std::int64_t height, CellStyle fill);
  /// Every cell becomes a blank in `blank`.
  void Clear(CellStyle blank);
  /// Sets the cell at (x, y); a cell outside the grid is ignored.
  void Write(std::int64_t x, std::int64_t y, char32_t ch, CellStyle style);
  /// Sets the cells x1 .. x2 of row y (both included) to `ch`, as Write on
  /// each would; the part outside the grid is ignored.
  void FillRow(std::int64_t y, std::int64_t x1, std::int64_t x2, char32_t ch, CellStyle style);
  /// Writes `text`, printable ASCII only (0x20 .. 0x7E), into row y from
  /// column x, one cell per byte, as Write on each would; the part outside
  /// the grid is ignored.
  void WriteAscii(std::int64_t x, std::int64_t y, std::string_view text, CellStyle style);
  /// The cell at (x, y), which must be inside the grid.
  Cell At(std::int64_t x, std::int64_t y) const;
  /// Whether (x, y) lies inside the grid.
  bool Inside(std::int64_t x, std::int64_t y) const {
    return static_cast<std::uint64_t>(x) < static_cast<std::uint64_t>(width_) &&
           static_cast<std::uint64_t>(y) < static_cast<std::uint64_t>(height_);
  }

  /// Counts every cell as changed, for a surface that repaints all of them.
  void MarkAllChanged();
  /// Hands over the cells that changed since the last call, as runs of
  /// neighbours in a row: `put(y, x, std::span<const Slot>)` for each, rows
  /// top to bottom, and forgets them.
  template <class Put>
  void TakeChanges(Put&& put);

 private:
  static constexpr std::uint16_t kChanged = 0x80;
  static constexpr std::uint16_t kFrameBits = 0x7F;

  std::size_t index(std::int64_t x, std::int64_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }
  bool isBlank(const Slot& s) const { return s.SameAs(blank_); }
  bool isStale(const Slot& s) const { return (s.meta & kFrameBits) != frame_; }
  void put(std::size_t row, Slot& s, const Slot& value);
  void change(std::size_t row, Slot& s, const Slot& value);
  void blankStale(std::size_t row);
  void blankAll(CellStyle blank);
  void recount();
  static Slot Blank(CellStyle style);

  std::int64_t width_ = 0;
  std::int64_t height_ = 0;
  std::vector<Slot> slots_;
  // Per row: cells that are not blank, of those the ones the frame has not
  // written yet, and whether a cell changed.
  std::vector<std::int64_t> nonBlank_;
  std::vector<std::int64_t> staleNonBlank_;
  std::vector<std::uint8_t> dirty_;
  Slot blank_;               // a blank in the style of the last Clear
  std::uint16_t frame_ = 1;  // 1..kFrameBits, counted by Clear
};

// Every comparison reads the cell before anything is stored into it.
inline void Grid::put(std::size_t row, Slot& s, const Slot& value) {
  const std::uint16_t meta = s.meta;
  if ((meta & kFrameBits) == frame_) {
    if (!s.SameAs(value)) change(row, s, value);
    return;
  }
  // The frame's first write here: the cell still holds the last frame's.
  const bool same = s.SameAs(value);
  if (!isBlank(s)) --staleNonBlank_[row];
  s.meta = static_cast<std::uint16_t>((meta & ~kFrameBits) | frame_);
  if (!same) change(row, s, value);
}

inline void Grid::Write(std::int64_t x, std::int64_t y, char32_t ch, CellStyle style) {
  if (!Inside(x, y)) return;
  put(static_cast<std::size_t>(y), slots_[index(x, y)],
      Slot{ch, style.fg, style.bg, style.attrs, 0});
}

template <class Put>
void Grid::TakeChanges(Put&& put) {
  const auto w = static_cast<std::size_t>(width_);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height_); ++y) {
    if (staleNonBlank_[y] > 0) blankStale(y);
    if (!dirty_[y]) continue;
    dirty_[y] = 0;
    Slot* row = slots_.data() + y * w;
    for (std::size_t x = 0; x < w;) {
      if (!(row[x].meta & kChanged)) {
        ++x;
        continue;
      }
      const std::size_t start = x;
      for (; x < w && (row[x].meta & kChanged); ++x) row[x].meta &= ~kChanged;
      put(static_cast<std::int64_t>(y), static_cast<std::int64_t>(start),
          std::span<const Slot>(row + start, x - start));
    }
  }
}

}  // namespace widgets
