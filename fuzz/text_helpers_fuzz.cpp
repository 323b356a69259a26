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
#include "widgets/helpers/utf8_text.h"
#include "widgets/term/memory_screen.h"
#include "widgets/term/unicode.h"

namespace {

using widgets::Cell;
using widgets::CellStyle;
using widgets::MemoryScreen;
namespace h = widgets::helpers;
namespace u = widgets::unicode;

using Chars = std::vector<char32_t>;

// ---------------------------------------------------------------- Clusters

// The input as the helpers see it: grapheme clusters (the library's
// segmentation, which its unit tests check against Unicode's examples), each
// with its columns. Here only the properties that build on them are checked.
struct Cluster {
  std::size_t start, end;  // bytes of the input
  std::int64_t width;
};

std::vector<Cluster> Clusters(std::string_view text) {
  std::vector<Cluster> out;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = u::NextClusterEnd(text, pos);
    FUZZ_CHECK(end > pos && end <= text.size(), "NextClusterEnd did not move forward");
    const std::int64_t width = u::ClusterWidth(text.substr(pos, end - pos));
    FUZZ_CHECK(width == 1 || width == 2, "a cluster is not one or two columns wide");
    FUZZ_CHECK(u::PrevClusterStart(text, end) == pos,
               "PrevClusterStart does not step back over the cluster NextClusterEnd gave");
    out.push_back({pos, end, width});
    pos = end;
  }
  return out;
}

bool IsAsciiText(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The same text with every non-ASCII byte made '?': what the helpers must
// treat exactly as before, one byte one column.
std::string Asciified(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  }
  return out;
}

void CheckWidths(std::string_view text, const std::vector<Cluster>& clusters) {
  std::int64_t sum = 0;
  for (const Cluster& c : clusters) sum += c.width;
  FUZZ_CHECK(u::TextWidth(text) == sum, "TextWidth is not the sum of the clusters' widths");
  if (!clusters.empty()) {
    const Cluster& mid = clusters[clusters.size() / 2];
    FUZZ_CHECK(
        u::TextWidth(text.substr(0, mid.start)) + u::TextWidth(text.substr(mid.start)) == sum,
        "the widths of two halves split between clusters do not add up");
  }
  if (IsAsciiText(text)) {
    FUZZ_CHECK(sum == static_cast<std::int64_t>(text.size()), "ASCII text is not a column a byte");
  }
}

// ---------------------------------------------------------------- WrapText

// The input seen as line feeds, runs of other white space, and words. A
// cluster is white space or a line feed only when it is that one character
// alone; an invalid byte is a word character written as U+FFFD.
enum class Kind { LineFeed, Run, Word };
struct Token {
  Kind kind;
  std::string bytes;  // as the output must hold them
  std::int64_t width = 0;
  std::vector<std::int64_t> widths;  // of its clusters
};

// The columns of the widest start of `word` (one cluster or more) that is
// narrower than w; -1 when even its first cluster is not.
std::int64_t WidestStartBelow(const Token& word, std::int64_t w) {
  std::int64_t acc = 0;
  std::int64_t best = -1;
  for (const std::int64_t cw : word.widths) {
    acc += cw;
    if (acc >= w) break;
    best = acc;
  }
  return best;
}

std::vector<Token> Tokenize(std::string_view text, const std::vector<Cluster>& clusters) {
  std::vector<Token> tokens;
  for (const Cluster& c : clusters) {
    const std::string_view bytes = text.substr(c.start, c.end - c.start);
    const fuzz::Decoded first = fuzz::DecodeAt(text, c.start);
    const bool single = first.len == bytes.size();
    const Kind k = single && first.ch == U'\n'              ? Kind::LineFeed
                   : single && fuzz::IsWhiteSpace(first.ch) ? Kind::Run
                                                            : Kind::Word;
    if (k == Kind::LineFeed || tokens.empty() || tokens.back().kind != k)
      tokens.push_back({k, {}, 0, {}});
    tokens.back().bytes += first.wellFormed ? std::string(bytes) : fuzz::Encode(fuzz::kReplacement);
    tokens.back().width += c.width;
    tokens.back().widths.push_back(c.width);
  }
  return tokens;
}

