#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/export.h"

/// @file
/// Fitting, padding and wrapping text.

namespace widgets::helpers {

/// Fits `txt` to exactly `width` bytes: spaces are added alternately in front
/// and behind (the front first), or bytes removed from both ends (the back
/// first when one is left over). A negative width gives the empty text.
WIDGETS_API std::string Center(std::string_view txt, std::int64_t width);

/// `txt` followed by spaces up to `width` bytes; never cut.
WIDGETS_API std::string PadR(std::string_view txt, std::int64_t width);

/// Greedy word wrap at white space into lines of at most `w` characters; a
/// word is never split, so a word of `w` characters or more overflows its line.
WIDGETS_API std::string WrapText(std::string_view txt, std::int64_t w);

/// WrapText, split at every line feed.
WIDGETS_API std::vector<std::string> WrapStringToSlice(std::string_view s, std::int64_t width);

}  // namespace widgets::helpers
