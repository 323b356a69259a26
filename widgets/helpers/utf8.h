#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// @file
/// UTF-8 decoding and encoding.

namespace widgets::helpers {

/// U+FFFD, what invalid input decodes to.
inline constexpr char32_t kReplacementChar = U'\uFFFD';

/// Decodes the character at byte `pos` and advances `pos` past it. A byte that
/// does not begin a valid sequence gives U+FFFD and advances by one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

/// Appends the UTF-8 form of `ch`; a value that is no valid character
/// (a surrogate, or above U+10FFFF) is written as U+FFFD.
void AppendUtf8(std::string& out, char32_t ch);

/// The number of characters `text` decodes to.
std::size_t CountChars(std::string_view text);

/// The Unicode White_Space property, without U+00A0 (the no-break space joins
/// words).
bool IsWrapSpace(char32_t ch);

}  // namespace widgets::helpers
