#include "widgets/term/memory_screen.h"

#include <algorithm>
#include <utility>

#include "widgets/term/utf8.h"

namespace widgets {

namespace {

std::size_t Area(std::int64_t width, std::int64_t height) {
  return static_cast<std::size_t>(std::max<std::int64_t>(width, 0) *
                                  std::max<std::int64_t>(height, 0));
}

std::string StyleMarker(CellStyle s) {
  std::string m = "{";
  if (s.IsBold()) m += 'b';
  if (s.IsDim()) m += 'd';
  if (s.IsReverse()) m += 'r';
  if (s.IsItalic()) m += 'i';
  return m + "}";
}

}  // namespace

MemoryScreen::MemoryScreen(std::int64_t width, std::int64_t height)
    : width_(std::max<std::int64_t>(width, 0)),
      height_(std::max<std::int64_t>(height, 0)),
      cells_(Area(width, height)) {}

std::optional<ScreenError> MemoryScreen::Begin() {
  const std::lock_guard lock(queueMutex_);
  ended_ = false;
  return std::nullopt;
}

void MemoryScreen::End() {
  {
    const std::lock_guard lock(queueMutex_);
    ended_ = true;
  }
  posted_.notify_all();  // a waiting NextEventUntil gives up at once
}

void MemoryScreen::SetDefaultStyle(CellStyle style) { defaultStyle_ = style; }

void MemoryScreen::ClearCells() {
  std::fill(cells_.begin(), cells_.end(), Cell{U' ', defaultStyle_});
}

bool MemoryScreen::Inside(std::int64_t x, std::int64_t y) const {
  return x >= 0 && y >= 0 && x < width_ && y < height_;
}

void MemoryScreen::WriteCell(std::int64_t x, std::int64_t y, char32_t ch, CellStyle style) {
  if (ended_ || !Inside(x, y)) return;
  cells_[static_cast<std::size_t>(y * width_ + x)] = Cell{ch, style};
}

void MemoryScreen::Present() { ++presents_; }

void MemoryScreen::Resync() { ++resyncs_; }

std::pair<std::int64_t, std::int64_t> MemoryScreen::Dimensions() const { return {width_, height_}; }

Event MemoryScreen::takeFront() {
  if (ended_ || queue_.empty()) return std::monostate{};
  Event ev = std::move(queue_.front());
  queue_.pop_front();
  return ev;
}

Event MemoryScreen::NextEvent() {
  const std::lock_guard lock(queueMutex_);
  return takeFront();
}

Event MemoryScreen::NextEventUntil(TimePoint deadline) {
  std::unique_lock lock(queueMutex_);
  posted_.wait_until(lock, deadline, [this] { return ended_ || !queue_.empty(); });
  return takeFront();
}

void MemoryScreen::PostEvent(Event ev) {
  {
    const std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(ev));
  }
  posted_.notify_one();
}

bool MemoryScreen::EventPending() {
  const std::lock_guard lock(queueMutex_);
  return !ended_ && !queue_.empty();
}

std::size_t MemoryScreen::PendingEvents() const {
  const std::lock_guard lock(queueMutex_);
  return queue_.size();
}

Cell MemoryScreen::At(std::int64_t x, std::int64_t y) const {
  if (!Inside(x, y)) return Cell{U' ', defaultStyle_};
  return cells_[static_cast<std::size_t>(y * width_ + x)];
}

void MemoryScreen::Resize(std::int64_t width, std::int64_t height) {
  width = std::max<std::int64_t>(width, 0);
  height = std::max<std::int64_t>(height, 0);
  std::vector<Cell> resized(Area(width, height), Cell{U' ', defaultStyle_});
  for (std::int64_t row = 0; row < std::min(height, height_); ++row) {
    for (std::int64_t col = 0; col < std::min(width, width_); ++col) {
      resized[static_cast<std::size_t>(row * width + col)] = At(col, row);
    }
  }
  cells_ = std::move(resized);
  width_ = width;
  height_ = height;
  PostEvent(NewSizeEvent(width, height));
}

void MemoryScreen::PostKey(KeyCode key, char32_t ch, KeyMod mod) {
  PostEvent(NewKeyEvent(key, ch, mod));
}

void MemoryScreen::PostRune(char32_t ch, KeyMod mod) { PostKey(KeyRune, ch, mod); }

std::vector<std::string> MemoryScreen::Dump(std::int64_t x, std::int64_t y, std::int64_t width,
                                            std::int64_t height) const {
  std::vector<std::string> lines;
  for (std::int64_t row = y; row < y + height; ++row) {
    std::string line;
    for (std::int64_t col = x; col < x + width; ++col) unicode::AppendUtf8(line, At(col, row).ch);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> MemoryScreen::Dump() const { return Dump(0, 0, width_, height_); }

std::vector<std::string> MemoryScreen::DumpStyled(std::int64_t x, std::int64_t y,
                                                  std::int64_t width, std::int64_t height) const {
  std::vector<std::string> lines;
  for (std::int64_t row = y; row < y + height; ++row) {
    std::string line;
    AttrMask shown = AttrNone;
    for (std::int64_t col = x; col < x + width; ++col) {
      const Cell cell = At(col, row);
      if (cell.style.attrs != shown) {
        line += StyleMarker(cell.style);
        shown = cell.style.attrs;
      }
      unicode::AppendUtf8(line, cell.ch);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace widgets
