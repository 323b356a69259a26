#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "widgets/export.h"
#include "widgets/term/cell_style.h"
#include "widgets/term/events.h"
#include "widgets/term/grid.h"

/// @file
/// TermScreen, the surface widgets draw on (OpenTermScreen, in
/// ncurses_screen.h, gives the terminal's).

namespace widgets {

/// An error the user can read, from opening or beginning a surface.
struct WIDGETS_API ScreenError {
  std::string text;  ///< What went wrong, in words for the user.
};

/// A rectangle of cells: the columns [left, right) of the rows [top, bottom).
struct WIDGETS_API CellRect {
  std::int64_t left = 0;    ///< The first column.
  std::int64_t top = 0;     ///< The first row.
  std::int64_t right = 0;   ///< The column after the last.
  std::int64_t bottom = 0;  ///< The row after the last.

  /// Whether the cell (x, y) lies inside.
  constexpr bool Contains(std::int64_t x, std::int64_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  /// The cells inside both; an empty rectangle (right <= left or bottom <=
  /// top) when they do not meet.
  constexpr CellRect Intersect(const CellRect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
  }
  /// Equal when all four sides are.
  constexpr bool operator==(const CellRect&) const = default;
};

/// A grid of styled cells shown on a terminal, plus a queue of input events.
/// Widgets receive it only as the argument of Draw.
class WIDGETS_API TermScreen {
 public:
  TermScreen() = default;
  TermScreen(const TermScreen&) = delete;
  TermScreen& operator=(const TermScreen&) = delete;
  virtual ~TermScreen() = default;

  /// Takes over the terminal; on success the grid has the terminal's size.
  virtual std::optional<ScreenError> Begin() = 0;
  /// Gives the terminal back as it was before Begin. Safe to call twice.
  virtual void End() = 0;
  /// The style ClearCells uses from now on.
  virtual void SetDefaultStyle(CellStyle style) = 0;
  /// Every cell becomes a blank in the default style.
  virtual void ClearCells() = 0;
  /// Sets one cell to the one-code-point cluster `ch`, as WriteCluster does
  /// (two cells when it is wide); a cell outside the grid, or any call after
  /// End, is ignored. Goes straight into the surface's Grid when it keeps one
  /// (no virtual call: widgets write every cell of every frame), else to
  /// writeCell. While a clip is set, see SetClip, only the cells inside it change.
  void WriteCell(std::int64_t x, std::int64_t y, char32_t ch, CellStyle style) {
    if (direct_) [[likely]] {
      direct_->Write(x, y, ch, style);
    } else if (clipped_) {
      writeClippedCell(x, y, ch, 0, style);
    } else {
      writeCell(x, y, ch, style);
    }
  }
  /// Sets one cell to one grapheme cluster (UTF-8), two cells when it is
  /// wide: the second is its continuation. Writing either half of a wide
  /// character blanks the other half; a wide one that would cross the
  /// grid's right edge shows as a blank. A cell outside the grid, an empty
  /// cluster, or any call after End, is ignored. Like WriteCell, it goes
  /// straight into the surface's Grid, else to writeCluster, and keeps to the clip.
  void WriteCluster(std::int64_t x, std::int64_t y, std::string_view cluster, CellStyle style) {
    if (direct_) [[likely]] {
      direct_->WriteCluster(x, y, cluster, style);
    } else if (clipped_) {
      writeClippedCluster(x, y, cluster, style);
    } else {
      writeCluster(x, y, cluster, style);
    }
  }
  /// Puts `ch` into every cell between the corners (x1, y1) and (x2, y2),
  /// both included, in either order: WriteCell on each, in one call (so
  /// only the part inside the clip changes).
  void FillCells(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, char32_t ch,
                 CellStyle style);
  /// WriteCell of a code point the caller knows to be wide (CharWidth 2),
  /// without measuring it again.
  void WriteWideCell(std::int64_t x, std::int64_t y, char32_t ch, CellStyle style) {
    if (direct_) [[likely]] {
      direct_->WriteWide(x, y, ch, style);
    } else if (clipped_) {
      writeClippedCell(x, y, ch, 2, style);
    } else {
      writeCell(x, y, ch, style);
    }
  }
  /// Writes `text`, which must be printable ASCII only (0x20 .. 0x7E), into
  /// row y from column x on, one cell per byte: WriteCell on each, in one call.
  void WriteAscii(std::int64_t x, std::int64_t y, std::string_view text, CellStyle style);

