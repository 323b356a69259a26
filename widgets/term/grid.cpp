#include "widgets/term/grid.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "widgets/term/unicode.h"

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

// The first code point of a cluster, and whether it is the only one.
std::pair<char32_t, bool> FirstCodePoint(std::string_view cluster) {
  const unicode::Decoded d = unicode::DecodeUtf8(cluster, 0);
  return {d.cp, d.length == cluster.size()};
}

// More distinct clusters than this and the pool starts again at the next
// Clear, so that text that keeps changing cannot grow it without bound.
constexpr std::size_t kPoolLimit = 4096;

}  // namespace

Cell::Cell(char32_t c, CellStyle s) : ch(c), style(s), text() {
  unicode::AppendUtf8(text, c);
  width = unicode::ClusterWidth(text);
}

Cell::Cell(std::string_view cluster, CellStyle s)
    : ch(FirstCodePoint(cluster).first),
      style(s),
      text(cluster),
      width(unicode::ClusterWidth(cluster)) {}

Cell Cell::Continuation(CellStyle s) {
  Cell c(U' ', s);
  c.ch = 0;
  c.text.clear();
  c.width = 0;
  return c;
}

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
  shown_.assign(slots_.size(), blank_);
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
  std::vector<Slot> unknown(count, kUnknown);
  for (std::int64_t y = 0; y < std::min(h, height_); ++y) {
    for (std::int64_t x = 0; x < std::min(w, width_); ++x) {
      Slot& s = resized[static_cast<std::size_t>(y * w + x)];
      const Slot& old = slots_[index(x, y)];
      s = isStale(old) ? blank_ : old;
      s.meta = (s.meta & kShapeBits) | frame_ | kChanged;
    }
  }
  // A wide character cut by the new right edge leaves a blank.
  for (std::int64_t y = 0; y < h && w > 0 && w < width_; ++y) {
    Slot& last = resized[static_cast<std::size_t>(y * w + w - 1)];
    if (last.meta & kWide) {
      last = Slot{U' ', last.fg, last.bg, last.attrs,
                  static_cast<std::uint16_t>(last.meta & ~kShapeBits)};
    }
  }
  slots_ = std::move(resized);
  shown_ = std::move(unknown);
  width_ = w;
  height_ = h;
  nonBlank_.assign(static_cast<std::size_t>(h), 0);
  staleNonBlank_.assign(nonBlank_.size(), 0);
  dirty_.assign(nonBlank_.size(), 1);
  recount();
}

