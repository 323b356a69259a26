// Arbitrary bytes, widths and box shapes into the text helpers and the
// borders, checking the properties the widgets rely on.
//
// Input: 12 parameter bytes, then the text (any bytes).
//   0  WrapText width: 0xF8..0xFF pick an extreme value, else byte - 8
//   1  Center width (byte - 8)         2  PadR width (byte - 8)
//   3  DrawText column (signed * 2)    4  DrawText row
//   5  box x1      6  box x2 - x1 (signed)
//   7  box y1      8  box y2 - y1 (signed, kept within ±39)
//   9  border set: 0 square, 1 rounded, else a list of (byte % 20) letters
//  10  title: the first (byte) bytes of the text
//  11  style bits

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "widgets/helpers/borders.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/text_helpers.h"
#include "widgets/helpers/utf8.h"
#include "widgets/term/memory_screen.h"

namespace {

using widgets::Cell;
using widgets::CellStyle;
using widgets::MemoryScreen;
namespace h = widgets::helpers;

using Chars = std::vector<char32_t>;

std::int64_t CountOf(const Chars& s, char32_t c) {
  return static_cast<std::int64_t>(std::count(s.begin(), s.end(), c));
}

Chars WithoutWhiteSpace(const Chars& s) {
  Chars out;
  for (char32_t c : s) {
    if (!fuzz::IsWhiteSpace(c)) out.push_back(c);
  }
  return out;
}

std::vector<Chars> SplitLines(const Chars& s) {
  std::vector<Chars> lines(1);
  for (char32_t c : s) {
    if (c == U'\n') {
      lines.emplace_back();
    } else {
      lines.back().push_back(c);
    }
  }
  return lines;
}

// ---------------------------------------------------------------- WrapText

// The input seen as line feeds, runs of other white space, and words.
enum class Kind { LineFeed, Run, Word };
struct Token {
  Kind kind;
  Chars chars;
};

std::vector<Token> Tokenize(const Chars& text) {
  std::vector<Token> tokens;
  for (char32_t c : text) {
    const Kind k = c == U'\n' ? Kind::LineFeed : fuzz::IsWhiteSpace(c) ? Kind::Run : Kind::Word;
    if (k == Kind::LineFeed || tokens.empty() || tokens.back().kind != k) tokens.push_back({k, {}});
    tokens.back().chars.push_back(c);
  }
  return tokens;
}

// Walks the output against the input's tokens. What the greedy wrap decides,
// stated per token rather than per character:
// - every line feed of the input is in the output;
// - a word is never split and never changed;
// - a word breaks (a line feed is put in front of it and the run of white
//   space before it is dropped) exactly when, with p the characters already
//   on the line plus that run, some prefix of the word shorter than w would
//   pass w: p + min(len, w - 1) > w. So with w <= 1 nothing ever breaks, and
//   a word at the start of a line never does;
// - any other run before a word is kept whole;
// - a run before a line feed or at the end is kept whole if the line still
//   fits (p + len <= w), and dropped whole otherwise.
void CheckWrapRule(const Chars& in, const Chars& out, std::int64_t w) {
  const std::vector<Token> tokens = Tokenize(in);
  std::size_t j = 0;         // position in out
  std::int64_t current = 0;  // characters on the output line so far
  const auto expect = [&](const Chars& chars, const char* what) {
    FUZZ_CHECK(out.size() - j >= chars.size() &&
                   std::equal(chars.begin(), chars.end(), out.begin() + static_cast<long>(j)),
               what);
    j += chars.size();
    current += static_cast<std::int64_t>(chars.size());
  };
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    if (t.kind == Kind::LineFeed) {
      FUZZ_CHECK(j < out.size() && out[j] == U'\n',
                 "an input line feed is missing from the output");
      ++j;
      current = 0;
    } else if (t.kind == Kind::Word) {  // at the start of the text or of a line
      expect(t.chars, "a word at the start of a line was not copied unchanged");
    } else if (k + 1 < tokens.size() && tokens[k + 1].kind == Kind::Word) {
      const Token& word = tokens[++k];
      const auto runLen = static_cast<std::int64_t>(t.chars.size());
      const auto wordLen = static_cast<std::int64_t>(word.chars.size());
      const bool breaks = w >= 2 && current + runLen + std::min(wordLen, w - 1) > w;
      if (breaks) {
        FUZZ_CHECK(j < out.size() && out[j] == U'\n',
                   "a word that overflows the line did not move to a new line");
        ++j;
        current = 0;
      } else {
        expect(t.chars, "the white space between two words on one line was not kept");
      }
      expect(word.chars, "a word was split or changed");
    } else {
      const bool fits = current + static_cast<std::int64_t>(t.chars.size()) <= w;
      if (fits) expect(t.chars, "white space that fits before a line end was dropped");
    }
  }
  FUZZ_CHECK(j == out.size(), "the output holds characters the greedy wrap does not produce");
}