  /// Limits drawing to `clip`: from now on the writes above change only the
  /// cells inside it, and a wide character that one of its edges halves
  /// shows as a blank in the half inside. None draws everywhere again, as a
  /// surface begins. ScopedClip sets one for a span and restores the old.
  void SetClip(std::optional<CellRect> clip) {
    clipped_ = clip.has_value();
    clip_ = clip.value_or(CellRect{});
    direct_ = clipped_ ? nullptr : grid_;
  }
  /// The clip drawing keeps to; none while drawing may change every cell.
  std::optional<CellRect> CurrentClip() const {
    return clipped_ ? std::optional<CellRect>(clip_) : std::nullopt;
  }
  /// The cells a write can change: the grid, inside the clip when one is
  /// set. Widgets draw only the rows and columns in it, so that what a
  /// clip leaves out costs nothing.
  CellRect DrawArea() const {
    const auto [width, height] = Dimensions();
    const CellRect grid{0, 0, width, height};
    return clipped_ ? grid.Intersect(clip_) : grid;
  }
  /// Shows the grid as it now is, sending only what changed.
  virtual void Present() = 0;
  /// Repaints the whole terminal from the grid.
  virtual void Resync() = 0;
  /// Where the terminal shows its cursor from the next Present on (column,
  /// row of the grid); none hides it, which is how a surface begins. Screen
  /// readers and magnifiers follow the cursor. The default ignores it.
  virtual void SetCursor(std::optional<std::pair<std::int64_t, std::int64_t>> /*at*/) {}
  /// Asks the terminal for mouse reports (MouseEvent) or stops them. Off
  /// by default, so that the terminal's own text selection works. On, the
  /// terminal reports presses, releases, the wheel and drags; with
  /// MouseMotion::All also motion without a button. The surface turns the
  /// reports off at End, before a stop and on every signal that gives the
  /// terminal back, and on again on resume. The default ignores it.
  virtual void SetMouse(bool /*on*/, MouseMotion /*motion*/ = MouseMotion::Buttons) {}
  /// The grid's width and height in cells.
  virtual std::pair<std::int64_t, std::int64_t> Dimensions() const = 0;
  /// Whether characters beyond ASCII show as themselves. Where they do not
  /// (an ASCII locale) the surface shows box-drawing characters through the
  /// terminal's line-drawing set and others as '?', so a widget with ASCII
  /// forms of its marks (a bullet, a bar in eighths) draws those instead.
  virtual bool ShowsUnicode() const { return true; }
  /// The oldest queued event; waits while the queue is empty. After End it
  /// gives no event (monostate).
  virtual Event NextEvent() = 0;
  /// As NextEvent, but gives no event (monostate) once `deadline` has passed
  /// with none; a deadline already past still gives an event that is ready.
  virtual Event NextEventUntil(TimePoint deadline) = 0;
  /// Queues `ev` behind the events already posted and wakes a NextEvent or
  /// NextEventUntil that waits. Safe from any thread at any time, also before
  /// Begin and after End (where it only queues).
  virtual void PostEvent(Event ev) = 0;
  /// Whether an event can be had without waiting: one is queued, or input
  /// that makes one has arrived. A loop that handles events while this holds
  /// and draws only then costs one frame per burst of input.
  virtual bool EventPending() = 0;

 protected:
  /// The grid WriteCell writes into directly, or null to send it to
  /// writeCell (before Begin, after End, or for a surface of its own kind).
  void SetCellGrid(Grid* grid) {
    grid_ = grid;
    direct_ = clipped_ ? nullptr : grid_;
  }
  /// WriteCell while no grid is set; ignores the cell unless overridden.
  virtual void writeCell(std::int64_t /*x*/, std::int64_t /*y*/, char32_t /*ch*/,
                         CellStyle /*style*/) {}
  /// WriteCluster while no grid is set; ignores the cell unless overridden.
  virtual void writeCluster(std::int64_t /*x*/, std::int64_t /*y*/, std::string_view /*cluster*/,
                            CellStyle /*style*/) {}

 private:
  // Out of line, reached only while a clip is set: the writes it cuts. A
  // width of 0 means "not measured yet"; it is measured only at the edges.
  void writeClippedCell(std::int64_t x, std::int64_t y, char32_t ch, int width, CellStyle style);
  void writeClippedCluster(std::int64_t x, std::int64_t y, std::string_view cluster,
                           CellStyle style);
  // Where a character `width` wide written at (x, y) lands in the clip: the
  // column to write it at, whether it is whole, or none when no cell is in.
  struct ClipPlace {
    std::int64_t x;
    bool whole;
  };
  std::optional<ClipPlace> placeInClip(std::int64_t x, std::int64_t y, int width) const;

  Grid* grid_ = nullptr;
  // The grid while no clip is set, else null: the writes test one pointer,
  // so that drawing without a clip costs what it did before clips existed.
  Grid* direct_ = nullptr;
  bool clipped_ = false;
  CellRect clip_;
};

/// Sets the clip to the part of `clip` inside the one set now (`clip` itself
/// when there is none) for the life of the object, then restores the old:
/// a container draws its child through one to keep it inside its area.
///
///   { ScopedClip inView(screen, viewRect); child.Draw(screen); }
class WIDGETS_API ScopedClip {
 public:
  /// Narrows `screen`'s clip to `clip` until the object goes.
  ScopedClip(TermScreen& screen, const CellRect& clip);
  /// Gives `screen` back the clip it had before.
  ~ScopedClip();
  ScopedClip(const ScopedClip&) = delete;
  ScopedClip& operator=(const ScopedClip&) = delete;

 private:
  TermScreen& screen_;
  std::optional<CellRect> old_;
};

}  // namespace widgets
