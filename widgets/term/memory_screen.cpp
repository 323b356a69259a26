/*
 * Keeps a screen in memory: drawing goes into a grid of cells that can be read back as text, and
 * events come from the caller through a queue. While SetCellGrid holds the grid's address, writes
 * go straight into the grid; with a null pointer they pass through the write overrides here, which
 * drop them once the surface has ended. Present turns the grid's changes into a list of runs. Both
 * kinds of dump share dumpRegion, which clips the region and walks its cells.
 */
#include "widgets/term/memory_screen.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "widgets/term/detail/event_queue.h"
#include "widgets/term/utf8_codec.h"

namespace widgets {

namespace {

std::string ColorName(Color c) {
  if (!IsRGB(c)) return std::to_string(c);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name = "#";
  // Goes from the highest of six hex digits to the lowest, so leading zeros are kept, as in
  // "#0000ff".
  for (int shift = 20; shift >= 0; shift -= 4) name += kHex[(RGBValue(c) >> shift) & 0xF];
  return name;
}

std::string StyleMarker(CellStyle s) {
  std::string m = "{";
  if (s.IsBold()) m += 'b';
  if (s.IsDim()) m += 'd';
  if (s.IsReverse()) m += 'r';
  if (s.IsItalic()) m += 'i';
  if (s.IsUnderline()) m += 'u';
  if (s.IsStrikethrough()) m += 's';
  for (const auto& [name, c] : {std::pair{"fg=", s.fg}, std::pair{"bg=", s.bg}}) {
    if (c == ColorDefault) continue;
    // Anything beyond the opening brace needs a space after it: bold on palette colour 1 gives "{b
    // fg=1}", a lone colour "{fg=1}".
    if (m.size() > 1) m += ' ';
    m += name + ColorName(c);
  }
  return m + "}";
}

}  // namespace

MemoryScreen::MemoryScreen(std::int64_t width, std::int64_t height)
    : grid_(width, height), queue_(std::make_unique<detail::EventQueue>()) {
  SetCellGrid(&grid_);
}

std::optional<ScreenError> MemoryScreen::Begin() {
  ended_ = false;
  queue_->SetOpen(true);
  // A watched surface keeps the null pointer when begun again, or its subclass would stop seeing
  // the writes.
  SetCellGrid(watched_ ? nullptr : &grid_);
  return std::nullopt;
}

void MemoryScreen::End() {
  ended_ = true;
  queue_->SetOpen(false);  // a waiting NextEventUntil gives up at once
  // Without this, writes would go straight into the grid and miss the ended_ test in writeCell.
  SetCellGrid(nullptr);
}

void MemoryScreen::SetDefaultStyle(CellStyle style) { defaultStyle_ = style; }

void MemoryScreen::ClearCells() { grid_.Clear(defaultStyle_); }

void MemoryScreen::WatchWrites() {
  watched_ = true;
  SetCellGrid(nullptr);
}

void MemoryScreen::writeCell(std::int64_t x, std::int64_t y, char32_t ch, CellStyle style) {
  if (!ended_) grid_.Write(x, y, ch, style);
}

void MemoryScreen::writeCluster(std::int64_t x, std::int64_t y, std::string_view cluster,
                                CellStyle style) {
  if (!ended_) grid_.WriteCluster(x, y, cluster, style);
}

void MemoryScreen::Present() {
  ++presents_;
  // Cleared first, so that LastPresented holds this frame's runs alone. TakeChanges passes the row
  // before the column, as PresentedRun has them: three changed cells from column 2 of row 0 give
  // {0, 2, 3}.
  presented_.clear();
  grid_.TakeChanges([this](std::int64_t y, std::int64_t x, std::span<const Grid::Slot> run) {
    presented_.push_back({y, x, static_cast<std::int64_t>(run.size())});
  });
}

void MemoryScreen::Resync() { ++resyncs_; }

std::pair<std::int64_t, std::int64_t> MemoryScreen::Dimensions() const {
  return {grid_.Width(), grid_.Height()};
}

// Defaulted here, where EventQueue is a complete type, as the unique_ptr needs to delete it.
MemoryScreen::~MemoryScreen() = default;

Event MemoryScreen::NextEvent() { return queue_->Pop().value_or(std::monostate{}); }

Event MemoryScreen::NextEventUntil(TimePoint deadline) {
  queue_->WaitUntil(deadline);
  return NextEvent();
}

void MemoryScreen::PostEvent(Event ev) { queue_->Post(std::move(ev)); }

bool MemoryScreen::EventPending() { return queue_->Ready(); }

std::size_t MemoryScreen::PendingEvents() const { return queue_->Size(); }

Cell MemoryScreen::At(std::int64_t x, std::int64_t y) const {
  if (!grid_.Inside(x, y)) return Cell{U' ', defaultStyle_};
  return grid_.At(x, y);
}

void MemoryScreen::Resize(std::int64_t width, std::int64_t height) {
  grid_.Resize(width, height, defaultStyle_);
  // Posted after the change and with the grid's own sizes, so a negative width is reported as 0;
  // if the grid throws, no event is queued.
  PostEvent(NewSizeEvent(grid_.Width(), grid_.Height()));
}

void MemoryScreen::PostKey(KeyCode key, char32_t ch, KeyMod mod) {
  PostEvent(NewKeyEvent(key, ch, mod));
}

void MemoryScreen::PostRune(char32_t ch, KeyMod mod) { PostKey(KeyRune, ch, mod); }

namespace {

// The part of [from, from + length) inside [0, size), as its first and its
// end; empty (first == end) when they do not meet.
std::pair<std::int64_t, std::int64_t> Clip(std::int64_t from, std::int64_t length,
                                           std::int64_t size) {
  std::int64_t end = 0;
  if (length <= 0) return {0, 0};
  // With a positive length the sum can only overflow upwards, so the largest value replaces it and
  // is cut to the size below.
  if (__builtin_add_overflow(from, length, &end)) end = std::numeric_limits<std::int64_t>::max();
  const std::int64_t first = std::clamp<std::int64_t>(from, 0, size);
  // With first as the lower bound, a region wholly before the grid comes out empty: in a row of 5,
  // 4 cells from -10 give {0, 0}, while 10 from -3 give {0, 5}.
  return {first, std::clamp<std::int64_t>(end, first, size)};
}

}  // namespace

// Calls `each(line, c, first, last)` for each cell of each row of the region
// clipped to the grid, and gives one line per row: what a dump costs is
// bounded by the grid, whatever region is asked for.
template <class Each>
std::vector<std::string> MemoryScreen::dumpRegion(std::int64_t x, std::int64_t y,
                                                  std::int64_t width, std::int64_t height,
                                                  Each each) const {
  const auto [col0, col1] = Clip(x, width, grid_.Width());
  const auto [row0, row1] = Clip(y, height, grid_.Height());
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(row1 - row0));
  for (std::int64_t row = row0; row < row1; ++row) {
    std::string line;
    // The two flags mark the ends of the clipped region, not of the one asked for. With no columns
    // left, the row still gives an empty line.
    for (std::int64_t col = col0; col < col1; ++col)
      each(line, grid_.At(col, row), col == col0, col == col1 - 1);
    lines.push_back(std::move(line));
  }
  return lines;
}

