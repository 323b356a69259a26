#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "widgets/export.h"
#include "widgets/term/term_screen.h"

/// @file
/// MemoryScreen: a surface in memory, for tests and headless use.

namespace widgets {

namespace detail {
class EventQueue;
}  // namespace detail

/// A run of neighbouring cells in a row that Present handed on.
struct WIDGETS_API PresentedRun {
  std::int64_t y;      ///< The row.
  std::int64_t x;      ///< The first column.
  std::int64_t width;  ///< How many cells.
  /// Equal when row, column and width are.
  bool operator==(const PresentedRun&) const = default;
};

/// A surface held in memory, for tests, benchmarks and headless use. It keeps
/// the grid that WriteCell fills; events are fed by the caller and NextEvent
/// never waits: with an empty queue it gives no event. NextEventUntil waits
/// for a PostEvent from another thread until its deadline. The event queue is
/// safe to use from any thread; the grid belongs to the drawing thread.
///
/// Present takes the changed cells from the grid as the terminal surface does
/// and keeps the runs it would have handed on (LastPresented), so that tests
/// can see what a frame costs the terminal.
class WIDGETS_API MemoryScreen : public TermScreen {
 public:
  /// A grid of `width` by `height` blank cells in the default style; a
  /// negative size counts as 0. Throws std::length_error, saying so, for a
  /// size the grid cannot hold (Grid::kMaxSide, Grid::kMaxCells).
  MemoryScreen(std::int64_t width, std::int64_t height);
  ~MemoryScreen() override;

  std::optional<ScreenError> Begin() override;
  void End() override;
  void SetDefaultStyle(CellStyle style) override;
  void ClearCells() override;
  void Present() override;
  void Resync() override;
  std::pair<std::int64_t, std::int64_t> Dimensions() const override;
  Event NextEvent() override;
  Event NextEventUntil(TimePoint deadline) override;
  void PostEvent(Event ev) override;
  bool EventPending() override;

  /// The cell at (x, y); a blank in the default style outside the grid.
  Cell At(std::int64_t x, std::int64_t y) const;
  /// Changes the grid's size (keeping what fits) and queues a SizeEvent; a
  /// negative size counts as 0. Throws std::length_error as the constructor
  /// does, changing nothing.
  void Resize(std::int64_t width, std::int64_t height);
  /// Queues a KeyEvent of `key`, stamped with now.
  void PostKey(KeyCode key, char32_t ch = 0, KeyMod mod = ModNone);
  /// Queues the character key (KeyRune) typing `ch`, stamped with now.
  void PostRune(char32_t ch, KeyMod mod = ModNone);
  /// The number of queued events.
  std::size_t PendingEvents() const;

  /// The characters of the rows y .. y+height-1, columns x .. x+width-1, one
  /// text line (UTF-8) per row, as a terminal's row reads: a wide character
  /// once (half of one at either end of the region as a space). The region
  /// is clipped to the grid first: rows and columns outside it are left out,
  /// so a dump costs at most the grid's cells, whatever it asks for.
  std::vector<std::string> Dump(std::int64_t x, std::int64_t y, std::int64_t width,
                                std::int64_t height) const;
  /// The whole grid as Dump gives it.
  std::vector<std::string> Dump() const;
  /// Like Dump, with a marker before every run of cells whose style differs
  /// from the default: "{b}" bold, "{d}" dim, "{r}" reverse, "{i}" italic,
  /// "{u}" underline, "{s}" strikethrough (combined in that order, e.g. "{br}"), then colours other
  /// than the default, "fg=N" / "bg=N" for the palette and "fg=#rrggbb" for RGB (e.g. "{b fg=1}",
  /// "{bg=#0000ff}"); "{}" back to the default style.
  std::vector<std::string> DumpStyled(std::int64_t x, std::int64_t y, std::int64_t width,
                                      std::int64_t height) const;

  /// The runs of changed cells the last Present took from the grid, top to
  /// bottom: what a terminal would have been handed.
  const std::vector<PresentedRun>& LastPresented() const { return presented_; }
  /// How often Present was called.
  std::int64_t PresentCount() const { return presents_; }
  /// How often Resync was called.
  std::int64_t ResyncCount() const { return resyncs_; }
  /// Sets where the cursor is shown (none hides it).
  void SetCursor(std::optional<std::pair<std::int64_t, std::int64_t>> at) override { cursor_ = at; }
  /// Keeps what SetMouse asked for.
  void SetMouse(bool on, MouseMotion motion = MouseMotion::Buttons) override {
    mouse_ = on ? std::optional(motion) : std::nullopt;
  }
  /// The mouse reports asked for, as SetMouse last said; none while off.
  std::optional<MouseMotion> Mouse() const { return mouse_; }
  /// Where the cursor is shown, as SetCursor last said; none while hidden.
  std::optional<std::pair<std::int64_t, std::int64_t>> Cursor() const { return cursor_; }
  /// Whether End was called.
  bool Ended() const { return ended_; }
  /// Says whether characters beyond ASCII show (true at first), so that tests
  /// see what widgets draw for a terminal in an ASCII locale.
  void SetShowsUnicode(bool on) { showsUnicode_ = on; }
  bool ShowsUnicode() const override { return showsUnicode_; }

 protected:
  /// For a subclass that overrides writeCell to see every write (also those
  /// outside the grid): from now on WriteCell calls writeCell instead of
  /// going straight into the grid. Call it from the constructor.
  void WatchWrites();
  /// Writes into the grid unless ended.
  void writeCell(std::int64_t x, std::int64_t y, char32_t ch, CellStyle style) override;
  /// Writes into the grid unless ended.
  void writeCluster(std::int64_t x, std::int64_t y, std::string_view cluster,
                    CellStyle style) override;

 private:
  template <class Each>
  std::vector<std::string> dumpRegion(std::int64_t x, std::int64_t y, std::int64_t width,
                                      std::int64_t height, Each each) const;

  Grid grid_;
  CellStyle defaultStyle_{};
  std::vector<PresentedRun> presented_;
  bool watched_ = false;                       // WriteCell goes through writeCell
  std::unique_ptr<detail::EventQueue> queue_;  // behind a pointer: detail/ is not installed
  std::int64_t presents_ = 0;
  std::int64_t resyncs_ = 0;
  std::optional<std::pair<std::int64_t, std::int64_t>> cursor_;
  std::optional<MouseMotion> mouse_;
  bool showsUnicode_ = true;
  std::atomic<bool> ended_ = false;
};

}  // namespace widgets
