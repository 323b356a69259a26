#include "widgets/term/unicode.h"

#include <utf8proc.h>

#include <algorithm>

namespace widgets::unicode {

namespace {

bool IsAsciiByte(char b) { return static_cast<unsigned char>(b) < 0x80; }

bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// U+FE0F, the selector that asks for an emoji's picture.
constexpr std::string_view kEmojiPresentation = "\xEF\xB8\x8F";

}  // namespace

std::size_t NextClusterEnd(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return s.size();
  // Two ASCII characters never join (CR LF stays two, see above), and an
  // ASCII character is never a mark that joins what stands before it.
  if (IsAsciiByte(s[pos]) && (pos + 1 == s.size() || IsAsciiByte(s[pos + 1]))) return pos + 1;
  const Decoded first = DecodeUtf8(s, pos);
  if (!first.valid) return pos + 1;
  utf8proc_int32_t state = 0;
  auto prev = static_cast<utf8proc_int32_t>(first.cp);
  std::size_t end = pos + first.length;
  while (end < s.size()) {
    const Decoded next = DecodeUtf8(s, end);
    if (!next.valid) break;
    const auto cp = static_cast<utf8proc_int32_t>(next.cp);
    if (utf8proc_grapheme_break_stateful(prev, cp, &state)) break;
    prev = cp;
    end += next.length;
  }
  return end;
}

std::size_t PrevClusterStart(std::string_view s, std::size_t pos) {
  pos = std::min(pos, s.size());
  if (pos <= 1) return 0;
  // Between two ASCII characters there is always a boundary (none of them
  // joins or is prepended), so the walk forward can start after the nearest
  // such pair.
  std::size_t from = pos - 1;
  while (from > 0 && !(IsAsciiByte(s[from - 1]) && IsAsciiByte(s[from]))) --from;
  for (std::size_t end = NextClusterEnd(s, from); end < pos; end = NextClusterEnd(s, from)) {
    from = end;
  }
  return from;
}

bool IsPrintable(char32_t c) {
  if (!IsValidScalar(c)) return false;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      return false;
    default:
      return true;
  }
}

int ClusterWidth(std::string_view cluster) {
  if (cluster.empty()) return 0;
  if (IsAsciiByte(cluster[0])) return 1;
  const Decoded first = DecodeUtf8(cluster, 0);
  if (!first.valid) return 1;
  if (utf8proc_charwidth(static_cast<utf8proc_int32_t>(first.cp)) >= 2) return 2;
  const std::string_view rest = cluster.substr(first.length);
  if (rest.find(kEmojiPresentation) != std::string_view::npos) return 2;
  if (IsRegionalIndicator(first.cp) && !rest.empty() &&
      IsRegionalIndicator(DecodeUtf8(rest, 0).cp)) {
    return 2;
  }
  return 1;
}

std::int64_t TextWidth(std::string_view s) {
  if (IsAscii(s)) return static_cast<std::int64_t>(s.size());
  std::int64_t width = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    const std::size_t end = NextClusterEnd(s, pos);
    width += ClusterWidth(s.substr(pos, end - pos));
    pos = end;
  }
  return width;
}

bool IsAscii(std::string_view s) { return std::all_of(s.begin(), s.end(), IsAsciiByte); }

}  // namespace widgets::unicode
