#pragma once

#include <cstdint>

#include "widgets/export.h"

/// @file
/// CellStyle: colours and attributes of a cell.

namespace widgets {

/// A terminal colour: -1 is the terminal's default, 0..255 the palette
/// (0..15 the named ANSI colours), or a 24-bit value made by ColorRGB. A
/// terminal shows what it can: direct colour, else the nearest of its 256,
/// 16 or 8 colours.
using Color = std::int32_t;
inline constexpr Color ColorDefault = -1;  ///< The terminal's default colour.

inline constexpr Color ColorBlack = 0;           ///< ANSI black.
inline constexpr Color ColorRed = 1;             ///< ANSI red.
inline constexpr Color ColorGreen = 2;           ///< ANSI green.
inline constexpr Color ColorYellow = 3;          ///< ANSI yellow.
inline constexpr Color ColorBlue = 4;            ///< ANSI blue.
inline constexpr Color ColorMagenta = 5;         ///< ANSI magenta.
inline constexpr Color ColorCyan = 6;            ///< ANSI cyan.
inline constexpr Color ColorWhite = 7;           ///< ANSI white (light grey).
inline constexpr Color ColorBrightBlack = 8;     ///< ANSI bright black (dark grey).
inline constexpr Color ColorBrightRed = 9;       ///< ANSI bright red.
inline constexpr Color ColorBrightGreen = 10;    ///< ANSI bright green.
inline constexpr Color ColorBrightYellow = 11;   ///< ANSI bright yellow.
inline constexpr Color ColorBrightBlue = 12;     ///< ANSI bright blue.
inline constexpr Color ColorBrightMagenta = 13;  ///< ANSI bright magenta.
inline constexpr Color ColorBrightCyan = 14;     ///< ANSI bright cyan.
inline constexpr Color ColorBrightWhite = 15;    ///< ANSI bright white.

/// The bit that marks a Color as a 24-bit value (above its 0xRRGGBB).
inline constexpr Color ColorRGBFlag = 1 << 24;

/// The colour of red, green and blue 0..255 each.
constexpr Color ColorRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return ColorRGBFlag | (Color{r} << 16) | (Color{g} << 8) | Color{b};
}
/// Whether `c` was made by ColorRGB.
constexpr bool IsRGB(Color c) { return c >= 0 && (c & ColorRGBFlag) != 0; }
/// The 0xRRGGBB value of an RGB colour.
constexpr std::int32_t RGBValue(Color c) { return c & 0xFFFFFF; }

/// Attribute bits of a CellStyle.
using AttrMask = std::uint16_t;
inline constexpr AttrMask AttrNone = 0;                ///< No attribute.
inline constexpr AttrMask AttrBold = 1 << 0;           ///< Bold.
inline constexpr AttrMask AttrDim = 1 << 1;            ///< Dim (half bright).
inline constexpr AttrMask AttrReverse = 1 << 2;        ///< Reverse video.
inline constexpr AttrMask AttrItalic = 1 << 3;         ///< Italic.
inline constexpr AttrMask AttrUnderline = 1 << 4;      ///< Underlined.
inline constexpr AttrMask AttrStrikethrough = 1 << 5;  ///< Struck through.

/// The display style of one cell. A value: every setter gives a new style and
/// leaves the rest as it was.
struct WIDGETS_API CellStyle {
  Color fg = ColorDefault;    ///< Foreground colour.
  Color bg = ColorDefault;    ///< Background colour.
  AttrMask attrs = AttrNone;  ///< Attribute bits (AttrBold, ...).

  /// This style with bold on or off.
  constexpr CellStyle Bold(bool on) const { return With(AttrBold, on); }
  /// This style with dim on or off.
  constexpr CellStyle Dim(bool on) const { return With(AttrDim, on); }
  /// This style with reverse video on or off.
  constexpr CellStyle Reverse(bool on) const { return With(AttrReverse, on); }
  /// This style with italic on or off.
  constexpr CellStyle Italic(bool on) const { return With(AttrItalic, on); }
  /// This style with underline on or off.
  constexpr CellStyle Underline(bool on) const { return With(AttrUnderline, on); }
  /// This style with strikethrough on or off.
  constexpr CellStyle Strikethrough(bool on) const { return With(AttrStrikethrough, on); }
  /// This style with foreground colour `c`.
  constexpr CellStyle Foreground(Color c) const { return {c, bg, attrs}; }
  /// This style with background colour `c`.
  constexpr CellStyle Background(Color c) const { return {fg, c, attrs}; }

  /// Whether bold is on.
  constexpr bool IsBold() const { return (attrs & AttrBold) != 0; }
  /// Whether dim is on.
  constexpr bool IsDim() const { return (attrs & AttrDim) != 0; }
  /// Whether reverse video is on.
  constexpr bool IsReverse() const { return (attrs & AttrReverse) != 0; }
  /// Whether italic is on.
  constexpr bool IsItalic() const { return (attrs & AttrItalic) != 0; }
  /// Whether underline is on.
  constexpr bool IsUnderline() const { return (attrs & AttrUnderline) != 0; }
  /// Whether strikethrough is on.
  constexpr bool IsStrikethrough() const { return (attrs & AttrStrikethrough) != 0; }

  /// Equal when colours and attributes are.
  constexpr bool operator==(const CellStyle&) const = default;

 private:
  constexpr CellStyle With(AttrMask bit, bool on) const {
    return {fg, bg, static_cast<AttrMask>(on ? (attrs | bit) : (attrs & ~bit))};
  }
};

/// The terminal's default colours with no attributes.
inline constexpr CellStyle StyleDefault{};

}  // namespace widgets