// Walks the output against the input's tokens. What the greedy wrap decides,
// stated per token rather than per cluster, in columns:
// - every line feed of the input is in the output;
// - a word is never split (not even between its clusters) and never changed;
// - a word breaks (a line feed is put in front of it and the run of white
//   space before it is dropped) exactly when, with p the columns already on
//   the line plus that run, some start of the word (whole clusters) narrower
//   than w would pass w: when p plus the widest such start passes w. So with
//   w <= 1 nothing ever breaks, and a word at the start of a line never does;
// - any other run before a word is kept whole;
// - a run before a line feed or at the end is kept whole if the line still
//   fits (p + width <= w), and dropped whole otherwise.
void CheckWrapRule(std::string_view text, const std::vector<Cluster>& clusters,
                   const std::string& out, std::int64_t w) {
  const std::vector<Token> tokens = Tokenize(text, clusters);
  std::size_t j = 0;         // position in out
  std::int64_t current = 0;  // columns on the output line so far
  const auto expect = [&](const Token& tk, const char* what) {
    FUZZ_CHECK(out.compare(j, tk.bytes.size(), tk.bytes) == 0, what);
    j += tk.bytes.size();
    current += tk.width;
  };
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    if (t.kind == Kind::LineFeed) {
      FUZZ_CHECK(j < out.size() && out[j] == '\n', "an input line feed is missing from the output");
      ++j;
      current = 0;
    } else if (t.kind == Kind::Word) {  // at the start of the text or of a line
      expect(t, "a word at the start of a line was not copied unchanged");
    } else if (k + 1 < tokens.size() && tokens[k + 1].kind == Kind::Word) {
      const Token& word = tokens[++k];
      const std::int64_t start = WidestStartBelow(word, w);
      const bool breaks = start >= 0 && current + t.width + start > w;
      if (breaks) {
        FUZZ_CHECK(j < out.size() && out[j] == '\n',
                   "a word that overflows the line did not move to a new line");
        ++j;
        current = 0;
      } else {
        expect(t, "the white space between two words on one line was not kept");
      }
      expect(word, "a word was split or changed");
    } else if (current + t.width <= w) {
      expect(t, "white space that fits before a line end was dropped");
    }
  }
  FUZZ_CHECK(j == out.size(), "the output holds text the greedy wrap does not produce");
}
std::int64_t CountOf(std::string_view s, char c) {
  return static_cast<std::int64_t>(std::count(s.begin(), s.end(), c));
}

void CheckWrap(std::string_view text, const std::vector<Cluster>& clusters, std::int64_t w) {
  const std::string wrapped = h::WrapText(text, w);
  FUZZ_CHECK(fuzz::IsWellFormed(wrapped), "WrapText wrote ill-formed UTF-8");
  FUZZ_CHECK(CountOf(wrapped, '\n') >= CountOf(text, '\n'), "WrapText lost a line feed");
  if (w <= 1) {
    FUZZ_CHECK(CountOf(wrapped, '\n') == CountOf(text, '\n'), "WrapText broke with w <= 1");
  }
  CheckWrapRule(text, clusters, wrapped, w);

  const std::vector<std::string> lines = h::WrapStringToSlice(text, w);
  FUZZ_CHECK(static_cast<std::int64_t>(lines.size()) == CountOf(wrapped, '\n') + 1,
             "WrapStringToSlice does not give one line more than WrapText's line feeds");
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  FUZZ_CHECK(joined == wrapped, "WrapStringToSlice's lines are not WrapText's output");
}

// ------------------------------------------------------ Center, PadR, Cut

// Center and PadR on ASCII text: exact byte rules.
void CheckAsciiFit(std::string_view text, std::int64_t cw, std::int64_t pw) {
  const std::string centred = h::Center(text, cw);
  if (cw >= 0) {
    const auto width = static_cast<std::size_t>(cw);
    std::string expected;
    if (text.size() < width) {  // the odd space goes in front
      const std::size_t missing = width - text.size();
      expected =
          std::string((missing + 1) / 2, ' ') + std::string(text) + std::string(missing / 2, ' ');
    } else {  // the odd byte comes off the back
      expected = std::string(text.substr((text.size() - width) / 2, width));
    }
    FUZZ_CHECK(centred == expected, "Center of ASCII text is not the byte rule");
  }
  const std::size_t size =
      pw > 0 ? std::max(text.size(), static_cast<std::size_t>(pw)) : text.size();
  FUZZ_CHECK(h::PadR(text, pw) == std::string(text) + std::string(size - text.size(), ' '),
             "PadR of ASCII text is not the byte rule");
  FUZZ_CHECK(h::CutToWidth(text, pw) == text.substr(0, pw > 0 ? static_cast<std::size_t>(pw) : 0),
             "CutToWidth of ASCII text is not its first bytes");
}

