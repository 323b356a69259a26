#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
/// grid's area: a write is recorded in its row's list of writes, and a row's
/// cells are worked out when they are read or handed over. A row written the
/// same way as in the frame before (the same writes in the same order) keeps
/// its cells without touching them; any other is blanked and its writes are
/// played again, then compared with what was handed over as one block. A row
/// the frame leaves alone is blank.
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

  /// Slot::meta: the first cell of a wide character.
  static constexpr std::uint16_t kWide = 0x100;
  /// Slot::meta: the second cell of a wide character.
  static constexpr std::uint16_t kContinuation = 0x200;
  /// Slot::meta: `ch` is the index of a cluster in the grid's pool.
  static constexpr std::uint16_t kPooled = 0x400;

  /// A cell as the grid stores it. It has no padding, so that rows compare
  /// as blocks of bytes.
  struct Slot {
    char32_t ch;         ///< The character.
    Color fg;            ///< Foreground colour.
    Color bg;            ///< Background colour.
    AttrMask attrs;      ///< Attribute bits.
    std::uint16_t meta;  ///< The cell's shape: kWide, kContinuation, kPooled.
    /// Equal in what is shown.
    bool SameAs(const Slot& o) const { return std::memcmp(this, &o, sizeof(Slot)) == 0; }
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
    if (!Inside(x, y)) return;
    recordWide(y, static_cast<std::uint32_t>(x), ch, style);
  }
  /// Sets the cell at (x, y) to one grapheme cluster (two cells when it is
  /// wide); a cell outside the grid, or an empty cluster, is ignored. A text
  /// of more than one cluster is taken as one.
  void WriteCluster(std::int64_t x, std::int64_t y, std::string_view cluster, CellStyle style);
  /// Sets the cells x1 .. x2 of row y (both included) to `ch`, as Write on
  /// each would; the part outside the grid is ignored.
  void FillRow(std::int64_t y, std::int64_t x1, std::int64_t x2, char32_t ch, CellStyle style);
  /// Sets the cells from (x1, y1) to (x2, y2) (both included) to `ch`, as
  /// FillRow on each row would.
  void FillRect(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, char32_t ch,
                CellStyle style);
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
  /// The cells of row y, which must be inside the grid, up to date with
  /// every write; valid until the next write, Clear or Resize.
  std::span<const Slot> RowSlots(std::int64_t y) const {
    const auto r = static_cast<std::size_t>(y);
    settle(r);
    return {cells(r), width()};
  }
  /// Counts every cell as changed, for a surface that repaints all of them.
  void MarkAllChanged();
  /// Hands over the cells that differ from what the last call handed over,
  /// as runs of neighbours in a row: `put(y, x, std::span<const Slot>)` for
  /// each, rows top to bottom, and remembers them as shown. A run holds both
  /// halves of every wide character in it.
  template <class Put>
  void TakeChanges(Put&& put);

 private:
  static constexpr std::uint16_t kShaped = kWide | kContinuation;

  // One write as a row records it: what it sets, from column x (to x2 for a
  // fill; a run of ASCII has its bytes after it). Every byte is set, so that
  // two lists of writes compare as bytes.
  struct Op {
    std::uint8_t kind;
    std::uint8_t unused[3];
    std::uint32_t x;
    std::uint32_t x2;  // a fill's last column; the length of an ASCII run
    Slot value;
  };
  // kWideRunOp: wide characters side by side in one style, x2 of them, their
  // code points after it; consecutive WriteWide calls grow one such write.
  enum OpKind : std::uint8_t { kCellOp, kFillOp, kAsciiOp, kWideRunOp };
  // A row's writes, and the state of its cells.
  struct Row {
    std::string ops;    // the writes of frame opsFrame, in order
    std::string built;  // writes whose replay on a blank row the cells hold
    std::uint32_t opsFrame = 0;
    std::uint32_t cellsFrame = 0;  // the frame the cells follow `ops` of
    std::size_t applied = 0;       // the bytes of `ops` the cells follow then
    bool builtValid = true;        // false: the cells are not a replay of `built`
    bool blank = true;             // the cells are all blank_
    bool dirty = false;            // the cells may differ from shown_
    // The list of writes, emptied first when it belongs to an earlier frame.
    std::size_t wideRun = kNoRun;  // where in `ops` the last write is, if a wide run
    std::uint32_t wideNext = 0;    // the column a character joining it takes
    Slot wideValue{};              // its style (ch unused)
    std::string& OpsOf(std::uint32_t frame) {
      if (opsFrame != frame) {
        ops.clear();
        opsFrame = frame;
        wideRun = kNoRun;
      }
      return ops;
    }
  };

  std::size_t width() const { return static_cast<std::size_t>(width_); }
  Slot* cells(std::size_t r) const { return slots_.data() + r * width(); }
  static constexpr std::size_t kNoRun = ~std::size_t{0};
  void record(std::int64_t y, Op op, std::string_view text = {});
  void recordWide(std::int64_t y, std::uint32_t x, char32_t ch, CellStyle style);
  void limitOps(std::size_t r);
  void applyWideRun(Slot* row, std::size_t from, std::string_view chars, Slot value) const;
  void settle(std::size_t r) const;
  void replay(std::size_t r, std::size_t from) const;
  void applyCell(Slot* row, std::size_t x, Slot value) const;
  void applyFill(Slot* row, std::size_t from, std::size_t to, const Slot& value) const;
  void applyAscii(Slot* row, std::size_t from, std::string_view text, Slot value) const;
  void put(Slot* row, std::size_t x, const Slot& value) const;
  void unpair(Slot* row, std::size_t x) const;
  void unpairEdges(Slot* row, std::size_t from, std::size_t to) const;
  std::uint32_t intern(std::string_view cluster);
  int widthOf(char32_t ch) const;
  void forgetCells();
  void resetPool();
  template <class Put>
  void takeRow(std::size_t y, Put& put);
  // The first x in from .. to where a and b differ, else `to`; the end of
  // the last difference in from .. to, else `from`.
  static std::size_t FirstDifference(const Slot* a, const Slot* b, std::size_t from,
                                     std::size_t to);
  static std::size_t LastDifference(const Slot* a, const Slot* b, std::size_t from, std::size_t to);
  static Slot Blank(CellStyle style);

  std::int64_t width_ = 0;
  std::int64_t height_ = 0;
  // The cells and the rows' state are brought up to date when read, in
  // const readers too.
  mutable std::vector<Slot> slots_;
  mutable std::vector<Row> rows_;
  // What the last TakeChanges handed over for each cell; kUnknown where the
  // terminal's cell is not known (after a resize or MarkAllChanged).
  std::vector<Slot> shown_;
  static constexpr Slot kUnknown{0, {}, {}, {}, 0xFF00};
  Slot blank_;               // a blank in the style of the last Clear
  std::uint32_t frame_ = 1;  // counted by Clear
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
  mutable std::vector<char32_t> widthKeys_ = std::vector<char32_t>(kWidthSlots, 0);
  mutable std::vector<std::uint8_t> widths_ = std::vector<std::uint8_t>(kWidthSlots, 1);
};