void CheckWrap(std::string_view text, std::int64_t w) {
  const std::string wrapped = h::WrapText(text, w);
  const Chars in = fuzz::Decode(text);
  const Chars out = fuzz::Decode(wrapped);

  // An ill-formed byte stands for U+FFFD and is written as that character.
  FUZZ_CHECK(fuzz::IsWellFormed(wrapped), "WrapText wrote ill-formed UTF-8");
  FUZZ_CHECK(WithoutWhiteSpace(in) == WithoutWhiteSpace(out),
             "WrapText lost, added or reordered a non-white-space character");
  FUZZ_CHECK(CountOf(out, U'\n') >= CountOf(in, U'\n'), "WrapText lost a line feed");
  if (w <= 1) FUZZ_CHECK(CountOf(out, U'\n') == CountOf(in, U'\n'), "WrapText broke with w <= 1");

  // A word overflows its line only if at most one character stands before it
  // (any more and it would have broken while shorter than w), and then
  // nothing follows it: the next word breaks, trailing white space does not
  // fit. So, for w >= 2, a line longer than w is one word, possibly after a
  // single white-space character.
  if (w >= 2) {
    for (const Chars& line : SplitLines(out)) {
      if (static_cast<std::int64_t>(line.size()) <= w) continue;
      const std::size_t start = fuzz::IsWhiteSpace(line.front()) ? 1 : 0;
      FUZZ_CHECK(
          std::none_of(line.begin() + static_cast<long>(start), line.end(), fuzz::IsWhiteSpace),
          "a line longer than w is more than one word after at most one space");
    }
  }

  CheckWrapRule(in, out, w);

  const std::vector<std::string> lines = h::WrapStringToSlice(text, w);
  FUZZ_CHECK(static_cast<std::int64_t>(lines.size()) == CountOf(out, U'\n') + 1,
             "WrapStringToSlice does not give one line more than WrapText's line feeds");
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  FUZZ_CHECK(joined == wrapped, "WrapStringToSlice's lines are not WrapText's output");
}

// ------------------------------------------------------------ Center, PadR

void CheckCenterAndPad(std::string_view text, std::int64_t cw, std::int64_t pw) {
  const std::string centred = h::Center(text, cw);
  if (cw >= 0) {
    const auto width = static_cast<std::size_t>(cw);
    FUZZ_CHECK(centred.size() == width, "Center did not give exactly width bytes");
    std::string expected;
    if (text.size() < width) {  // the odd space goes in front
      const std::size_t missing = width - text.size();
      expected =
          std::string((missing + 1) / 2, ' ') + std::string(text) + std::string(missing / 2, ' ');
    } else {  // the odd byte comes off the back
      expected = std::string(text.substr((text.size() - width) / 2, width));
    }
    FUZZ_CHECK(centred == expected, "Center did not split the padding or the cut evenly");
  }

  const std::string padded = h::PadR(text, pw);
  const std::size_t size =
      pw > 0 ? std::max(text.size(), static_cast<std::size_t>(pw)) : text.size();
  FUZZ_CHECK(padded.size() == size, "PadR did not give max(length, width) bytes");
  FUZZ_CHECK(padded.compare(0, text.size(), text) == 0, "PadR does not start with its text");
  FUZZ_CHECK(padded.find_first_not_of(' ', text.size()) == std::string::npos,
             "PadR padded with something other than spaces");
}

