#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/export.h"

/// @file
/// Fitting, padding and wrapping text.

namespace widgets::helpers {

/// Fits `txt` to exactly `width` columns: spaces are added alternately in
/// front and behind (the front first), or columns removed from both ends (the
/// back first when one is left over). Whole characters only: a wide character
/// that a cut would halve is left out and its other half shown as a space.
/// For ASCII a column is a byte. A width of 0 or less gives the empty text.
WIDGETS_API std::string Center(std::string_view txt, std::int64_t width);

/// `txt` followed by spaces up to `width` columns; never cut.
WIDGETS_API std::string PadR(std::string_view txt, std::int64_t width);

/// The longest start of `txt` that takes at most `width` columns and ends
/// between two characters (a wide character that does not fit is left out).
WIDGETS_API std::string_view CutToWidth(std::string_view txt, std::int64_t width);

/// Greedy word wrap at white space into lines of at most `w` columns; a word
/// is never split, not even between characters, so a word of `w` columns or
/// more overflows its line. An invalid byte is written as U+FFFD.
WIDGETS_API std::string WrapText(std::string_view txt, std::int64_t w);

/// WrapText, split at every line feed.
WIDGETS_API std::vector<std::string> WrapStringToSlice(std::string_view s, std::int64_t width);

/// WrapStringToSlice's lines handed to `line` one by one, valid for that
/// call: a line that needs no wrapping is passed as it is, without a copy.
WIDGETS_API void ForEachWrappedLine(std::string_view s, std::int64_t width,
                                    const std::function<void(std::string_view)>& line);

}  // namespace widgets::helpers
