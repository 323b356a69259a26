/*
 * Splits the bytes into runs of text and control bytes: text goes cluster by cluster into the
 * cells at the cursor, and control bytes and escape sequences move the cursor, erase, scroll or
 * change the style used for later writes. Screen, cursor and style last from one Apply call to the
 * next, but a sequence must be complete within one call. The first error is kept and stops further
 * input. Difference then compares the cells with the Grid they should show.
 */
#pragma once

// A small model of a VT-style terminal (xterm, tmux, the Linux console): the
// subset of ECMA-48 and DEC sequences an output writer may send, applied to
// a picture of cells. Anything else is an error, so that a writer that
// starts sending something new is caught until the model learns it.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/term/cell_style.h"
#include "widgets/term/grid.h"
#include "widgets/term/unicode.h"

namespace widgets::testing {

struct VtCell {
  // A default cell is a space in the default style. The second half of a wide character has empty
  // text instead, so the two never compare equal.
  std::string text = " ";
  int width = 1;  // 0: the second half of a wide character
  CellStyle style{};
  bool operator==(const VtCell&) const = default;
};

class VtModel {
 public:
  struct Options {
    bool am = true;         // automatic margins
    // Matters only together with am; without am the cursor just stays in the last column.
    bool xenl = true;       // the cursor waits at the last column
    bool bce = true;        // erasing fills with the current background
    bool lfReturns = true;  // the tty turns LF into CR LF (ONLCR)
  };

  VtModel(std::int64_t w, std::int64_t h, Options o)
      : w_(w), h_(h), o_(o), cells_(static_cast<std::size_t>(w * h)), bottom_(h - 1) {}

