#include "widgets/helpers/borders.h"

#include <algorithm>
#include <array>
#include <string>

#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/detail/saturate.h"
#include "widgets/helpers/text_helpers.h"
#include "widgets/term/unicode.h"

namespace widgets::helpers {

namespace {

using detail::SatAdd;
using detail::SatSub;
using unicode::TextWidth;

// The border's slots, padded with blanks as ValidateBorder pads them, without
// an allocation: a box is drawn every frame.
using Slots = std::array<char32_t, BRD_SLOTS>;
Slots SlotsOf(std::span<const char32_t> border) {
  Slots out;
  out.fill(U' ');
  std::copy_n(border.begin(), std::min(border.size(), BRD_SLOTS), out.begin());
  return out;
}

// Right, bottom and left edges, then the corners NW, NE, SW, SE: the part of
// a box that a title does not touch.
void SidesAndCorners(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                     const Slots& b, CellStyle s, TermScreen& screen) {
  Fill(x2, SatAdd(y1, 1), x2, SatSub(y2, 1), b[BRD_E], s, screen);
  Fill(SatAdd(x1, 1), y2, SatSub(x2, 1), y2, b[BRD_S], s, screen);
  Fill(x1, SatAdd(y1, 1), x1, SatSub(y2, 1), b[BRD_W], s, screen);
  screen.WriteCell(x1, y1, b[BRD_NW], s);
  screen.WriteCell(x2, y1, b[BRD_NE], s);
  screen.WriteCell(x1, y2, b[BRD_SW], s);
  screen.WriteCell(x2, y2, b[BRD_SE], s);
}

void ClearInside(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, CellStyle s,
                 TermScreen& screen) {
  Fill(SatAdd(x1, 1), SatAdd(y1, 1), SatSub(x2, 1), SatSub(y2, 1), U' ', s, screen);
}

// The title as it fits the top edge: cut to room - 3 columns plus "..." when
// too long. Where even that does not fit (a box six columns wide or less) the
// title is cut to the room itself, so that it never runs past the corner.
// Cuts fall between characters.
std::string FitTitle(std::string_view ttl, std::int64_t room) {
  if (TextWidth(ttl) <= room) return std::string(ttl);
  if (room > 3) return std::string(CutToWidth(ttl, room - 3)) + "...";
  return std::string(CutToWidth(ttl, room));
}

}  // namespace

BorderSet ValidateBorder(std::span<const char32_t> border) {
  BorderSet out(border.begin(), border.end());
  if (out.size() < BRD_SLOTS) out.resize(BRD_SLOTS, U' ');
  return out;
}

void Border(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
            std::span<const char32_t> border, CellStyle s, TermScreen& screen) {
  const Slots b = SlotsOf(border);
  Fill(SatAdd(x1, 1), y1, SatSub(x2, 1), y1, b[BRD_N], s, screen);
  SidesAndCorners(x1, y1, x2, y2, b, s, screen);
}

void BorderFilled(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                  std::span<const char32_t> border, CellStyle s, TermScreen& screen) {
  Border(x1, y1, x2, y2, border, s, screen);
  ClearInside(x1, y1, x2, y2, s, screen);
}

void TitledBorder(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                  std::string_view ttl, std::span<const char32_t> border, CellStyle s,
                  TermScreen& screen) {
  if (ttl.empty()) {
    Border(x1, y1, x2, y2, border, s, screen);
    return;
  }
  const Slots b = SlotsOf(border);
  const std::string title = FitTitle(ttl, SatSub(SatSub(x2, x1), 2));
  // The edge resumes after the title and only ever runs forwards, so that the
  // top row stays between the corners however narrow the box.
  const std::int64_t from = DrawText(SatAdd(x1, 1), y1, title, s, screen);
  if (from <= SatSub(x2, 1)) Fill(from, y1, SatSub(x2, 1), y1, b[BRD_N], s, screen);
  SidesAndCorners(x1, y1, x2, y2, b, s, screen);
}

void TitledBorderFilled(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                        std::string_view ttl, std::span<const char32_t> border, CellStyle s,
                        TermScreen& screen) {
  TitledBorder(x1, y1, x2, y2, ttl, border, s, screen);
  ClearInside(x1, y1, x2, y2, s, screen);
}

}  // namespace widgets::helpers