// ---------------------------------------------------------------- Drawing

// Small enough that comparing grids stays cheap, large enough for boxes to
// lie inside, across an edge, or wholly outside.
constexpr std::int64_t kGridW = 48;
constexpr std::int64_t kGridH = 16;

// A MemoryScreen that also records every WriteCell, including those outside
// the grid, which the grid itself drops.
class RecordingScreen : public MemoryScreen {
 public:
  struct Write {
    std::int64_t x, y;
    char32_t ch;
    CellStyle style;
  };
  RecordingScreen() : MemoryScreen(kGridW, kGridH) {}
  void WriteCell(std::int64_t x, std::int64_t y, char32_t ch, CellStyle style) override {
    writes.push_back({x, y, ch, style});
    MemoryScreen::WriteCell(x, y, ch, style);
  }
  std::vector<Write> writes;
};

void CheckDrawText(std::string_view text, std::int64_t x, std::int64_t y, CellStyle style) {
  RecordingScreen screen;
  const std::int64_t end = h::DrawText(x, y, text, style, screen);
  const Chars chars = fuzz::Decode(text);
  FUZZ_CHECK(h::CountChars(text) == chars.size(), "CountChars disagrees with UTF-8 decoding");
  // Only the cells on the grid are written, and the text is measured no
  // further than the grid's right edge.
  const auto n = static_cast<std::int64_t>(chars.size());
  FUZZ_CHECK(end == std::min(x + n, std::max(x, kGridW)), "DrawText gave the wrong end column");
  std::size_t k = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    const std::int64_t col = x + i;
    if (y < 0 || y >= kGridH || col < 0 || col >= kGridW) continue;
    FUZZ_CHECK(k < screen.writes.size(), "DrawText left out a cell on the grid");
    const auto& wr = screen.writes[k++];
    FUZZ_CHECK(wr.x == col && wr.y == y, "DrawText put a character off its row or out of order");
    FUZZ_CHECK(wr.ch == chars[static_cast<std::size_t>(i)] && wr.style == style,
               "DrawText wrote the wrong character or style");
  }
  FUZZ_CHECK(k == screen.writes.size(), "DrawText wrote cells outside the grid");
}

// The surface as the drawing rules say it should end up: a plain grid,
// filled by the algorithms written out step by step.
class Model {
 public:
  Model() : cells_(static_cast<std::size_t>(kGridW * kGridH)) {}

  void Put(std::int64_t x, std::int64_t y, char32_t ch, CellStyle s) {
    if (x >= 0 && y >= 0 && x < kGridW && y < kGridH) cells_[Index(x, y)] = Cell{ch, s};
  }
  // Corners in either order; only cells on the grid can change.
  void Fill(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, char32_t ch,
            CellStyle s) {
    for (std::int64_t x = std::max<std::int64_t>(std::min(x1, x2), 0);
         x <= std::min(std::max(x1, x2), kGridW - 1); ++x) {
      for (std::int64_t y = std::max<std::int64_t>(std::min(y1, y2), 0);
           y <= std::min(std::max(y1, y2), kGridH - 1); ++y) {
        Put(x, y, ch, s);
      }
    }
  }
  void Text(std::int64_t x, std::int64_t y, std::string_view text, CellStyle s) {
    for (char32_t c : fuzz::Decode(text)) Put(x++, y, c, s);
  }
  Cell At(std::int64_t x, std::int64_t y) const { return cells_[Index(x, y)]; }

 private:
  static std::size_t Index(std::int64_t x, std::int64_t y) {
    return static_cast<std::size_t>(y * kGridW + x);
  }
  std::vector<Cell> cells_;
};

struct Box {
  std::int64_t x1, y1, x2, y2;
};