  // Applies `bytes`; false (with Error()) on a sequence the model does not know.
  bool Apply(std::string_view bytes) {
    // Nothing clears error_, so after a failure the rest of this input and of later calls is
    // skipped and Apply keeps returning false.
    for (std::size_t i = 0; i < bytes.size() && error_.empty();) {
      // Bytes from 0x80 up may be negative as plain char and would fail the comparison with 0x20.
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c >= 0x20 && c != 0x7F) {
        // The whole run is gathered first so that a letter and its combining mark are seen
        // together. If they come in separate calls, the mark starts a cell of its own.
        std::size_t j = i;
        while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) >= 0x20 && bytes[j] != 0x7F)
          ++j;
        text(bytes.substr(i, j - i));
        i = j;
        continue;
      }
      // Steps past the control byte, so escape starts at the byte after ESC and returns the index
      // of the next unread one.
      ++i;
      switch (c) {
        case '\r':
          cx_ = 0;
          wrap_ = false;
          break;
        case '\n':
          lineFeed();
          if (o_.lfReturns) cx_ = 0;
          break;
        case '\b':
          cx_ = std::max<std::int64_t>(cx_ - 1, 0);
          wrap_ = false;
          break;
        case 0x0E:
          // SO selects G1 and SI selects G0; each set remembers separately whether it holds
          // line-drawing characters.
          shifted_ = true;
          break;
        case 0x0F:
          shifted_ = false;
          break;
        case 0x1B:
          i = escape(bytes, i);
          break;
        default:
          fail("control byte " + std::to_string(c));
      }
    }
    return error_.empty();
  }

  const std::string& Error() const { return error_; }
  const VtCell& At(std::int64_t x, std::int64_t y) const { return cells_[at(x, y)]; }
  std::int64_t CursorX() const { return cx_; }
  std::int64_t CursorY() const { return cy_; }
  bool CursorVisible() const { return cursorVisible_; }
  bool InSync() const { return sync_; }
  std::int64_t Width() const { return w_; }
  std::int64_t Height() const { return h_; }

 private:
  std::size_t at(std::int64_t x, std::int64_t y) const {
    return static_cast<std::size_t>(y * w_ + x);
  }
  // Later errors may only follow from the first, so they do not replace it.
  void fail(std::string what) {
    if (error_.empty()) error_ = std::move(what);
  }
  VtCell blank() const {
    VtCell b;
    // Only the background is taken over; attributes such as underline or reverse do not reach
    // erased cells.
    if (o_.bce) b.style.bg = style_.bg;
    return b;
  }
  bool lineDrawing() const { return shifted_ ? g1Lines_ : g0Lines_; }

  void text(std::string_view s) {
    // Declared outside the if because s becomes a view of it and is read until the end of the
    // method.
    std::string mapped;
    if (lineDrawing()) {
      for (char ch : s) {
        // Zero means that the set has no line for this character, and the byte is kept as it is.
        const char32_t box = Box(ch);
        if (box) {
          unicode::AppendUtf8(mapped, box);
        } else {
          mapped += ch;
        }
      }
      s = mapped;
    }
    for (std::size_t i = 0; i < s.size();) {
      const unicode::Cluster c = unicode::NextCluster(s, i);
      put(std::string(s.substr(i, c.end - i)), c.width);
      i = c.end;
    }
  }

  static char32_t Box(char ch) {
    switch (ch) {
      case 'q':
        return U'\u2500';
      case 'x':
        return U'\u2502';
      case 'l':
        return U'\u250C';
      case 'k':
        return U'\u2510';
      case 'm':
        return U'\u2514';
      case 'j':
        return U'\u2518';
      case 't':
        return U'\u251C';
      case 'u':
        return U'\u2524';
      case 'w':
        return U'\u252C';
      case 'v':
        return U'\u2534';
      case 'n':
        return U'\u253C';
      default:
        return 0;
    }
  }

  void put(std::string cluster, int width) {
    // The wrap put off by an earlier write happens now. On 80 columns the 80th character leaves
    // the cursor at 79 with wrap_ set, and the 81st goes to column 0 of the next row, scrolling if
    // needed.
    if (wrap_) {
      wrap_ = false;
      cx_ = 0;
      lineFeed();
    }
    // Tested after the pending wrap, which may just have moved the cursor away from the last
    // column.
    if (width == 2 && cx_ == w_ - 1) {
      fail("a wide character at the last column");
      return;
    }
    // Must come before the cells are overwritten, as their old widths tell whether a neighbour
    // loses its other half.
    unpair(cx_);
    if (width == 2) unpair(cx_ + 1);
    cells_[at(cx_, cy_)] = VtCell{cluster, width, style_};
    if (width == 2) cells_[at(cx_ + 1, cy_)] = VtCell{"", 0, style_};
    // Kept for REP, which repeats the last cluster written.
    last_ = cluster;
    cx_ += width;
    if (cx_ >= w_) {
      // Three endings for a full row: wait at the last column, wrap at once, or, without automatic
      // margins, stay there so that the next character overwrites this one.
      if (o_.am && o_.xenl) {
        cx_ = w_ - 1;
        wrap_ = true;
      } else if (o_.am) {
        cx_ = 0;
        lineFeed();
      } else {
        cx_ = w_ - 1;
      }
    }
  }

  // The other half of a wide character that cell x of the cursor's row is
  // part of becomes a blank.
  void unpair(std::int64_t x) {
    VtCell& c = cells_[at(x, cy_)];
    if (c.width == 0 && x > 0) cells_[at(x - 1, cy_)] = VtCell{};
    if (c.width == 2 && x + 1 < w_) cells_[at(x + 1, cy_)] = VtCell{};
  }

  void lineFeed() {
    wrap_ = false;
    // Only the bottom row of the scroll region scrolls. Below the region the cursor moves down as
    // far as the last row of the screen and then stays. The column is left to the caller.
    if (cy_ == bottom_) {
      scrollUp(1);
    } else if (cy_ < h_ - 1) {
      ++cy_;
    }
  }

  void scrollUp(std::int64_t n) {
    // A count larger than the region would do no more than blank it.
    n = std::min(n, bottom_ - top_ + 1);
    // Rows are copied in place from the top, so each is read before it is overwritten. With rows 0
    // to 4 and n = 2, rows 0 to 2 take rows 2 to 4, and rows 3 and 4 become blank.
    for (std::int64_t y = top_; y <= bottom_; ++y) {
      for (std::int64_t x = 0; x < w_; ++x) {
        cells_[at(x, y)] = y + n <= bottom_ ? cells_[at(x, y + n)] : blank();
      }
    }
  }

  void scrollDown(std::int64_t n) {
    n = std::min(n, bottom_ - top_ + 1);
    // Runs from the bottom up for the same reason, as the rows now move down.
    for (std::int64_t y = bottom_; y >= top_; --y) {
      for (std::int64_t x = 0; x < w_; ++x) {
        cells_[at(x, y)] = y - n >= top_ ? cells_[at(x, y - n)] : blank();
      }
    }
  }

  void erase(std::int64_t y, std::int64_t from, std::int64_t to) {
    // The range runs from `from` up to but not including `to`. A wide character lying across
    // either edge also loses its half outside the range, which has to be found before the loop
    // wipes the widths.
    if (from > 0 && cells_[at(from, y)].width == 0) cells_[at(from - 1, y)] = VtCell{};
    if (to < w_ && to > 0 && cells_[at(to - 1, y)].width == 2) cells_[at(to, y)] = VtCell{};
    for (std::int64_t x = from; x < to; ++x) cells_[at(x, y)] = blank();
  }

  std::size_t escape(std::string_view b, std::size_t i) {
    if (i >= b.size()) {
      fail("a lone ESC at the end");
      return i;
    }
    const char c = b[i++];
    switch (c) {
      case '[':
        return csi(b, i);
      case 'M':
        // Reverse index: up one row, or, at the top of the region, the region moves down and a
        // blank row appears.
        wrap_ = false;
        if (cy_ == top_) {
          scrollDown(1);
        } else if (cy_ > 0) {
          --cy_;
        }
        return i;
      case 'D':
        lineFeed();
        return i;
      case 'E':
        cx_ = 0;
        lineFeed();
        return i;
      case '(':
      case ')':
        if (i >= b.size() || (b[i] != '0' && b[i] != 'B')) {
          fail("a character set the model does not know");
          return i;
        }
        (c == '(' ? g0Lines_ : g1Lines_) = b[i] == '0';
        return i + 1;
      // Keypad modes change what keys send, not the picture, so they are accepted without effect.
      case '=':
      case '>':
        return i;
      default:
        fail(std::string("ESC ") + c);
        return i;
    }
  }

  std::size_t csi(std::string_view b, std::size_t i) {
    const bool priv = i < b.size() && b[i] == '?';
    if (priv) ++i;
    // -1 marks a number left out, so `CSI H` has one absent parameter and `12;` gives 12 and -1.
    std::vector<std::int64_t> p{-1};
    while (i < b.size() && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) {
      if (b[i] == ';') {
        p.push_back(-1);
      } else {
        // Turns the -1 into 0 before the first digit is added: 1 and then 2 give 1 and then 12.
        p.back() = std::max<std::int64_t>(p.back(), 0) * 10 + (b[i] - '0');
      }
      ++i;
    }
    if (i >= b.size()) {
      fail("a CSI cut short");
      return i;
    }
    const char f = b[i++];
    const auto arg = [&](std::size_t k, std::int64_t def) {
      // Zero counts as left out, so `CSI 0 C` moves one column just as `CSI C` does.
      return k < p.size() && p[k] > 0 ? p[k] : def;
    };
    if (priv) {
      for (const std::int64_t mode : p) {
        const bool on = f == 'h';
        if (f == 'c') continue;  // the Linux console's cursor shape
        if (f != 'h' && f != 'l') fail("CSI ? .. " + std::string(1, f));
        if (mode == 25) cursorVisible_ = on;
        if (mode == 2026) {
          // Begin and end must alternate, starting with a begin, since sync_ is false at first.
          // Mode numbers not tested here are accepted without effect.
          if (sync_ == on) fail("synchronized output begun or ended twice");
          sync_ = on;
        }
      }
      return i;
    }
    // A style change does not move the cursor, and REP writes through put, which still has to
    // carry out the pending wrap. The other sequences handled below cancel it.
    if (f != 'm' && f != 'b') wrap_ = false;
    switch (f) {
      case 'H':
      case 'f':
        // Parameters count from 1 and cells from 0: `CSI 5;10H` gives row 4, column 9. Positions
        // past the edge are held at it.
        cy_ = std::min(arg(0, 1), h_) - 1;
        cx_ = std::min(arg(1, 1), w_) - 1;
        break;
      case 'A':
        cy_ = std::max<std::int64_t>(cy_ - arg(0, 1), 0);
        break;
      case 'B':
        cy_ = std::min(cy_ + arg(0, 1), h_ - 1);
        break;
      case 'C':
        cx_ = std::min(cx_ + arg(0, 1), w_ - 1);
        break;
      case 'D':
        cx_ = std::max<std::int64_t>(cx_ - arg(0, 1), 0);
        break;
      case 'G':
        cx_ = std::min(arg(0, 1), w_) - 1;
        break;
      case 'd':
        cy_ = std::min(arg(0, 1), h_) - 1;
        break;
      case 'K':
        if (arg(0, 0) != 0) fail("EL other than to the end");
        erase(cy_, cx_, w_);
        break;
      case 'X':
        // Blanks that many cells from the cursor on, which itself stays in place.
        erase(cy_, cx_, std::min(cx_ + arg(0, 1), w_));
        break;
      case 'J':
        if (arg(0, 0) == 0) {
          erase(cy_, cx_, w_);
          for (std::int64_t y = cy_ + 1; y < h_; ++y) erase(y, 0, w_);
        } else if (arg(0, 0) == 2) {
          for (std::int64_t y = 0; y < h_; ++y) erase(y, 0, w_);
        } else {
          fail("ED 1");
        }
        break;
      case 'b':
        if (last_.empty()) fail("REP with no character before it");
        // Each copy goes through put with the current style, so it wraps and scrolls like typed
        // text. An error, such as having nothing to repeat, ends the loop.
        for (std::int64_t n = arg(0, 1); n > 0 && error_.empty(); --n) {
          put(last_, unicode::ClusterWidth(last_));
        }
        break;
      case 'r':
        // `CSI 2;10r` sets rows 1 to 9, both included; without parameters the region is the whole
        // screen. The cursor goes to the top left corner.
        top_ = arg(0, 1) - 1;
        bottom_ = std::min(arg(1, h_), h_) - 1;
        if (top_ >= bottom_) fail("a scroll region of one row or none");
        cx_ = cy_ = 0;
        break;
      case 'S':
        scrollUp(arg(0, 1));
        break;
      case 'T':
        scrollDown(arg(0, 1));
        break;
      case 'm':
        sgr(p);
        break;
      default:
        fail(std::string("CSI ") + f);
    }
    return i;
  }

  void sgr(const std::vector<std::int64_t>& p) {
    for (std::size_t k = 0; k < p.size(); ++k) {
      // A parameter left out counts as 0, so a bare `CSI m` resets the style.
      const std::int64_t v = std::max<std::int64_t>(p[k], 0);
      const auto colour = [&](Color& c) {
        // Reads the numbers after 38 or 48 and moves k to the last one used; the loop then steps
        // to the next code. In `38;5;208;1`, k goes from 0 to 2 and then to 3, which sets bold.
        if (k + 2 < p.size() && p[k + 1] == 5) {
          c = static_cast<Color>(p[k + 2]);
          k += 2;
        } else if (k + 4 < p.size() && p[k + 1] == 2) {
          c = ColorRGB(static_cast<std::uint8_t>(p[k + 2]), static_cast<std::uint8_t>(p[k + 3]),
                       static_cast<std::uint8_t>(p[k + 4]));
          k += 4;
        } else {
          fail("an extended colour cut short");
        }
      };
      const auto set = [&](AttrMask bit, bool on) {
        style_.attrs = static_cast<AttrMask>(on ? (style_.attrs | bit) : (style_.attrs & ~bit));
      };
      if (v == 0) {
        style_ = CellStyle{};
      } else if (v == 1) {
        set(AttrBold, true);
      } else if (v == 2) {
        set(AttrDim, true);
      } else if (v == 3) {
        set(AttrItalic, true);
      } else if (v == 4) {
        set(AttrUnderline, true);
      } else if (v == 7) {
        set(AttrReverse, true);
      } else if (v == 9) {
        set(AttrStrikethrough, true);
      } else if (v == 22) {
        set(AttrBold | AttrDim, false);
      } else if (v == 23) {
        set(AttrItalic, false);
      } else if (v == 24) {
        set(AttrUnderline, false);
      } else if (v == 27) {
        set(AttrReverse, false);
      } else if (v == 29) {
        set(AttrStrikethrough, false);
      } else if (v >= 30 && v <= 37) {
        // The palette index is the distance from 30, so 31 gives colour 1.
        style_.fg = static_cast<Color>(v - 30);
      } else if (v == 38) {
        colour(style_.fg);
      } else if (v == 39) {
        style_.fg = ColorDefault;
      } else if (v >= 40 && v <= 47) {
        style_.bg = static_cast<Color>(v - 40);
      } else if (v == 48) {
        colour(style_.bg);
      } else if (v == 49) {
        style_.bg = ColorDefault;
      } else if (v >= 90 && v <= 97) {
        // The bright colours follow the first eight: 91 gives 91 - 90 + 8 = 9.
        style_.fg = static_cast<Color>(v - 90 + 8);
      } else if (v >= 100 && v <= 107) {
        style_.bg = static_cast<Color>(v - 100 + 8);
      } else {
        fail("SGR " + std::to_string(v));
      }
    }
  }

  std::int64_t w_, h_;
  Options o_;
  std::vector<VtCell> cells_;
  std::int64_t cx_ = 0, cy_ = 0;
  // Set only by put, with cx_ held at the last column. Whatever moves the cursor has to clear it,
  // or the next character would start a new row.
  bool wrap_ = false;
  CellStyle style_{};
  // Both rows of the scroll region are included and count from 0.
  std::int64_t top_ = 0, bottom_;
  bool g0Lines_ = false, g1Lines_ = false, shifted_ = false;
  bool cursorVisible_ = true;
  bool sync_ = false;
  std::string last_;
  std::string error_;
};

