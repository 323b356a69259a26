#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "widgets/term/cell_style.h"
#include "widgets/term/detail/terminfo_caps.h"
#include "widgets/term/grid.h"

/// @file
/// OutputWriter: the bytes that bring a terminal from what it shows to what a
/// Grid holds; WriteAll: one frame to the terminal.

namespace widgets::detail {

/// Turns the changes of a Grid into the fewest bytes a terminal needs to show
/// them, keeping a model of what the terminal shows (its cells, the cursor's
/// place, the current attributes and colours, the character set).
///
/// Use: one writer per terminal and grid, and the writer is the grid's only
/// taker of changes (it calls Grid::TakeChanges).
///
///     OutputWriter writer(*TerminalCaps::Load(term, &why), Charset::kUtf8);
///     ... draw into grid ...
///     std::string_view bytes = writer.Frame(grid, cursor);
///     if (!bytes.empty()) WriteAll(fd, bytes);       // nothing changed: no write
///     ... on Resync, a stop and resume, or any output of someone else: ...
///     writer.Forget();                               // the next Frame repaints all
///
/// A frame: for every gap between changed cells the cheaper of a cursor
/// motion and the cells in between written again; the attribute change as
/// the codes that change; `el`, `ech` and `rep` where shorter; rows that moved
/// up or down inside a region scrolled there (`csr` with `ind`/`indn` or
/// `ri`/`rin`); clusters written whole, with an explicit motion after those
/// whose width terminals count differently; begin and end of synchronized
/// output around it where the terminal has it; no reset at its end. A size
/// change, and Forget, make the next frame a full repaint: the attributes
/// reset, the screen cleared, and every cell that is not blank written.
class OutputWriter {
 public:
  /// The character set of the terminal's locale.
  enum class Charset {
    kUtf8,   ///< Every cluster as it is.
    kAscii,  ///< ASCII, and line drawing through the alternate character set.
    kOther,  ///< The locale's multibyte encoding (wcrtomb), where it holds a cluster.
  };

  explicit OutputWriter(TerminalCaps caps, Charset charset = Charset::kUtf8);

  /// The terminal's picture and modes are no longer known (Resync, resume
  /// after a stop, output of another program): the next Frame repaints all.
  void Forget() { known_ = false; }
  /// Wraps frames in synchronized output (mode 2026) or stops it, for a
  /// terminal that answered a mode query; the description's `Sync` sets it
  /// at the start.
  void SetSync(bool on);
  /// The bytes that show `grid` (its changes since the last Frame) with the
  /// cursor at `cursor` (column, row; none hides it). Empty when nothing
  /// changed. The view lasts until the next call.
  std::string_view Frame(Grid& grid,
                         std::optional<std::pair<std::int64_t, std::int64_t>> cursor = {});
  /// What this terminal shows of `style`: the attributes it has, the colours
  /// it has or their nearest.
  CellStyle ShownStyle(CellStyle style) const;
  /// The terminal's description as the writer uses it.
  const TerminalCaps& Caps() const { return caps_; }

 private:
  using Slot = Grid::Slot;
  struct Run {
    std::int64_t y, x0, x1;  // cells x0 .. x1 - 1 of row y
  };

  // A frame's steps.
  void repaint(Grid& grid);
  void collect(Grid& grid);
  void scrollShifted(const Grid& grid);
  void scrollRegion(std::int64_t top, std::int64_t bottom, std::int64_t shift);
  void writeRow(const Grid& grid, std::int64_t y, std::int64_t x0, std::int64_t x1);
  void goTo(const Grid& grid, const Slot* row, std::int64_t x, std::int64_t y);
  void writeFrom(const Grid& grid, const Slot* row, std::int64_t y, std::int64_t& x,
                 std::int64_t x1);
  void placeCursor(const std::optional<std::pair<std::int64_t, std::int64_t>>& at);

  // Cells.
  bool writeErase(const Slot* row, std::int64_t y, std::int64_t& x, std::int64_t x1);
  bool writeRepeat(const Grid& grid, const Slot* row, std::int64_t y, std::int64_t& x,
                   std::int64_t x1);
  void writeCell(const Grid& grid, const Slot* row, std::int64_t x, std::int64_t y);
  std::size_t gapCost(const Grid& grid, const Slot* row, std::int64_t from, std::int64_t to,
                      CellStyle target);
  void appendText(const Grid& grid, const Slot& cell, bool& acs);
  bool uncertainWidth(const Grid& grid, const Slot& cell);
  bool erasable(const Slot& cell) const;
  void remember(std::int64_t x, std::int64_t y, const Slot* row);
  void cutWide(std::int64_t from, std::int64_t end, std::int64_t y);

  // The cursor.
  void moveTo(std::int64_t x, std::int64_t y);
  // One axis of a motion: how, and its bytes.
  struct Step {
    enum Kind : std::uint8_t { kNone, kStay, kAbsolute, kRelative, kOne, kReturn, kBack };
    Kind kind = kNone;
    std::size_t cost = SIZE_MAX / 4;
  };
  void appendMotion(std::string& out, std::int64_t x, std::int64_t y) const;
  Step vertical(std::int64_t y) const;
  Step horizontal(std::int64_t x) const;
  void appendVertical(std::string& out, Step step, std::int64_t y) const;
  void appendHorizontal(std::string& out, Step step, std::int64_t x) const;
  std::size_t forwardCost(std::int64_t n) const;
  void appendForward(std::string& out, std::int64_t n) const;
  void advance(std::int64_t x, std::int64_t y, int width);

  // Attributes and colours.
  void setStyle(CellStyle shown);
  void appendSgr(std::string& out, const std::optional<CellStyle>& from, CellStyle to) const;
  void appendEcmaSgr(std::string& out, const std::optional<CellStyle>& from, CellStyle to) const;
  void appendCapsSgr(std::string& out, const std::optional<CellStyle>& from, CellStyle to) const;
  void appendColor(std::string& out, Color c, bool fg) const;
  void setAcs(bool on);
  Color shownColor(Color c) const;

  // The model.
  std::size_t at(std::int64_t x, std::int64_t y) const {
    return static_cast<std::size_t>(y * width_ + x);
  }
  bool shiftedRow(const Grid& grid, std::int64_t y, std::int64_t shift) const;

  TerminalCaps caps_;
  Charset charset_;
  AttrMask attrsShown_ = 0;  // the attributes the terminal has
  bool ecmaCup_ = false;     // cup is ECMA-48's CUP, whose parameters may be left out
  std::string out_;
  std::string scratch_, scratch2_, text_, buf_;

  bool known_ = false;
  std::int64_t width_ = 0, height_ = 0;
  std::vector<Slot> cells_;         // what the terminal shows; kUnknownCell where not known
  std::int64_t cx_ = -1, cy_ = -1;  // the cursor; -1 where not known
  std::optional<CellStyle> sgr_;    // the terminal's current style, as shown
  bool acs_ = false;                // line drawing selected
  std::optional<bool> cursorShown_;
  std::optional<std::pair<std::int64_t, std::int64_t>> cursorAt_;
  bool sync_ = false;

  std::vector<Run> runs_;  // this frame's cells to write: the grid's changes, rows scrolled
};

/// Writes all of `bytes` to `fd` as one write where the terminal takes it,
/// going on after a signal (EINTR), a full non-blocking terminal (EAGAIN: it
/// waits until it can write) and a partial write. False on any other error.
/// No write at all for no bytes.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace widgets::detail
