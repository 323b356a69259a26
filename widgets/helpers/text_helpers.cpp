#include "widgets/helpers/text_helpers.h"

#include <algorithm>
#include <cstddef>

#include "widgets/helpers/utf8_text.h"
#include "widgets/term/unicode.h"

namespace widgets::helpers {

namespace {

// The clusters of `txt` from byte `pos` that fit in `width` columns: the byte
// where they end and the columns they take.
struct Span {
  std::size_t end;
  std::int64_t columns;
};

Span ClustersWithin(std::string_view txt, std::size_t pos, std::int64_t width) {
  std::int64_t columns = 0;
  for (unicode::ClusterReader reader(txt, pos); !reader.AtEnd();) {
    const unicode::Cluster c = reader.Next();
    if (columns + c.width > width) break;
    columns += c.width;
    pos = c.end;
  }
  return {pos, columns};
}

// Center's cut of a text wider than `width`: the front loses floor(excess /
// 2) columns, the back the rest. A wide character that straddles either cut
// is left out and its visible half shown as a space.
std::string CutCentred(std::string_view txt, std::int64_t textWidth, std::int64_t width) {
  const std::int64_t front = (textWidth - width) / 2;
  unicode::ClusterReader reader(txt);
  std::int64_t skipped = 0;
  while (skipped < front) skipped += reader.Next().width;
  const std::size_t pos = reader.Position();
  std::string out(static_cast<std::size_t>(skipped - front), ' ');
  const std::int64_t room = width - static_cast<std::int64_t>(out.size());
  const Span kept = ClustersWithin(txt, pos, room);
  out.append(txt.substr(pos, kept.end - pos));
  out.append(static_cast<std::size_t>(room - kept.columns), ' ');
  return out;
}

}  // namespace

std::string Center(std::string_view txt, std::int64_t width) {
  if (width <= 0) return {};
  const std::int64_t textWidth = unicode::TextWidth(txt);
  if (textWidth > width) {
    if (unicode::IsAscii(txt)) {
      // The front loses floor(excess / 2) bytes, the back the rest.
      return std::string(txt.substr(static_cast<std::size_t>((textWidth - width) / 2),
                                    static_cast<std::size_t>(width)));
    }
    return CutCentred(txt, textWidth, width);
  }
  // Padding: the front gets ceil(missing / 2) spaces, the back the rest.
  const auto missing = static_cast<std::size_t>(width - textWidth);
  const std::size_t front = (missing + 1) / 2;
  std::string out(front, ' ');
  out += txt;
  out.append(missing - front, ' ');
  return out;
}

std::string PadR(std::string_view txt, std::int64_t width) {
  std::string out(txt);
  if (width <= 0) return out;
  const std::int64_t textWidth = unicode::TextWidth(txt);
  if (textWidth < width) out.append(static_cast<std::size_t>(width - textWidth), ' ');
  return out;
}

std::string_view CutToWidth(std::string_view txt, std::int64_t width) {
  if (width <= 0) return {};
  if (unicode::IsAscii(txt)) return txt.substr(0, static_cast<std::size_t>(width));
  return txt.substr(0, ClustersWithin(txt, 0, width).end);
}

namespace {

// The greedy wrap: words are held back until they are known to fit, and so
// is the white space in front of them.
class Wrapper {
 public:
  Wrapper(std::size_t reserve, std::int64_t w) : w_(w) { buf_.reserve(reserve); }

  void LineFeed() {
    if (wordLen_ == 0) {
      if (current_ + spaceLen_ <= w_) buf_ += space_;
      ClearSpace();
    } else {
      Flush();
    }
    buf_ += '\n';
    current_ = 0;
  }

  void Space(std::string_view bytes, std::int64_t width) {
    if (space_.empty() || !word_.empty()) Flush();
    space_ += bytes;
    spaceLen_ += width;
  }

  void WordChar(std::string_view bytes, std::int64_t width) {
    word_ += bytes;
    wordLen_ += width;
    if (current_ + spaceLen_ + wordLen_ > w_ && wordLen_ < w_) {
      buf_ += '\n';
      current_ = 0;
      ClearSpace();
    }
  }

  std::string Finish() {
    if (!word_.empty()) {
      buf_ += space_;
      buf_ += word_;
    } else if (current_ + spaceLen_ <= w_) {
      buf_ += space_;
    }
    return std::move(buf_);
  }

 private:
  void Flush() {
    current_ += spaceLen_ + wordLen_;
    buf_ += space_;
    buf_ += word_;
    ClearSpace();
    word_.clear();
    wordLen_ = 0;
  }
  void ClearSpace() {
    space_.clear();
    spaceLen_ = 0;
  }

  std::int64_t w_;
  std::string buf_;
  std::string word_;
  std::string space_;
  std::int64_t current_ = 0;
  std::int64_t spaceLen_ = 0;
  std::int64_t wordLen_ = 0;
};

// Printable ASCII that fits is its own wrapping (one column a byte, no line
// feed, nothing to break): the common case of a log line, taken at once.
bool FitsAsIs(std::string_view txt, std::int64_t w) {
  return static_cast<std::int64_t>(txt.size()) <= w &&
         std::all_of(txt.begin(), txt.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

// A cluster is white space or a line feed only when it is that one character
// alone; anything else, also white space carrying a mark, belongs to a word.
std::string WrapText(std::string_view txt, std::int64_t w) {
  if (FitsAsIs(txt, w)) return std::string(txt);
  Wrapper wrap(txt.size(), w);
  for (unicode::ClusterReader reader(txt); !reader.AtEnd();) {
    const std::size_t pos = reader.Position();
    const unicode::Cluster c = reader.Next();
    const std::string_view cluster = txt.substr(pos, c.end - pos);
    const unicode::Decoded first = unicode::DecodeUtf8(txt, pos);
    const bool single = first.length == cluster.size();
    if (single && first.cp == U'\n') {
      wrap.LineFeed();
    } else if (single && IsWrapSpace(first.cp)) {
      wrap.Space(cluster, c.width);
    } else if (!first.valid) {
      // An invalid byte stands for U+FFFD, so it is written as that character.
      wrap.WordChar("\uFFFD", 1);
    } else {
      wrap.WordChar(cluster, c.width);
    }
  }
  return wrap.Finish();
}

std::vector<std::string> WrapStringToSlice(std::string_view s, std::int64_t width) {
  std::vector<std::string> lines;
  ForEachWrappedLine(s, width, [&lines](std::string_view l) { lines.emplace_back(l); });
  return lines;
}

void ForEachWrappedLine(std::string_view s, std::int64_t width,
                        const std::function<void(std::string_view)>& line) {
  if (FitsAsIs(s, width)) {
    line(s);
    return;
  }
  const std::string wrapped = WrapText(s, width);
  const std::string_view view(wrapped);
  std::size_t start = 0;
  for (std::size_t nl; (nl = view.find('\n', start)) != std::string_view::npos; start = nl + 1) {
    line(view.substr(start, nl - start));
  }
  line(view.substr(start));
}

}  // namespace widgets::helpers
