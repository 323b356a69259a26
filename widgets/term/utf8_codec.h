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

/// The decoder's tables; not for users.
namespace detail {

/// What a lead byte says of its sequence.
struct Lead {
  std::size_t length;  ///< The sequence's bytes; 0 for no lead byte.
  unsigned char lo;    ///< The lowest first continuation byte.
  unsigned char hi;    ///< The highest first continuation byte.
};

/// The lead byte fixes the length and the range of the first continuation
/// byte, which rules out overlong forms, surrogates and values past U+10FFFF.
constexpr Lead LeadOfByte(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  return {0, 0, 0};
}

/// LeadOfByte for every byte, so that decoding looks a lead up at once.
struct LeadTable {
  Lead leads[256];  ///< By byte value.
  constexpr LeadTable() : leads() {
    for (int b = 0; b < 256; ++b) leads[b] = LeadOfByte(static_cast<unsigned char>(b));
  }
};
/// The table, built at compile time.
inline constexpr LeadTable kLeads;

/// LeadOfByte(b), from the table.
constexpr const Lead& LeadOf(unsigned char b) { return kLeads.leads[b]; }

}  // namespace detail

/// Decodes the character that starts at byte `pos` of `s` (`pos` < size).
/// Only well-formed sequences are characters: a byte that does not begin one
/// (a stray continuation, an overlong form, a surrogate, a value past
/// U+10FFFF, a sequence cut by the end) gives {U+FFFD, 1, false}, so decoding
/// goes on at the next byte. Never reads past the end of `s`. Inline: text
/// drawing decodes every character of every frame.
[[gnu::always_inline]] inline Decoded DecodeUtf8(std::string_view s, std::size_t pos) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + pos;
  if (p[0] < 0x80) return {p[0], 1, true};
  const Decoded bad{kReplacementChar, 1, false};
  const detail::Lead& lead = detail::LeadOf(p[0]);
  if (lead.length == 0 || s.size() - pos < lead.length) return bad;
  if (p[1] < lead.lo || p[1] > lead.hi) return bad;
  auto cp = static_cast<char32_t>(p[0] & (0x7F >> lead.length));
  cp = (cp << 6) | (p[1] & 0x3Fu);
  for (std::size_t k = 2; k < lead.length; ++k) {
    if ((p[k] & 0xC0) != 0x80) return bad;
    cp = (cp << 6) | (p[k] & 0x3Fu);
  }
  return {cp, lead.length, true};
}

/// Whether the bytes from `pos` to the end of `s` are the start of a
/// well-formed sequence that more bytes could complete (for readers that get
/// their input in pieces).
WIDGETS_API bool IsUtf8Prefix(std::string_view s, std::size_t pos);

/// Whether `c` is a Unicode scalar value: at most U+10FFFF and no surrogate.
constexpr bool IsValidScalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

/// The bytes of the UTF-8 form of `c` (a scalar value).
constexpr std::size_t Utf8Length(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

/// Appends the UTF-8 form of `c`; a value that is no scalar value is written
/// as U+FFFD.
WIDGETS_API void AppendUtf8(std::string& out, char32_t c);

}  // namespace widgets::unicode
