#include "widgets/term/grid.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>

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

// Sets n slots from `first` on to `value`: a short run slot by slot, a long
// one by copying what is done already, doubling each time, since the
// library's block copy moves many slots per instruction.
void FillSlots(Grid::Slot* first, std::size_t n, const Grid::Slot value) {
  constexpr std::size_t kShort = 8;
  std::fill_n(first, std::min(n, kShort), value);
  for (std::size_t done = kShort; done < n; done *= 2) {
    std::memcpy(first + done, first, std::min(done, n - done) * sizeof(Grid::Slot));
  }
}

// Rows are compared a block of slots at a time where they are equal.
constexpr std::size_t kBlock = 16;

// More distinct clusters than this and the pool starts again at the next
// Clear, so that text that keeps changing cannot grow it without bound.
constexpr std::size_t kPoolLimit = 4096;

// The bytes of writes a row gathers in a frame before they are played.
constexpr std::size_t kMaxOps = std::size_t{1} << 16;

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

Grid::Grid(std::int64_t width, std::int64_t height)
    : width_(Side(width)), height_(Side(height)), blank_(Blank(StyleDefault)) {
  static_assert(std::has_unique_object_representations_v<Slot>,
                "rows are compared as bytes: a Slot has no padding");
  static_assert(std::has_unique_object_representations_v<Op>,
                "writes are compared as bytes: an Op has no padding");
  slots_.assign(CellCount(width, height), blank_);
  shown_.assign(slots_.size(), blank_);
  rows_.assign(static_cast<std::size_t>(height_), Row{});
}

void Grid::Resize(std::int64_t width, std::int64_t height, CellStyle fill) {
  const std::size_t count = CellCount(width, height);
  const std::int64_t w = Side(width), h = Side(height);
  std::vector<Slot> resized(count, Blank(fill));
  std::vector<Slot> unknown(count, kUnknown);
  const std::int64_t keep = std::min(w, width_);
  for (std::int64_t y = 0; y < std::min(h, height_); ++y) {
    settle(static_cast<std::size_t>(y));
    Slot* to = resized.data() + y * w;
    std::copy_n(slots_.data() + y * width_, keep, to);
    // A wide character cut by the new right edge leaves a blank.
    if (w < width_ && w > 0 && (to[w - 1].meta & kWide)) {
      to[w - 1] = Slot{U' ', to[w - 1].fg, to[w - 1].bg, to[w - 1].attrs, 0};
    }
  }
  slots_ = std::move(resized);
  shown_ = std::move(unknown);
  width_ = w;
  height_ = h;
  // The cells are what was kept, for this frame: later writes go over them.
  Row kept;
  kept.opsFrame = kept.cellsFrame = frame_;
  kept.builtValid = false;
  kept.blank = false;
  kept.dirty = true;
  rows_.assign(static_cast<std::size_t>(h), kept);
}

void Grid::Clear(CellStyle blank) {
  if (!Blank(blank).SameAs(blank_)) {
    blank_ = Blank(blank);
    forgetCells();
  }
  if (++frame_ == 0) {
    // The frame numbers start again: no row may keep one that would look new.
    frame_ = 1;
    for (Row& r : rows_) r.opsFrame = r.cellsFrame = 0;
  }
  if (pool_.size() > kPoolLimit) resetPool();
}

// The cells no longer follow from the rows' writes (a new blank, a new
// pool): every row is played again when it is next read.
void Grid::forgetCells() {
  for (Row& r : rows_) {
    r.builtValid = false;
    r.blank = false;
  }
}

// What was handed over may still name clusters of the old pool: those cells
// are no longer known, so they are handed over again. No write of the new
// frame refers to the old pool.
void Grid::resetPool() {
  pool_.clear();
  poolWidths_.clear();
  poolIndex_.clear();
  forgetCells();
  const std::size_t w = width();
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    if (shown_[i].meta & kPooled) {
      shown_[i] = kUnknown;
      rows_[i / w].dirty = true;
    }
  }
}

// A write is recorded in its row.
void Grid::record(std::int64_t y, Op op, std::string_view text) {
  const auto r = static_cast<std::size_t>(y);
  Row& row = rows_[r];
  std::string& ops = row.OpsOf(frame_);
  row.wideRun = kNoRun;
  ops.append(reinterpret_cast<const char*>(&op), sizeof op);
  ops.append(text);
  limitOps(r);
}