// Sides, bottom and corners: the part of a box a title never changes.
void ModelSidesAndCorners(Model& m, const Box& b, const std::vector<char32_t>& set, CellStyle s) {
  m.Fill(b.x2, b.y1 + 1, b.x2, b.y2 - 1, set[h::BRD_E], s);
  m.Fill(b.x1 + 1, b.y2, b.x2 - 1, b.y2, set[h::BRD_S], s);
  m.Fill(b.x1, b.y1 + 1, b.x1, b.y2 - 1, set[h::BRD_W], s);
  m.Put(b.x1, b.y1, set[h::BRD_NW], s);
  m.Put(b.x2, b.y1, set[h::BRD_NE], s);
  m.Put(b.x1, b.y2, set[h::BRD_SW], s);
  m.Put(b.x2, b.y2, set[h::BRD_SE], s);
}

void ModelBorder(Model& m, const Box& b, const std::vector<char32_t>& set, CellStyle s) {
  m.Fill(b.x1 + 1, b.y1, b.x2 - 1, b.y1, set[h::BRD_N], s);
  ModelSidesAndCorners(m, b, set, s);
}

void ModelClearInside(Model& m, const Box& b, CellStyle s) {
  m.Fill(b.x1 + 1, b.y1 + 1, b.x2 - 1, b.y2 - 1, U' ', s);
}

// Whether the title is too long for a box too narrow to shorten it with
// "...": what its top row then shows is ours to choose, so only the rest of
// the box is compared with the model.
bool NarrowAndTooLong(const Box& b, std::string_view ttl) {
  const std::int64_t room = b.x2 - b.x1 - 2;
  return !ttl.empty() && static_cast<std::int64_t>(ttl.size()) > room && room - 3 <= 0;
}

void ModelTitledBorder(Model& m, const Box& b, std::string_view ttl,
                       const std::vector<char32_t>& set, CellStyle s) {
  if (ttl.empty()) return ModelBorder(m, b, set, s);
  const std::int64_t room = b.x2 - b.x1 - 2;
  std::string shown(ttl);
  if (static_cast<std::int64_t>(ttl.size()) > room) {
    shown = std::string(ttl.substr(0, static_cast<std::size_t>(room - 3))) + "...";
  }
  m.Text(b.x1 + 1, b.y1, shown, s);
  const auto n = static_cast<std::int64_t>(fuzz::Decode(shown).size());
  m.Fill(b.x1 + 1 + n, b.y1, b.x2 - 1, b.y1, set[h::BRD_N], s);
  ModelSidesAndCorners(m, b, set, s);
}

// The cells any drawing of a box may touch: one more on every side, for the
// edge fills of boxes narrower or lower than three cells.
struct Region {
  std::int64_t left, top, right, bottom;
  explicit Region(const Box& b)
      : left(std::min(b.x1, b.x2) - 1),
        top(std::min(b.y1, b.y2) - 1),
        right(std::max(b.x1, b.x2) + 1),
        bottom(std::max(b.y1, b.y2) + 1) {}
  bool Contains(std::int64_t x, std::int64_t y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
  }
};

// Every write lies in the region, and the region's cells on the grid are
// those of the model (the rest of the grid is then untouched on both).
void CompareWithModel(const RecordingScreen& screen, const Model& m, const Box& b, bool skipTopRow,
                      const char* what) {
  const Region r(b);
  for (const auto& wr : screen.writes) FUZZ_CHECK(r.Contains(wr.x, wr.y), what);
  for (std::int64_t y = std::max<std::int64_t>(r.top, 0);
       y <= std::min<std::int64_t>(r.bottom, kGridH - 1); ++y) {
    if (skipTopRow && y == b.y1) continue;
    for (std::int64_t x = std::max<std::int64_t>(r.left, 0);
         x <= std::min<std::int64_t>(r.right, kGridW - 1); ++x) {
      FUZZ_CHECK(screen.At(x, y) == m.At(x, y), what);
    }
  }
}

