/*
 * Cuts drawing to the clip before it reaches the grid or, when none is set, the virtual writeCell
 * and writeCluster. Fills and ASCII runs are cut in one step by moving their ends. Single
 * characters and clusters go through placeInClip instead, because an edge can halve a wide one,
 * which then leaves a blank in the half inside. ScopedClip nests clips by saving the current one
 * and putting it back.
 */
#include "widgets/term/term_screen.h"

#include <algorithm>
#include <cstdint>

#include "widgets/term/unicode.h"

namespace widgets {

namespace {

// The distance from `from` up to `to` (to >= from), exact for any two int64.
std::uint64_t Distance(std::int64_t from, std::int64_t to) {
  // Unsigned subtraction wraps modulo 2^64, so from -2 to 3 gives 5, and a span too long for int64
  // does not overflow.
  return static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from);
}

}  // namespace

void TermScreen::FillCells(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                           char32_t ch, CellStyle style) {
  std::int64_t left = std::min(x1, x2), right = std::max(x1, x2);
  std::int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (clipped_) {
    // The clip's right and bottom are exclusive, the corners here inclusive.
    if (clip_.right <= clip_.left || clip_.bottom <= clip_.top) return;
    left = std::max(left, clip_.left);
    right = std::min(right, clip_.right - 1);
    top = std::max(top, clip_.top);
    bottom = std::min(bottom, clip_.bottom - 1);
    if (left > right || top > bottom) return;
  }
  if (grid_) {
    grid_->FillRect(left, top, right, bottom, ch, style);
    return;
  }
  // Only the part inside the grid: a huge rectangle costs what shows.
  const auto [width, height] = Dimensions();
  // Clamping to the grid also keeps ++row from overflowing when bottom is the largest int64; a
  // grid of no height or width runs no step.
  for (std::int64_t row = std::max<std::int64_t>(top, 0); row <= std::min(bottom, height - 1);
       ++row) {
    for (std::int64_t col = std::max<std::int64_t>(left, 0); col <= std::min(right, width - 1);
         ++col) {
      writeCell(col, row, ch, style);
    }
  }
}

void TermScreen::WriteAscii(std::int64_t x, std::int64_t y, std::string_view text,
                            CellStyle style) {
  if (clipped_) {
    if (y < clip_.top || y >= clip_.bottom || x >= clip_.right) return;
    if (x < clip_.left) {
      // With a clip of columns 5 to 7 and "abcdef" at x = 3, skip is 2, the text becomes "cdef" at
      // column 5, and the cut to Distance(5, 8) = 3 leaves "cde".
      const std::uint64_t skip = Distance(x, clip_.left);
      if (skip >= text.size()) return;
      text.remove_prefix(static_cast<std::size_t>(skip));
      x = clip_.left;
      // An empty clip can get this far; Distance below needs x <= clip_.right, or it would wrap to
      // a huge count.
      if (x >= clip_.right) return;
    }
    text = text.substr(0, static_cast<std::size_t>(
                              std::min<std::uint64_t>(Distance(x, clip_.right), text.size())));
  }
  if (grid_) {
    grid_->WriteAscii(x, y, text, style);
    return;
  }
  const std::int64_t width = Dimensions().first;
  for (const char c : text) {
    if (x >= width) break;
    writeCell(x++, y, static_cast<unsigned char>(c), style);
  }
}

std::optional<TermScreen::ClipPlace> TermScreen::placeInClip(std::int64_t x, std::int64_t y,
                                                             int width) const {
  if (y < clip_.top || y >= clip_.bottom || clip_.right <= clip_.left) return std::nullopt;
  // With clip_.right = 8, a wide character at 6 fits whole, while one at 7 would spill into column
  // 8 and is not whole.
  if (x >= clip_.left && x < clip_.right) return ClipPlace{x, width < 2 || x < clip_.right - 1};
  // The right half of a wide character that starts just left of the clip.
  if (width == 2 && x == clip_.left - 1) return ClipPlace{clip_.left, false};
  return std::nullopt;
}

// Only a character at one of the clip's side edges needs its width: one
// inside them is written whole, whatever it is.
void TermScreen::writeClippedCell(std::int64_t x, std::int64_t y, char32_t ch, int width,
                                  CellStyle style) {
  if (width == 0) {
    const bool atEdge = x == clip_.left - 1 || x == clip_.right - 1;
    width = atEdge ? unicode::CharWidth(ch) : 1;
  }
  const std::optional<ClipPlace> at = placeInClip(x, y, width);
  if (!at) return;
  const char32_t shown = at->whole ? ch : U' ';
  if (grid_) {
    grid_->Write(at->x, y, shown, style);
  } else {
    writeCell(at->x, y, shown, style);
  }
}

void TermScreen::writeClippedCluster(std::int64_t x, std::int64_t y, std::string_view cluster,
                                     CellStyle style) {
  if (cluster.empty()) return;
  const bool atEdge = x == clip_.left - 1 || x == clip_.right - 1;
  const std::optional<ClipPlace> at =
      placeInClip(x, y, atEdge ? unicode::ClusterWidth(cluster) : 1);
  if (!at) return;
  if (!at->whole) {
    // The blank goes to the column already moved into the clip; passing width 1 saves measuring
    // it.
    writeClippedCell(at->x, y, U' ', 1, style);
  } else if (grid_) {
    grid_->WriteCluster(x, y, cluster, style);
  } else {
    writeCluster(x, y, cluster, style);
  }
}

ScopedClip::ScopedClip(TermScreen& screen, const CellRect& clip)
    : screen_(screen), old_(screen.CurrentClip()) {
  // An intersection that comes out empty is still a set clip, so nothing is drawn, unlike having
  // no clip.
  screen_.SetClip(old_ ? old_->Intersect(clip) : clip);
}

// Nested clips must end in reverse order, and the screen must outlive them.
ScopedClip::~ScopedClip() { screen_.SetClip(old_); }

}  // namespace widgets