void Grid::Clear(CellStyle blank) {
  if (!Blank(blank).SameAs(blank_) || pool_.size() > kPoolLimit) {
    blankAll(blank);
    // Every cell is a blank now: no cell refers to the pool any more.
    pool_.clear();
    poolWidths_.clear();
    poolIndex_.clear();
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
  if (widthOf(ch) == 2) {
    for (std::int64_t x = from; x <= to; x += 2) Write(x, y, ch, style);
    return;
  }
  const Slot value{ch, style.fg, style.bg, style.attrs, 0};
  const auto row = static_cast<std::size_t>(y);
  const std::size_t first = index(from, y);
  // set() for a run of narrow cells, with what is the same for every cell
  // worked out once: a cell equal to the fill is left alone, and its blank
  // test is the fill's.
  const bool valueBlank = isBlank(value);
  std::int64_t nonBlank = 0, staleNonBlank = 0;
  bool changed = false;
  for (std::size_t i = first; i <= first + static_cast<std::size_t>(to - from); ++i) {
    Slot& s = slots_[i];
    if (s.meta & (kWide | kContinuation)) {
      put(row, i, value);
      continue;
    }
    const bool same = s.SameAs(value);
    const bool wasBlank = same ? valueBlank : isBlank(s);
    if (isStale(s)) {
      staleNonBlank -= !wasBlank;
      s.meta = static_cast<std::uint16_t>((s.meta & ~kFrameBits) | frame_);
    }
    if (same) continue;
    nonBlank += static_cast<std::int64_t>(!valueBlank) - !wasBlank;
    const auto meta = static_cast<std::uint16_t>((s.meta & ~kShapeBits) | kChanged);
    s = value;
    s.meta = meta;
    changed = true;
  }
  nonBlank_[row] += nonBlank;
  staleNonBlank_[row] += staleNonBlank;
  if (changed) dirty_[row] = 1;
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
  std::size_t i = index(x, y);
  for (const char c : text) {
    value.ch = static_cast<unsigned char>(c);
    put(row, i++, value);
  }
}

void Grid::WriteCluster(std::int64_t x, std::int64_t y, std::string_view cluster, CellStyle style) {
  if (!Inside(x, y) || cluster.empty()) return;
  const auto [first, alone] = FirstCodePoint(cluster);
  if (alone) {
    Write(x, y, first, style);
    return;
  }
  const std::uint32_t i = intern(cluster);
  Slot value{i, style.fg, style.bg, style.attrs, kPooled};
  if (poolWidths_[i] == 2) value.meta |= kWide;
  writeShaped(x, y, value);
}

std::uint32_t Grid::intern(std::string_view cluster) {
  if (const auto it = poolIndex_.find(cluster); it != poolIndex_.end()) return it->second;
  const auto i = static_cast<std::uint32_t>(pool_.size());
  pool_.emplace_back(cluster);
  poolWidths_.push_back(static_cast<std::uint8_t>(unicode::ClusterWidth(cluster)));
  poolIndex_.emplace(pool_.back(), i);
  return i;
}

// A cell of any shape: the width of a single code point is measured here
// (those measured lately are remembered: text repeats its characters).
int Grid::widthOf(char32_t ch) {
  if (ch < 0x7F) return 1;
  const std::size_t slot = ch % kWidthSlots;
  if (widthKeys_[slot] != ch) {
    widthKeys_[slot] = ch;
    widths_[slot] = static_cast<std::uint8_t>(unicode::CharWidth(ch));
  }
  return widths_[slot];
}

void Grid::writeShaped(std::int64_t x, std::int64_t y, Slot value) {
  if (!(value.meta & (kPooled | kWide)) && widthOf(value.ch) == 2) value.meta |= kWide;
  const auto row = static_cast<std::size_t>(y);
  const std::size_t i = index(x, y);
  if (!(value.meta & kWide)) {
    put(row, i, value);
    return;
  }
  if (x + 1 == width_) {
    // Half a character would show at the edge: a blank in its place.
    put(row, i, Slot{U' ', value.fg, value.bg, value.attrs, 0});
    return;
  }
  if (!isStale(slots_[i])) unpair(row, i);
  if (!isStale(slots_[i + 1])) unpair(row, i + 1);
  set(row, slots_[i], value);
  set(row, slots_[i + 1], Slot{0, value.fg, value.bg, value.attrs, kContinuation});
}

// The other half of the wide character that cell i is part of becomes a
// blank in its style.
void Grid::unpair(std::size_t row, std::size_t i) {
  const Slot& s = slots_[i];
  std::size_t other = i;
  if ((s.meta & kContinuation) && i % static_cast<std::size_t>(width_) > 0) {
    other = i - 1;
  } else if ((s.meta & kWide) && (i + 1) % static_cast<std::size_t>(width_) > 0) {
    other = i + 1;
  }
  if (other == i) return;
  Slot& o = slots_[other];
  if (isStale(o) || !(o.meta & (kWide | kContinuation))) return;
  set(row, o, Slot{U' ', o.fg, o.bg, o.attrs, 0});
}

std::string_view Grid::Text(const Slot& s, std::string& buf) const {
  if (s.meta & kContinuation) return {};
  if (s.meta & kPooled) return pool_[s.ch];
  buf.clear();
  unicode::AppendUtf8(buf, s.ch);
  return buf;
}

Cell Grid::At(std::int64_t x, std::int64_t y) const {
  const Slot& s = slots_[index(x, y)];
  if (isStale(s)) return Cell{U' ', blank_.Style()};
  if (s.meta & kContinuation) return Cell::Continuation(s.Style());
  if (!(s.meta & kPooled)) return Cell{s.ch, s.Style()};
  return Cell{std::string_view(pool_[s.ch]), s.Style()};
}

void Grid::MarkAllChanged() {
  for (Slot& s : slots_) s.meta |= kChanged;
  std::fill(shown_.begin(), shown_.end(), kUnknown);
  std::fill(dirty_.begin(), dirty_.end(), 1);
}

}  // namespace widgets