// Any text: columns, and cuts between clusters only.
void CheckFit(std::string_view text, const std::vector<Cluster>& clusters, std::int64_t cw,
              std::int64_t pw) {
  const std::int64_t tw = u::TextWidth(text);
  const std::string centred = h::Center(text, cw);
  // The widths are checked piece by piece: measured whole, a padding space
  // and a text that starts with a joining mark would be one cluster.
  if (cw <= 0) FUZZ_CHECK(centred.empty(), "Center to no columns is not empty");
  if (cw > 0 && tw <= cw) {
    const auto missing = static_cast<std::size_t>(cw - tw);
    FUZZ_CHECK(centred == std::string((missing + 1) / 2, ' ') + std::string(text) +
                              std::string(missing / 2, ' '),
               "Center did not pad evenly, the odd space in front");
  } else if (cw > 0) {
    // The front loses floor(excess / 2) columns: whole clusters up to there,
    // a straddling wide one too, its kept half shown as a space; then whole
    // clusters while they fit, and a space for a straddling one at the back.
    const std::int64_t front = (tw - cw) / 2;
    std::size_t k = 0;
    std::int64_t skipped = 0;
    for (; skipped < front; ++k) skipped += clusters[k].width;
    std::string expected(static_cast<std::size_t>(skipped - front), ' ');
    std::int64_t used = skipped - front;
    const std::size_t first = k;
    for (; k < clusters.size() && used + clusters[k].width <= cw; ++k) used += clusters[k].width;
    if (k > first) {
      expected += text.substr(clusters[first].start, clusters[k - 1].end - clusters[first].start);
    }
    expected += std::string(static_cast<std::size_t>(cw - used), ' ');
    FUZZ_CHECK(centred == expected, "Center did not cut whole clusters, evenly");
  }

  const std::string padded = h::PadR(text, pw);
  FUZZ_CHECK(padded.compare(0, text.size(), text) == 0 &&
                 padded.find_first_not_of(' ', text.size()) == std::string::npos,
             "PadR is not its text followed by spaces");
  FUZZ_CHECK(tw + static_cast<std::int64_t>(padded.size() - text.size()) == std::max(tw, pw),
             "PadR did not pad to width columns");

  const std::string_view cut = h::CutToWidth(text, pw);
  std::size_t fit = 0;
  std::int64_t used = 0;
  for (const Cluster& c : clusters) {
    if (used + c.width > pw) break;
    used += c.width;
    fit = c.end;
  }
  FUZZ_CHECK(cut == text.substr(0, fit), "CutToWidth is not the whole clusters that fit");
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
    std::string cluster;  // empty for WriteCell
  };
  RecordingScreen() : MemoryScreen(kGridW, kGridH) { WatchWrites(); }
  void writeCell(std::int64_t x, std::int64_t y, char32_t ch, CellStyle style) override {
    writes.push_back({x, y, ch, style, {}});
    MemoryScreen::writeCell(x, y, ch, style);
  }
  void writeCluster(std::int64_t x, std::int64_t y, std::string_view cluster,
                    CellStyle style) override {
    writes.push_back({x, y, fuzz::DecodeAt(cluster, 0).ch, style, std::string(cluster)});
    MemoryScreen::writeCluster(x, y, cluster, style);
  }
  std::vector<Write> writes;
};

// Each cluster's first character in its first cell, the next cluster as
// many columns on as it is wide; only cells on the grid are written, and
// the text is measured no further than the grid's right edge.
void CheckDrawText(std::string_view text, std::int64_t x, std::int64_t y, CellStyle style) {
  RecordingScreen screen;
  const std::int64_t end = h::DrawText(x, y, text, style, screen);
  FUZZ_CHECK(h::CountChars(text) == fuzz::Decode(text).size(),
             "CountChars disagrees with UTF-8 decoding");
  const bool onRow = y >= 0 && y < kGridH;
  std::size_t k = 0;
  std::int64_t col = x;
  const auto next = [&]() -> const RecordingScreen::Write& {
    FUZZ_CHECK(k < screen.writes.size(), "DrawText left out a cell on the grid");
    return screen.writes[k++];
  };
  for (const Cluster& c : Clusters(text)) {
    if (col >= kGridW) break;
    const std::string_view bytes = text.substr(c.start, c.end - c.start);
    const fuzz::Decoded first = fuzz::DecodeAt(text, c.start);
    if (onRow && col >= 0) {
      const auto& wr = next();
      FUZZ_CHECK(wr.x == col && wr.y == y, "DrawText put a character off its row or out of order");
      FUZZ_CHECK(wr.ch == first.ch && wr.style == style,
                 "DrawText wrote the wrong character or style");
      // A cluster of one code point (or a bad byte) is a plain cell; any
      // other is written whole, never split.
      const bool single = first.len == bytes.size();
      FUZZ_CHECK(single ? wr.cluster.empty() : wr.cluster == bytes,
                 "DrawText split a cluster or wrote a single character as a cluster");
      if (col + c.width <= kGridW && first.wellFormed) {
        FUZZ_CHECK(screen.At(col, y).text == bytes && screen.At(col, y).width == c.width,
                   "the cell does not hold the whole cluster at its width");
      }
    } else if (onRow && col == -1 && c.width == 2) {
      const auto& wr = next();
      FUZZ_CHECK(wr.x == 0 && wr.ch == U' ', "a wide character cut by the left edge left a half");
    }
    col += c.width;
  }
  FUZZ_CHECK(k == screen.writes.size(), "DrawText wrote cells outside the grid");
  FUZZ_CHECK(end == col, "DrawText gave the wrong end column");
}

