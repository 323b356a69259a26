#pragma once

#include <cstdint>

namespace widgets {

// A terminal colour: -1 is the terminal's default, 0..255 the palette.
using Color = std::int32_t;
inline constexpr Color ColorDefault = -1;

// Attribute bits of a CellStyle.
using AttrMask = std::uint16_t;
inline constexpr AttrMask AttrNone = 0;
inline constexpr AttrMask AttrBold = 1 << 0;
inline constexpr AttrMask AttrDim = 1 << 1;
inline constexpr AttrMask AttrReverse = 1 << 2;
inline constexpr AttrMask AttrItalic = 1 << 3;

// The display style of one cell. A value: every setter gives a new style and
// leaves the rest as it was.
struct CellStyle {
  Color fg = ColorDefault;
  Color bg = ColorDefault;
  AttrMask attrs = AttrNone;

  constexpr CellStyle Bold(bool on) const { return With(AttrBold, on); }
  constexpr CellStyle Dim(bool on) const { return With(AttrDim, on); }
  constexpr CellStyle Reverse(bool on) const { return With(AttrReverse, on); }
  constexpr CellStyle Italic(bool on) const { return With(AttrItalic, on); }
  constexpr CellStyle Foreground(Color c) const { return {c, bg, attrs}; }
  constexpr CellStyle Background(Color c) const { return {fg, c, attrs}; }

  constexpr bool IsBold() const { return (attrs & AttrBold) != 0; }
  constexpr bool IsDim() const { return (attrs & AttrDim) != 0; }
  constexpr bool IsReverse() const { return (attrs & AttrReverse) != 0; }
  constexpr bool IsItalic() const { return (attrs & AttrItalic) != 0; }

  constexpr bool operator==(const CellStyle&) const = default;

 private:
  constexpr CellStyle With(AttrMask bit, bool on) const {
    return {fg, bg, static_cast<AttrMask>(on ? (attrs | bit) : (attrs & ~bit))};
  }
};

// The terminal's default colours with no attributes.
inline constexpr CellStyle StyleDefault{};

}  // namespace widgets