void CheckBorders(const Box& b, std::string_view ttl, std::span<const char32_t> set,
                  CellStyle style) {
  std::vector<char32_t> full(set.begin(), set.end());
  if (full.size() < h::BRD_SLOTS) full.resize(h::BRD_SLOTS, U' ');
  FUZZ_CHECK(h::ValidateBorder(set) == full, "ValidateBorder did not complete the set with spaces");

  {
    RecordingScreen screen;
    h::Border(b.x1, b.y1, b.x2, b.y2, set, style, screen);
    Model m;
    ModelBorder(m, b, full, style);
    CompareWithModel(screen, m, b, false, "Border drew a different box");
  }
  {
    RecordingScreen screen;
    h::BorderFilled(b.x1, b.y1, b.x2, b.y2, set, style, screen);
    Model m;
    ModelBorder(m, b, full, style);
    ModelClearInside(m, b, style);
    CompareWithModel(screen, m, b, false, "BorderFilled drew a different box");
  }

  const bool narrow = NarrowAndTooLong(b, ttl);
  // The columns a plain outline covers on its top row; for x2 > x1 exactly
  // x1..x2. A title must stay inside them whatever the box's shape.
  const std::int64_t lo = std::min(b.x1, b.x2 - 1);
  const std::int64_t hi = std::max(b.x2, b.x1 + 1);
  for (const bool filled : {false, true}) {
    RecordingScreen screen;
    if (filled) {
      h::TitledBorderFilled(b.x1, b.y1, b.x2, b.y2, ttl, set, style, screen);
    } else {
      h::TitledBorder(b.x1, b.y1, b.x2, b.y2, ttl, set, style, screen);
    }
    for (const auto& wr : screen.writes) {
      if (wr.y == b.y1) {
        FUZZ_CHECK(wr.x >= lo && wr.x <= hi, "a titled border wrote outside its top edge");
      }
      if (b.x2 > b.x1) FUZZ_CHECK(wr.x >= b.x1 && wr.x <= b.x2, "a titled border left its columns");
      FUZZ_CHECK(wr.style == style, "a titled border used another style");
    }
    Model m;
    if (narrow) {
      ModelBorder(m, b, full, style);
    } else {
      ModelTitledBorder(m, b, ttl, full, style);
    }
    if (filled) ModelClearInside(m, b, style);
    CompareWithModel(
        screen, m, b, narrow,
        filled ? "TitledBorderFilled drew a different box" : "TitledBorder drew a different box");
  }
}

std::int64_t WrapWidth(std::uint8_t b) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kExtremes[] = {kMin, kMin + 1, -1000, -1, 0, 1'000'000, kMax - 1, kMax};
  return b >= 0xF8 ? kExtremes[b - 0xF8] : std::int64_t{b} - 8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reader in(data, size);
  std::uint8_t p[12];
  for (std::uint8_t& b : p) b = in.Byte();
  const std::string_view text = in.Rest();
  const auto sbyte = [](std::uint8_t b) {
    return static_cast<std::int64_t>(static_cast<std::int8_t>(b));
  };

  CheckWrap(text, WrapWidth(p[0]));
  CheckCenterAndPad(text, std::int64_t{p[1]} - 8, std::int64_t{p[2]} - 8);

  CellStyle style{};
  style.fg = p[11] >> 4;
  style.attrs = static_cast<widgets::AttrMask>(p[11] & 0x0F);
  CheckDrawText(text, sbyte(p[3]) * 2, std::int64_t{p[4]} % (kGridH + 8) - 4, style);

  Box box{};
  box.x1 = std::int64_t{p[5]} % (kGridW + 20) - 10;
  box.x2 = box.x1 + sbyte(p[6]);
  box.y1 = std::int64_t{p[7]} % (kGridH + 6) - 3;
  box.y2 = box.y1 + sbyte(p[8]) % 40;
  std::vector<char32_t> custom;
  std::span<const char32_t> set = h::BRD_SIMPLE;
  if (p[9] == 1) {
    set = h::BRD_CSIMPLE;
  } else if (p[9] > 1) {
    // Distinct letters, so that a piece drawn from the wrong slot shows.
    for (int i = 0; i < p[9] % 20; ++i) custom.push_back(U'A' + static_cast<char32_t>(i));
    set = custom;
  }
  const std::string_view title = text.substr(0, std::min<std::size_t>(p[10], text.size()));
  CheckBorders(box, title, set, style);
  return 0;
}
