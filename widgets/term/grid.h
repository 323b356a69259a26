#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "widgets/export.h"
#include "widgets/term/cell_style.h"

/// @file
/// Grid: the cells of a surface, shared by the terminal and the in-memory
/// surface, and Cell, one of them as read back.

namespace widgets {

/// One cell of a surface as read back: a user-perceived character (a
/// grapheme cluster: a base character with its combining marks, a flag, an
/// emoji sequence) and its style. A wide character takes its cell and the
/// next, its continuation, which has width 0, no text and `ch` 0.
struct WIDGETS_API Cell {
  char32_t ch = U' ';      ///< The cluster's first code point.
  CellStyle style{};       ///< Its style.
  std::string text = " ";  ///< The whole cluster, UTF-8.
  int width = 1;           ///< Columns: 1, 2, or 0 for a continuation.

  /// A blank in the default style.
  Cell() = default;
  /// The one-code-point cluster `c` in `s`, as WriteCell puts it.
  Cell(char32_t c, CellStyle s);
  /// The cluster `cluster` in `s`, as WriteCluster puts it.
  Cell(std::string_view cluster, CellStyle s);
  /// The continuation of a wide character in `s`.
  static Cell Continuation(CellStyle s);
  /// Equal when everything shown is.
  bool operator==(const Cell&) const = default;
};

/// The cells of a surface: what the program has drawn since the last Clear,
/// and which of them differ from what the last TakeChanges handed over, so
/// that a surface hands its terminal only those.
///
/// A frame that clears and redraws everything costs what it writes, not the
/// grid's area: Clear only starts a new frame, and a cell that no write of
/// the frame reached turns blank when it is read or handed over. Writing a
/// cell compares it with what it held; only a different value marks its row.
///
/// Characters: a cell holds one grapheme cluster of width 1 or 2 (the
/// widths of widgets/term/unicode.h). A wide one also takes the next cell,
/// its continuation; writing either half blanks the other; a wide one that
/// would cross the right edge is a blank instead. A cluster of one code
/// point is kept in the cell itself, a longer one in a pool the grid keeps
/// (each distinct cluster once), so ordinary text allocates nothing.
///
/// Sizes: at most kMaxSide cells along either axis and kMaxCells in all;
/// a negative size counts as 0.
class WIDGETS_API Grid {
 public:
  /// The longest side a grid takes.
  static constexpr std::int64_t kMaxSide = std::int64_t{1} << 24;
  /// The most cells a grid takes (32 bytes each: the cell, and what was
  /// last handed over for it).
  static constexpr std::int64_t kMaxCells = std::int64_t{1} << 26;

  /// The bits of Slot::meta that belong to what the cell shows.
  static constexpr std::uint16_t kShapeBits = 0xFF00;
  /// Slot::meta: the first cell of a wide character.
  static constexpr std::uint16_t kWide = 0x100;
  /// Slot::meta: the second cell of a wide character.
  static constexpr std::uint16_t kContinuation = 0x200;
  /// Slot::meta: `ch` is the index of a cluster in the grid's pool.
  static constexpr std::uint16_t kPooled = 0x400;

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
    /// Its width in columns: 1, 2, or 0 for a continuation.
    int Width() const { return (meta & kContinuation) ? 0 : (meta & kWide) ? 2 : 1; }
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
  /// Sets the cell at (x, y) to the one-code-point cluster `ch` (two cells
  /// when it is wide); a cell outside the grid is ignored.
  void Write(std::int64_t x, std::int64_t y, char32_t ch, CellStyle style);
  /// Write of a code point the caller has measured as wide (CharWidth 2):
  /// no second measurement.
  void WriteWide(std::int64_t x, std::int64_t y, char32_t ch, CellStyle style) {
    if (Inside(x, y)) writeShaped(x, y, Slot{ch, style.fg, style.bg, style.attrs, kWide});
  }
  /// Sets the cell at (x, y) to one grapheme cluster (two cells when it is
  /// wide); a cell outside the grid, or an empty cluster, is ignored. A text
  /// of more than one cluster is taken as one.
  void WriteCluster(std::int64_t x, std::int64_t y, std::string_view cluster, CellStyle style);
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

