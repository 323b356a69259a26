#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "widgets/export.h"
#include "widgets/term/utf8_codec.h"

/// @file
/// UTF-8 helpers in the helpers' own terms, on the one decoder of
/// widgets/term/utf8_codec.h.

namespace widgets::helpers {

using unicode::AppendUtf8;
using unicode::kReplacementChar;

/// Decodes the character at byte `pos` and advances `pos` past it. A byte that
/// does not begin a valid sequence gives U+FFFD and advances by one byte.
inline char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  const unicode::Decoded d = unicode::DecodeUtf8(text, pos);
  pos += d.length;
  return d.cp;
}

/// The number of characters `text` decodes to.
WIDGETS_API std::size_t CountChars(std::string_view text);

/// The Unicode White_Space property, without U+00A0 (the no-break space joins
/// words).
WIDGETS_API bool IsWrapSpace(char32_t ch);

}  // namespace widgets::helpers
