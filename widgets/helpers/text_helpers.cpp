#include "widgets/helpers/text_helpers.h"

#include <cstddef>

#include "widgets/helpers/utf8.h"

namespace widgets::helpers {

std::string Center(std::string_view txt, std::int64_t width) {
  if (width <= 0) return {};
  const auto target = static_cast<std::size_t>(width);
  if (txt.size() >= target) {
    // Cutting: the front loses floor(excess / 2) bytes, the back the rest.
    const std::size_t front = (txt.size() - target) / 2;
    return std::string(txt.substr(front, target));
  }
  // Padding: the front gets ceil(missing / 2) spaces, the back the rest.
  const std::size_t missing = target - txt.size();
  const std::size_t front = (missing + 1) / 2;
  std::string out(front, ' ');
  out += txt;
  out.append(missing - front, ' ');
  return out;
}

std::string PadR(std::string_view txt, std::int64_t width) {
  std::string out(txt);
  if (width > 0 && out.size() < static_cast<std::size_t>(width)) {
    out.append(static_cast<std::size_t>(width) - out.size(), ' ');
  }
  return out;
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

  void Space(std::string_view bytes) {
    if (space_.empty() || !word_.empty()) Flush();
    space_ += bytes;
    ++spaceLen_;
  }

  void WordChar(std::string_view bytes) {
    word_ += bytes;
    ++wordLen_;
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

}  // namespace

std::string WrapText(std::string_view txt, std::int64_t w) {
  Wrapper wrap(txt.size(), w);
  for (std::size_t pos = 0; pos < txt.size();) {
    const std::size_t start = pos;
    const char32_t c = DecodeUtf8(txt, pos);
    // An invalid byte stands for U+FFFD, so it is written as that character.
    std::string replacement;
    std::string_view bytes = txt.substr(start, pos - start);
    if (c == kReplacementChar && bytes != "\xEF\xBF\xBD") {
      AppendUtf8(replacement, c);
      bytes = replacement;
    }
    if (c == U'\n') {
      wrap.LineFeed();
    } else if (IsWrapSpace(c)) {
      wrap.Space(bytes);
    } else {
      wrap.WordChar(bytes);
    }
  }
  return wrap.Finish();
}

std::vector<std::string> WrapStringToSlice(std::string_view s, std::int64_t width) {
  const std::string wrapped = WrapText(s, width);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = wrapped.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.emplace_back(wrapped, start, nl - start);
  }
  lines.emplace_back(wrapped, start);
  return lines;
}

}  // namespace widgets::helpers