  /// The cluster text of a slot of this grid, UTF-8 (empty for a
  /// continuation); `buf` holds a one-code-point cluster.
  std::string_view Text(const Slot& s, std::string& buf) const;
  /// Counts every cell as changed, for a surface that repaints all of them.
  void MarkAllChanged();
  /// Hands over the cells that differ from what the last call handed over,
  /// as runs of neighbours in a row: `put(y, x, std::span<const Slot>)` for
  /// each, rows top to bottom, and remembers them as shown. A run holds both
  /// halves of every wide character in it.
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
  void put(std::size_t row, std::size_t i, const Slot& value);
  void set(std::size_t row, Slot& s, const Slot& value);
  void change(std::size_t row, Slot& s, const Slot& value);
  void unpair(std::size_t row, std::size_t i);
  void writeShaped(std::int64_t x, std::int64_t y, Slot value);
  std::uint32_t intern(std::string_view cluster);
  int widthOf(char32_t ch);
  void blankStale(std::size_t row);
  void blankAll(CellStyle blank);
  void recount();
  static Slot Blank(CellStyle style);

  std::int64_t width_ = 0;
  std::int64_t height_ = 0;
  std::vector<Slot> slots_;
  // What the last TakeChanges handed over for each cell; kUnknown where the
  // terminal's cell is not known (after a resize or MarkAllChanged).
  std::vector<Slot> shown_;
  static constexpr Slot kUnknown{0, {}, {}, {}, kShapeBits};
  // Per row: cells that are not blank, of those the ones the frame has not
  // written yet, and whether a cell changed.
  std::vector<std::int64_t> nonBlank_;
  std::vector<std::int64_t> staleNonBlank_;
  std::vector<std::uint8_t> dirty_;
  Slot blank_;               // a blank in the style of the last Clear
  std::uint16_t frame_ = 1;  // 1..kFrameBits, counted by Clear
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<std::string> pool_;         // clusters of more than one code point
  std::vector<std::uint8_t> poolWidths_;  // and their widths
  std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> poolIndex_;
  // Widths of non-ASCII code points measured lately, by their low bits:
  // text in one script uses a few hundred of them over and over.
  static constexpr std::size_t kWidthSlots = 1024;
  std::vector<char32_t> widthKeys_ = std::vector<char32_t>(kWidthSlots, 0);
  std::vector<std::uint8_t> widths_ = std::vector<std::uint8_t>(kWidthSlots, 1);
};

// Every comparison reads the cell before anything is stored into it.
inline void Grid::set(std::size_t row, Slot& s, const Slot& value) {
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

// A narrow cell over one half of a wide character written in this frame
// blanks the other half first (a stale one is a blank already).
inline void Grid::put(std::size_t row, std::size_t i, const Slot& value) {
  Slot& s = slots_[i];
  if ((s.meta & (kWide | kContinuation)) && !isStale(s)) unpair(row, i);
  set(row, s, value);
}

inline void Grid::Write(std::int64_t x, std::int64_t y, char32_t ch, CellStyle style) {
  if (!Inside(x, y)) return;
  if (ch >= 0x20 && ch < 0x7F) {
    put(static_cast<std::size_t>(y), index(x, y), Slot{ch, style.fg, style.bg, style.attrs, 0});
  } else {
    writeShaped(x, y, Slot{ch, style.fg, style.bg, style.attrs, 0});
  }
}

template <class Put>
void Grid::TakeChanges(Put&& put) {
  const auto w = static_cast<std::size_t>(width_);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height_); ++y) {
    if (staleNonBlank_[y] > 0) blankStale(y);
    if (!dirty_[y]) continue;
    dirty_[y] = 0;
    Slot* row = slots_.data() + y * w;
    Slot* shown = shown_.data() + y * w;
    // Marked, and its final value is not the one shown: overdraw within the
    // frame that ends where it started is no change.
    const auto differs = [&](std::size_t x) {
      const bool marked = (row[x].meta & kChanged) != 0;
      row[x].meta &= ~kChanged;
      return marked && !row[x].SameAs(shown[x]);
    };
    for (std::size_t x = 0; x < w;) {
      if (!differs(x)) {
        ++x;
        continue;
      }
      const std::size_t start = (row[x].meta & kContinuation) && x > 0 ? x - 1 : x;
      for (++x; x < w && differs(x); ++x) {
      }
      if (x < w && (row[x - 1].meta & kWide)) row[x++].meta &= ~kChanged;
      std::copy(row + start, row + x, shown + start);
      put(static_cast<std::int64_t>(y), static_cast<std::int64_t>(start),
          std::span<const Slot>(row + start, x - start));
    }
  }
}

}  // namespace widgets