namespace {

// A cell as a terminal's row reads: a wide character once, and half of one
// at either end of the region as a space.
void AppendText(std::string& line, const Cell& c, bool first, bool last) {
  // Width 0 is the right half of a wide character, whose text was added with its left half; only
  // at the region's start is that half missing.
  if (c.width == 0) {
    if (first) line += ' ';
  } else if (c.width == 2 && last) {
    line += ' ';
  } else {
    line += c.text;
  }
}

}  // namespace

std::vector<std::string> MemoryScreen::Dump(std::int64_t x, std::int64_t y, std::int64_t width,
                                            std::int64_t height) const {
  return dumpRegion(x, y, width, height, AppendText);
}

std::vector<std::string> MemoryScreen::Dump() const {
  return Dump(0, 0, grid_.Width(), grid_.Height());
}

std::vector<std::string> MemoryScreen::DumpStyled(std::int64_t x, std::int64_t y,
                                                  std::int64_t width, std::int64_t height) const {
  // Outlives the single calls, so that a marker is written only where the style changes: plain a,
  // bold b and plain c give "a{b}b{}c".
  CellStyle shown{};
  return dumpRegion(x, y, width, height,
                    [&shown](std::string& line, const Cell& c, bool first, bool last) {
                      if (first) shown = StyleDefault;  // each line starts in the default style
                      if (c.style != shown) {
                        line += StyleMarker(c.style);
                        shown = c.style;
                      }
                      AppendText(line, c, first, last);
                    });
}

}  // namespace widgets
