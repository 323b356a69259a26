#include "widgets/term/grid.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace widgets {

namespace {

std::int64_t Side(std::int64_t n) { return std::max<std::int64_t>(n, 0); }

// The cells of a grid of that size, or a length_error saying why there are none.
std::size_t CellCount(std::int64_t width, std::int64_t height) {
  const std::int64_t w = Side(width), h = Side(height);
  if (w > Grid::kMaxSide || h > Grid::kMaxSide || (h > 0 && w > Grid::kMaxCells / h)) {
    throw std::length_error("a grid of " + std::to_string(width) + " x " + std::to_string(height) +
                            " cells is larger than the " + std::to_string(Grid::kMaxCells) +
                            " cells (at most " + std::to_string(Grid::kMaxSide) +
                            " a side) a surface holds");
  }
  return static_cast<std::size_t>(w * h);
}

}  // namespace

Grid::Slot Grid::Blank(CellStyle style) { return Slot{U' ', style.fg, style.bg, style.attrs, 0}; }

void Grid::change(std::size_t row, Slot& s, const Slot& value) {
  nonBlank_[row] += static_cast<std::int64_t>(!isBlank(value)) - !isBlank(s);
  const auto meta =
      static_cast<std::uint16_t>((s.meta & ~kShapeBits) | (value.meta & kShapeBits) | kChanged);
  s = value;
  s.meta = meta;
  dirty_[row] = 1;
}

Grid::Grid(std::int64_t width, std::int64_t height)
    : width_(Side(width)), height_(Side(height)), blank_(Blank(StyleDefault)) {
  Slot fresh = blank_;
  fresh.meta = frame_;
  slots_.assign(CellCount(width, height), fresh);
  nonBlank_.assign(static_cast<std::size_t>(height_), 0);
  staleNonBlank_.assign(nonBlank_.size(), 0);
  dirty_.assign(nonBlank_.size(), 0);
}

void Grid::Resize(std::int64_t width, std::int64_t height, CellStyle fill) {
  const std::size_t count = CellCount(width, height);
  const std::int64_t w = Side(width), h = Side(height);
  Slot blank = Blank(fill);
  blank.meta = frame_ | kChanged;
  std::vector<Slot> resized(count, blank);
  for (std::int64_t y = 0; y < std::min(h, height_); ++y) {
    for (std::int64_t x = 0; x < std::min(w, width_); ++x) {
      Slot& s = resized[static_cast<std::size_t>(y * w + x)];
      const Slot& old = slots_[index(x, y)];
      s = isStale(old) ? blank_ : old;
      s.meta = (s.meta & kShapeBits) | frame_ | kChanged;
    }
  }
  slots_ = std::move(resized);
  width_ = w;
  height_ = h;
  nonBlank_.assign(static_cast<std::size_t>(h), 0);
  staleNonBlank_.assign(nonBlank_.size(), 0);
  dirty_.assign(nonBlank_.size(), 1);
  recount();
}

void Grid::Clear(CellStyle blank) {
  if (!Blank(blank).SameAs(blank_)) {
    blankAll(blank);
    return;
  }
  if (++frame_ > kFrameBits) {
    // The frame numbers start again: no cell may keep one that would look new.
    frame_ = 1;
    for (Slot& s : slots_) s.meta &= ~kFrameBits;
  }
  staleNonBlank_ = nonBlank_;
}

// A new blank style: every cell is compared with the new blank now, and the
// counts start again from there.
void Grid::blankAll(CellStyle blank) {
  blank_ = Blank(blank);
  const auto w = static_cast<std::size_t>(width_);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height_); ++y) {
    for (std::size_t x = 0; x < w; ++x) {
      Slot& s = slots_[y * w + x];
      if (!s.SameAs(blank_)) {
        s = blank_;
        s.meta = kChanged;
        dirty_[y] = 1;
      }
      s.meta = static_cast<std::uint16_t>((s.meta & ~kFrameBits) | frame_);
    }
    nonBlank_[y] = 0;
    staleNonBlank_[y] = 0;
  }
}

void Grid::recount() {
  const auto w = static_cast<std::size_t>(width_);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height_); ++y) {
    const Slot* row = slots_.data() + y * w;
    nonBlank_[y] = std::count_if(row, row + w, [&](const Slot& s) { return !isBlank(s); });
    staleNonBlank_[y] =
        std::count_if(row, row + w, [&](const Slot& s) { return isStale(s) && !isBlank(s); });
  }
}

// The cells of the row that no write of this frame reached are blanks now.
void Grid::blankStale(std::size_t row) {
  const auto w = static_cast<std::size_t>(width_);
  for (Slot* s = slots_.data() + row * w; s != slots_.data() + (row + 1) * w; ++s) {
    if (!isStale(*s) || isBlank(*s)) continue;
    const auto meta = static_cast<std::uint16_t>((s->meta & kFrameBits) | kChanged);
    *s = blank_;
    s->meta = meta;
    --nonBlank_[row];
  }
  staleNonBlank_[row] = 0;
  dirty_[row] = 1;
}

void Grid::FillRow(std::int64_t y, std::int64_t x1, std::int64_t x2, char32_t ch, CellStyle style) {
  if (y < 0 || y >= height_) return;
  const std::int64_t from = std::max<std::int64_t>(x1, 0);
  const std::int64_t to = std::min(x2, width_ - 1);
  if (from > to) return;
  const Slot value{ch, style.fg, style.bg, style.attrs, 0};
  const auto row = static_cast<std::size_t>(y);
  Slot* s = slots_.data() + index(from, y);
  for (Slot* end = s + (to - from + 1); s != end; ++s) put(row, *s, value);
}

void Grid::WriteAscii(std::int64_t x, std::int64_t y, std::string_view text, CellStyle style) {
  if (y < 0 || y >= height_ || x >= width_) return;
  // Only the part inside the grid; `x + size` cannot overflow past width_.
  if (x < 0) {
    if (static_cast<std::uint64_t>(-(x + 1)) >= text.size()) return;
    text.remove_prefix(static_cast<std::size_t>(-x));
    x = 0;
  }
  text = text.substr(0, static_cast<std::size_t>(width_ - x));
  Slot value{U' ', style.fg, style.bg, style.attrs, 0};
  const auto row = static_cast<std::size_t>(y);
  Slot* s = slots_.data() + index(x, y);
  for (const char c : text) {
    value.ch = static_cast<unsigned char>(c);
    put(row, *s++, value);
  }
}

Cell Grid::At(std::int64_t x, std::int64_t y) const {
  const Slot& s = slots_[index(x, y)];
  return isStale(s) ? Cell{U' ', blank_.Style()} : Cell{s.ch, s.Style()};
}

void Grid::MarkAllChanged() {
  for (Slot& s : slots_) s.meta |= kChanged;
  std::fill(dirty_.begin(), dirty_.end(), 1);
}

}  // namespace widgets
