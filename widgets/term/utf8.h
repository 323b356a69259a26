#pragma once

#include "widgets/export.h"

#include <cstddef>
#include <string>
#include <string_view>

/// @file
/// The one UTF-8 decoder and encoder of the library.

namespace widgets::unicode {

/// U+FFFD, what invalid input decodes to.
inline constexpr char32_t kReplacementChar = U'\uFFFD';

/// One decoded character: its code point, the bytes it took, and whether
/// those bytes were a well-formed UTF-8 sequence.
struct WIDGETS_API Decoded {
  char32_t cp;         ///< The code point; U+FFFD for a bad byte.
  std::size_t length;  ///< The bytes it took (1 for a bad byte).
  bool valid;          ///< Whether the bytes were well-formed UTF-8.
};

/// Decodes the character that starts at byte `pos` of `s` (`pos` < size).
/// Only well-formed sequences are characters: a byte that does not begin one
/// (a stray continuation, an overlong form, a surrogate, a value past
/// U+10FFFF, a sequence cut by the end) gives {U+FFFD, 1, false}, so decoding
/// goes on at the next byte. Never reads past the end of `s`.
WIDGETS_API Decoded DecodeUtf8(std::string_view s, std::size_t pos);

/// Whether the bytes from `pos` to the end of `s` are the start of a
/// well-formed sequence that more bytes could complete (for readers that get
/// their input in pieces).
WIDGETS_API bool IsUtf8Prefix(std::string_view s, std::size_t pos);

/// Whether `c` is a Unicode scalar value: at most U+10FFFF and no surrogate.
constexpr bool IsValidScalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

/// Appends the UTF-8 form of `c`; a value that is no scalar value is written
/// as U+FFFD.
WIDGETS_API void AppendUtf8(std::string& out, char32_t c);

}  // namespace widgets::unicode
