/*
 * Tells a character cut off by the end of the input from complete or malformed bytes, and appends
 * code points to a string as UTF-8.
 */
#include "widgets/term/utf8_codec.h"

namespace widgets::unicode {

namespace {

// How many bytes from `pos` continue the sequence `lead` begins (at most
// lead.length - 1).
std::size_t Continued(std::string_view s, std::size_t pos, const detail::Lead& lead) {
  std::size_t k = 1;
  for (; k < lead.length && pos + k < s.size(); ++k) {
    const auto b = static_cast<unsigned char>(s[pos + k]);
    // Only the first continuation byte has a range set by the lead: E0 80 stops here, as E0 needs
    // at least A0.
    const unsigned char lo = k == 1 ? lead.lo : 0x80;
    const unsigned char hi = k == 1 ? lead.hi : 0xBF;
    if (b < lo || b > hi) break;
  }
  return k - 1;
}

}  // namespace

bool IsUtf8Prefix(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return false;
  const detail::Lead& lead = detail::LeadOf(static_cast<unsigned char>(s[pos]));
  const std::size_t have = s.size() - pos;
  // ASCII and stray bytes have length 0 and fail the first test, as complete sequences do; E2 82
  // passes with 3 > 2 and 1 == 1.
  return lead.length > have && Continued(s, pos, lead) == have - 1;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (!IsValidScalar(c)) c = kReplacementChar;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC, for example, becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace widgets::unicode