// A wide character right after the wide run the row wrote last, in its
// style, joins that run: four bytes instead of a write of its own, which is
// what makes a row of CJK text cost about what a row of ASCII does.
void Grid::recordWide(std::int64_t y, std::uint32_t x, char32_t ch, CellStyle style) {
  const auto r = static_cast<std::size_t>(y);
  Row& row = rows_[r];
  std::string& ops = row.OpsOf(frame_);
  const Slot value{0, style.fg, style.bg, style.attrs, kWide};
  if (row.wideRun != kNoRun && row.wideNext == x && row.wideValue.SameAs(value)) {
    char* count = ops.data() + row.wideRun + offsetof(Op, x2);
    std::uint32_t n;
    std::memcpy(&n, count, sizeof n);
    ++n;
    std::memcpy(count, &n, sizeof n);
  } else {
    const Op op{kWideRunOp, {}, x, 1, value};
    row.wideRun = ops.size();
    row.wideValue = value;
    ops.append(reinterpret_cast<const char*>(&op), sizeof op);
  }
  row.wideNext = x + 2;
  ops.append(reinterpret_cast<const char*>(&ch), sizeof ch);
  if (ops.size() > kMaxOps) limitOps(r);
}

// A row that gathers very many writes in one frame has them played and
// starts its list again, so that a program that never clears cannot grow it
// without bound.
void Grid::limitOps(std::size_t r) {
  Row& row = rows_[r];
  if (row.ops.size() <= kMaxOps) return;
  settle(r);
  row.ops.clear();
  row.wideRun = kNoRun;
  row.applied = 0;
  row.builtValid = false;
}

// Brings row r's cells up to date with the frame's writes: the ones played
// already this frame are kept and the rest played; in a new frame, writes
// equal to those the cells hold leave them as they are, any others are played
// on a blank row.
void Grid::settle(std::size_t r) const {
  Row& row = rows_[r];
  const std::string& ops = row.OpsOf(frame_);
  if (row.cellsFrame == frame_) {
    if (row.applied < ops.size()) replay(r, row.applied);
    return;
  }
  row.cellsFrame = frame_;
  row.applied = ops.size();
  if (row.builtValid && ops == row.built) return;
  if (!row.blank) FillSlots(cells(r), width(), blank_);
  row.blank = true;
  row.built.clear();
  row.builtValid = true;
  row.dirty = true;
  replay(r, 0);
}

// Plays the row's writes from byte `from` of its list on its cells.
void Grid::replay(std::size_t r, std::size_t from) const {
  Row& row = rows_[r];
  Slot* c = cells(r);
  const std::string_view ops = row.ops;
  for (std::size_t at = from; at < ops.size();) {
    Op op;
    std::memcpy(&op, ops.data() + at, sizeof op);
    at += sizeof op;
    switch (op.kind) {
      case kCellOp:
        applyCell(c, op.x, op.value);
        break;
      case kFillOp:
        applyFill(c, op.x, op.x2, op.value);
        break;
      case kAsciiOp:
        applyAscii(c, op.x, ops.substr(at, op.x2), op.value);
        at += op.x2;
        break;
      case kWideRunOp:
        applyWideRun(c, op.x, ops.substr(at, op.x2 * sizeof(char32_t)), op.value);
        at += op.x2 * sizeof(char32_t);
        break;
    }
  }
  if (row.builtValid) row.built.append(ops.substr(from));
  row.applied = ops.size();
  if (from < ops.size()) {
    row.blank = false;
    row.dirty = true;
  }
}

// A write of cells from .. to (both included) blanks the outer halves of
// wide characters it cuts; those wholly inside are overwritten.
void Grid::unpairEdges(Slot* row, std::size_t from, std::size_t to) const {
  if (row[from].meta & kShaped) unpair(row, from);
  if (row[to].meta & kShaped) unpair(row, to);
}

void Grid::FillRow(std::int64_t y, std::int64_t x1, std::int64_t x2, char32_t ch, CellStyle style) {
  FillRect(x1, y, x2, y, ch, style);
}

void Grid::FillRect(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, char32_t ch,
                    CellStyle style) {
  const std::int64_t left = std::max<std::int64_t>(x1, 0);
  const std::int64_t right = std::min(x2, width_ - 1);
  const std::int64_t top = std::max<std::int64_t>(y1, 0);
  const std::int64_t bottom = std::min(y2, height_ - 1);
  if (left > right || top > bottom) return;
  const Op op{kFillOp,
              {},
              static_cast<std::uint32_t>(left),
              static_cast<std::uint32_t>(right),
              Slot{ch, style.fg, style.bg, style.attrs, 0}};
  for (std::int64_t y = top; y <= bottom; ++y) record(y, op);
}

