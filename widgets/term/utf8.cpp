#include "widgets/term/utf8.h"

namespace widgets::unicode {

namespace {

struct Lead {
  std::size_t length;    // 0: no lead byte
  unsigned char lo, hi;  // the range of the first continuation byte
};

// The lead byte fixes the length and the range of the first continuation
// byte, which rules out overlong forms, surrogates and values past U+10FFFF.
constexpr Lead LeadOf(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  return {0, 0, 0};
}

// How many bytes from `pos` continue the sequence `lead` begins (at most
// lead.length - 1).
std::size_t Continued(std::string_view s, std::size_t pos, const Lead& lead) {
  std::size_t k = 1;
  for (; k < lead.length && pos + k < s.size(); ++k) {
    const auto b = static_cast<unsigned char>(s[pos + k]);
    const unsigned char lo = k == 1 ? lead.lo : 0x80;
    const unsigned char hi = k == 1 ? lead.hi : 0xBF;
    if (b < lo || b > hi) break;
  }
  return k - 1;
}

}  // namespace

Decoded DecodeUtf8(std::string_view s, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) return {b0, 1, true};
  const Lead lead = LeadOf(b0);
  if (lead.length == 0 || Continued(s, pos, lead) != lead.length - 1) {
    return {kReplacementChar, 1, false};
  }
  char32_t cp = b0 & (0x7F >> lead.length);
  for (std::size_t k = 1; k < lead.length; ++k) {
    cp = (cp << 6) | (static_cast<unsigned char>(s[pos + k]) & 0x3F);
  }
  return {cp, lead.length, true};
}

bool IsUtf8Prefix(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return false;
  const Lead lead = LeadOf(static_cast<unsigned char>(s[pos]));
  const std::size_t have = s.size() - pos;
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