// The first cell where the model differs from what the grid holds, with
// the grid's styles as the terminal shows them (`shown`) and its text as
// `text` gives it (the line-drawing of an ASCII terminal, say); empty when
// they are equal.
inline std::string Difference(
    const VtModel& vt, const Grid& grid, const std::function<CellStyle(CellStyle)>& shown,
    const std::function<std::string(const Cell&)>& text = [](const Cell& c) { return c.text; }) {
  // Checked first, because the loops run over the grid's size and would otherwise ask the model
  // for cells it does not have.
  if (vt.Width() != grid.Width() || vt.Height() != grid.Height()) return "the sizes differ";
  for (std::int64_t y = 0; y < grid.Height(); ++y) {
    for (std::int64_t x = 0; x < grid.Width(); ++x) {
      const Cell c = grid.At(x, y);
      const VtCell want{text(c), c.width, shown(c.style)};
      const VtCell& got = vt.At(x, y);
      // Text, width and style must all match. The cursor, its visibility and the synchronized mode
      // are not compared here.
      if (got == want) continue;
      const auto describe = [](const VtCell& v) {
        return "\"" + v.text + "\" w" + std::to_string(v.width) + " fg" +
               std::to_string(v.style.fg) + " bg" + std::to_string(v.style.bg) + " a" +
               std::to_string(v.style.attrs);
      };
      return "cell (" + std::to_string(x) + ", " + std::to_string(y) + "): terminal " +
             describe(got) + ", grid " + describe(want);
    }
  }
  return {};
}

}  // namespace widgets::testing
