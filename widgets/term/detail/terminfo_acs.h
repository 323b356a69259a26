#pragma once

/// @file
/// Box drawing through a terminal's alternate character set.

namespace widgets::detail {

/// The VT100 line-drawing letter that stands for box-drawing character `ch`
/// (U+2500 .. U+257F: light, heavy, double, dashed and rounded alike): 'q'
/// a horizontal line, 'x' a vertical one, 'l' 'k' 'm' 'j' the corners, 't'
/// 'u' 'w' 'v' the tees, 'n' a cross. 0 for any other character.
char AcsLetter(char32_t ch);

}  // namespace widgets::detail