// A narrow cell over one half of a wide character blanks the other half.
inline void Grid::put(Slot* row, std::size_t x, const Slot& value) const {
  if (row[x].meta & kShaped) unpair(row, x);
  row[x] = value;
}

inline void Grid::Write(std::int64_t x, std::int64_t y, char32_t ch, CellStyle style) {
  if (!Inside(x, y)) return;
  record(y, Op{kCellOp,
               {},
               static_cast<std::uint32_t>(x),
               0,
               Slot{ch, style.fg, style.bg, style.attrs, 0}});
}

template <class Put>
void Grid::TakeChanges(Put&& put) {
  for (std::size_t y = 0; y < static_cast<std::size_t>(height_); ++y) {
    settle(y);
    if (!rows_[y].dirty) continue;
    rows_[y].dirty = false;
    takeRow(y, put);
  }
}

template <class Put>
void Grid::takeRow(std::size_t y, Put& put) {
  const std::size_t w = width();
  Slot* row = slots_.data() + y * w;
  Slot* shown = shown_.data() + y * w;
  if (w == 0 || std::memcmp(row, shown, w * sizeof(Slot)) == 0) return;
  // Only the cells between the first and the last that differ are walked.
  std::size_t x = FirstDifference(row, shown, 0, w);
  const std::size_t last = LastDifference(row, shown, x, w);
  while (x < last) {
    const std::size_t start = (row[x].meta & kContinuation) && x > 0 ? x - 1 : x;
    for (++x; x < last && !row[x].SameAs(shown[x]); ++x) {
    }
    if (x < w && (row[x - 1].meta & kWide)) ++x;
    std::copy(row + start, row + x, shown + start);
    put(static_cast<std::int64_t>(y), static_cast<std::int64_t>(start),
        std::span<const Slot>(row + start, x - start));
    while (x < last && row[x].SameAs(shown[x])) ++x;
  }
}

}  // namespace widgets
