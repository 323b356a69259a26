#include "widgets/term/unicode.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "widgets/term/detail/plain_wide.h"

namespace widgets::unicode {

namespace {

bool IsAsciiByte(char b) { return static_cast<unsigned char>(b) < 0x80; }

// Text is scanned eight bytes at a time: drawing measures every line of
// every frame.
constexpr std::size_t kWord = 8;
constexpr std::uint64_t kEach = 0x0101010101010101;
constexpr std::uint64_t kHigh = 0x8080808080808080;

std::uint64_t WordAt(std::string_view s, std::size_t i) {
  std::uint64_t w;
  std::memcpy(&w, s.data() + i, kWord);
  return w;
}

// Whether every byte of w is printable ASCII, 0x20 .. 0x7E: none is below
// 0x20, and none is 0x7F or above (adding 1 sets its high bit).
bool AllPrintable(std::uint64_t w) {
  const std::uint64_t below = (w - kEach * 0x20) & ~w;
  const std::uint64_t above = (w + kEach) | w;
  return ((below | above) & kHigh) == 0;
}

bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

constexpr char32_t kZeroWidthJoiner = U'\u200D';

}  // namespace

// Two ASCII characters never join (CR LF stays two, see NextClusterEnd), and
// an ASCII character is never a mark that joins what stands before it: Next
// takes those itself.
Cluster ClusterReader::nextBeyondAscii() {
  if (pos_ >= s_.size()) return {s_.size(), 0, 0};
  // A plain wide character followed by another one, by ASCII or by the end
  // is a cluster of two columns by itself: CJK text takes this way, and the
  // next one it looked at is kept.
  const Decoded d = peeked_ ? peek_.decoded : DecodeUtf8(s_, pos_);
  if (d.valid && detail::IsPlainWide(d.cp)) {
    const std::size_t after = pos_ + d.length;
    const bool last = after == s_.size() || IsAsciiAt(after);
    const Decoded next = last ? Decoded{} : DecodeUtf8(s_, after);
    if (last || detail::IsPlainWide(next.cp)) {
      peeked_ = !last;
      if (!last) peek_ = Char{next, UTF8PROC_BOUNDCLASS_OTHER, 2};
      pos_ = after;
      return {after, d.cp, 2};
    }
  }
  // Decodes the character at `at` and looks its classes up.
  const auto read = [this](std::size_t at, Char& c) {
    c.decoded = DecodeUtf8(s_, at);
    if (!c.decoded.valid) return false;
    const utf8proc_property_t* props =
        utf8proc_get_property(static_cast<utf8proc_int32_t>(c.decoded.cp));
    c.boundClass = props->boundclass;
    c.width = props->charwidth >= 2 ? 2 : 1;
    return true;
  };
  Char first = peek_;
  if (!peeked_) {
    if (!read(pos_, first)) return {++pos_, kReplacementChar, 1};
  }
  peeked_ = false;
  int width = first.width;
  utf8proc_int32_t state = 0;
  Char prev = first;
  std::size_t end = pos_ + first.decoded.length;
  while (end < s_.size()) {
    Char next;
    if (!read(end, next)) break;
    // Two characters of no special class never join: most text between two
    // clusters (CJK among them) takes this short way. A wide character is
    // never folded into the cell before it (tmux and xterm give a skin-tone
    // modifier columns of its own), except after a joiner or as a flag's
    // second half.
    const bool flag = IsRegionalIndicator(first.decoded.cp) && IsRegionalIndicator(next.decoded.cp);
    const bool breaks =
        (prev.boundClass == UTF8PROC_BOUNDCLASS_OTHER &&
         next.boundClass == UTF8PROC_BOUNDCLASS_OTHER) ||
        (next.width == 2 && !flag && prev.decoded.cp != kZeroWidthJoiner) ||
        utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(prev.decoded.cp),
                                         static_cast<utf8proc_int32_t>(next.decoded.cp), &state);
    if (breaks) {
      // The next cluster starts with it: decoded once, not twice.
      peek_ = next;
      peeked_ = true;
      break;
    }
    if (flag) width = 2;
    prev = next;
    end += next.decoded.length;
  }
  pos_ = end;
  return {end, first.decoded.cp, width};
}

std::string_view ClusterReader::TakeAsciiRun(std::size_t max) {
  const auto printable = [](char c) { return c >= 0x20 && c < 0x7F; };
  const std::size_t limit = std::min(max, s_.size() - pos_);
  std::size_t n = 0;
  while (n + kWord <= limit && AllPrintable(WordAt(s_, pos_ + n))) n += kWord;
  while (n < limit && printable(s_[pos_ + n])) ++n;
  // The last byte may begin a cluster with a mark that follows it.
  if (n > 0 && pos_ + n < s_.size() && !IsAsciiAt(pos_ + n)) --n;
  const std::string_view run = s_.substr(pos_, n);
  if (n > 0) {
    pos_ += n;
    peeked_ = false;
  }
  return run;
}

Cluster NextCluster(std::string_view s, std::size_t pos) { return ClusterReader(s, pos).Next(); }

std::size_t NextClusterEnd(std::string_view s, std::size_t pos) { return NextCluster(s, pos).end; }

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

int CharWidth(char32_t c) {
  if (c < 0x80) return 1;
  if (!IsValidScalar(c)) return 1;
  return utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->charwidth >= 2 ? 2 : 1;
}

int ClusterWidth(std::string_view cluster) { return NextCluster(cluster, 0).width; }

std::int64_t TextWidth(std::string_view s) {
  if (IsAscii(s)) return static_cast<std::int64_t>(s.size());
  std::int64_t width = 0;
  for (ClusterReader reader(s); !reader.AtEnd();) width += reader.Next().width;
  return width;
}

bool IsAscii(std::string_view s) {
  std::size_t i = 0;
  for (; i + kWord <= s.size(); i += kWord) {
    if (WordAt(s, i) & kHigh) return false;
  }
  return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(), IsAsciiByte);
}

}  // namespace widgets::unicode