// The surface as the drawing rules say it should end up: a plain grid,
// filled by the algorithms written out step by step.
class Model {
 public:
  Model() : cells_(static_cast<std::size_t>(kGridW * kGridH)) {}

  // A narrow cell; over one half of a wide character it blanks the other
  // half, in that half's style.
  void Put(std::int64_t x, std::int64_t y, char32_t ch, CellStyle s) { PutCell(x, y, Cell{ch, s}); }
  void PutCell(std::int64_t x, std::int64_t y, const Cell& c) {
    if (x < 0 || y < 0 || x >= kGridW || y >= kGridH) return;
    if (c.width == 2) return PutWide(x, y, c);
    Unpair(x, y);
    cells_[Index(x, y)] = c;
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
  // Each cluster in as many cells as it is wide: one code point (an invalid
  // byte as U+FFFD) as WriteCell puts it, a longer cluster whole; the
  // right half of a wide one cut by the left edge as a blank.
  void Text(std::int64_t x, std::int64_t y, std::string_view text, CellStyle s) {
    for (const Cluster& c : Clusters(text)) {
      const fuzz::Decoded first = fuzz::DecodeAt(text, c.start);
      if (first.len == c.end - c.start) {
        PutCell(x, y, Cell{first.ch, s});
      } else {
        PutCell(x, y, Cell{text.substr(c.start, c.end - c.start), s});
      }
      if (x == -1 && c.width == 2) Put(0, y, U' ', s);
      x += c.width;
    }
  }
  Cell At(std::int64_t x, std::int64_t y) const { return cells_[Index(x, y)]; }

 private:
  static std::size_t Index(std::int64_t x, std::int64_t y) {
    return static_cast<std::size_t>(y * kGridW + x);
  }
  // At the right edge half a character would show: a blank instead.
  void PutWide(std::int64_t x, std::int64_t y, const Cell& c) {
    if (x + 1 == kGridW) return PutCell(x, y, Cell{U' ', c.style});
    Unpair(x, y);
    Unpair(x + 1, y);
    cells_[Index(x, y)] = c;
    cells_[Index(x + 1, y)] = Cell::Continuation(c.style);
  }
  void Unpair(std::int64_t x, std::int64_t y) {
    const Cell& here = cells_[Index(x, y)];
    if (here.width == 2 && x + 1 < kGridW) {
      cells_[Index(x + 1, y)] = Cell{U' ', cells_[Index(x + 1, y)].style};
    } else if (here.width == 0 && x > 0) {
      cells_[Index(x - 1, y)] = Cell{U' ', cells_[Index(x - 1, y)].style};
    }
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
  return !ttl.empty() && u::TextWidth(ttl) > room && room <= 3;
}

void ModelTitledBorder(Model& m, const Box& b, std::string_view ttl,
                       const std::vector<char32_t>& set, CellStyle s) {
  if (ttl.empty()) return ModelBorder(m, b, set, s);
  const std::int64_t room = b.x2 - b.x1 - 2;
  std::string shown(ttl);
  if (u::TextWidth(ttl) > room) shown = std::string(h::CutToWidth(ttl, room - 3)) + "...";
  m.Text(b.x1 + 1, b.y1, shown, s);
  const std::int64_t n = u::TextWidth(shown);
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

  const std::vector<Cluster> clusters = Clusters(text);
  CheckWidths(text, clusters);
  CheckWrap(text, clusters, WrapWidth(p[0]));
  const std::string ascii = Asciified(text);
  CheckWrap(ascii, Clusters(ascii), WrapWidth(p[0]));
  CheckAsciiFit(ascii, std::int64_t{p[1]} - 8, std::int64_t{p[2]} - 8);
  CheckFit(text, clusters, std::int64_t{p[1]} - 8, std::int64_t{p[2]} - 8);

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