void Grid::applyFill(Slot* row, std::size_t from, std::size_t to, const Slot& value) const {
  if (widthOf(value.ch) == 2) {
    for (std::size_t x = from; x <= to; x += 2) applyCell(row, x, value);
    return;
  }
  unpairEdges(row, from, to);
  FillSlots(row + from, to - from + 1, value);
}

void Grid::applyAscii(Slot* row, std::size_t from, std::string_view text, Slot value) const {
  unpairEdges(row, from, from + text.size() - 1);
  Slot* s = row + from;
  for (const char ch : text) {
    value.ch = static_cast<unsigned char>(ch);
    *s++ = value;
  }
}

void Grid::applyWideRun(Slot* row, std::size_t from, std::string_view chars, Slot value) const {
  for (std::size_t i = 0; i < chars.size(); i += sizeof(char32_t)) {
    std::memcpy(&value.ch, chars.data() + i, sizeof value.ch);
    applyCell(row, from + i / 2, value);
  }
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
  if (text.empty()) return;
  record(y,
         Op{kAsciiOp,
            {},
            static_cast<std::uint32_t>(x),
            static_cast<std::uint32_t>(text.size()),
            Slot{U' ', style.fg, style.bg, style.attrs, 0}},
         text);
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
  record(y, Op{kCellOp, {}, static_cast<std::uint32_t>(x), 0, value});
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
int Grid::widthOf(char32_t ch) const {
  if (ch < 0x7F) return 1;
  const std::size_t slot = ch % kWidthSlots;
  if (widthKeys_[slot] != ch) {
    widthKeys_[slot] = ch;
    widths_[slot] = static_cast<std::uint8_t>(unicode::CharWidth(ch));
  }
  return widths_[slot];
}

void Grid::applyCell(Slot* row, std::size_t x, Slot value) const {
  if (!(value.meta & (kPooled | kWide))) {
    if (value.ch >= 0x20 && value.ch < 0x7F) {
      put(row, x, value);
      return;
    }
    if (widthOf(value.ch) == 2) value.meta |= kWide;
  }
  if (!(value.meta & kWide)) {
    put(row, x, value);
    return;
  }
  if (x + 1 == width()) {
    // Half a character would show at the edge: a blank in its place.
    put(row, x, Slot{U' ', value.fg, value.bg, value.attrs, 0});
    return;
  }
  unpairEdges(row, x, x + 1);
  row[x] = value;
  row[x + 1] = Slot{0, value.fg, value.bg, value.attrs, kContinuation};
}

// The other half of the wide character that cell x is part of becomes a
// blank in its style.
void Grid::unpair(Slot* row, std::size_t x) const {
  std::size_t other = x;
  if ((row[x].meta & kContinuation) && x > 0) {
    other = x - 1;
  } else if ((row[x].meta & kWide) && x + 1 < width()) {
    other = x + 1;
  }
  if (other == x) return;
  Slot& o = row[other];
  if (o.meta & kShaped) o = Slot{U' ', o.fg, o.bg, o.attrs, 0};
}

std::string_view Grid::Text(const Slot& s, std::string& buf) const {
  if (s.meta & kContinuation) return {};
  if (s.meta & kPooled) return pool_[s.ch];
  buf.clear();
  unicode::AppendUtf8(buf, s.ch);
  return buf;
}

Cell Grid::At(std::int64_t x, std::int64_t y) const {
  settle(static_cast<std::size_t>(y));
  const Slot& s = slots_[static_cast<std::size_t>(y) * width() + static_cast<std::size_t>(x)];
  if (s.meta & kContinuation) return Cell::Continuation(s.Style());
  if (!(s.meta & kPooled)) return Cell{s.ch, s.Style()};
  return Cell{std::string_view(pool_[s.ch]), s.Style()};
}

void Grid::MarkAllChanged() {
  std::fill(shown_.begin(), shown_.end(), kUnknown);
  for (Row& r : rows_) r.dirty = true;
}

std::size_t Grid::FirstDifference(const Slot* a, const Slot* b, std::size_t from, std::size_t to) {
  while (to - from >= kBlock && std::memcmp(a + from, b + from, kBlock * sizeof(Slot)) == 0) {
    from += kBlock;
  }
  while (from < to && a[from].SameAs(b[from])) ++from;
  return from;
}

std::size_t Grid::LastDifference(const Slot* a, const Slot* b, std::size_t from, std::size_t to) {
  while (to - from >= kBlock &&
         std::memcmp(a + to - kBlock, b + to - kBlock, kBlock * sizeof(Slot)) == 0) {
    to -= kBlock;
  }
  while (to > from && a[to - 1].SameAs(b[to - 1])) --to;
  return to;
}

}  // namespace widgets
