#include "widgets/term/detail/output_writer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "widgets/term/detail/color_match.h"
#include "widgets/term/detail/plain_wide.h"
#include "widgets/term/detail/terminfo_acs.h"
#include "widgets/term/unicode.h"

namespace widgets::detail {

namespace {

using Slot = Grid::Slot;

// More bytes than any motion: a way the terminal does not have.
constexpr std::size_t kImpossible = SIZE_MAX / 4;

std::size_t Digits(std::int64_t v) {
  std::size_t n = 1;
  for (; v >= 10; v /= 10) ++n;
  return n;
}

// A cell no grid cell equals: where the terminal's cell is not known.
constexpr Slot kUnknownCell{0xFFFFFFFF, 0, 0, 0, 0xFF00};

constexpr Slot BlankSlot() { return Slot{U' ', ColorDefault, ColorDefault, AttrNone, 0}; }

// Rewriting more cells than this to cross a gap never beats a motion.
constexpr std::int64_t kMaxGapRewrite = 8;

bool IsAsciiCell(const Slot& s) { return !(s.meta & Grid::kPooled) && s.ch >= 0x20 && s.ch < 0x7F; }

bool Wide(const Slot& s) { return (s.meta & Grid::kWide) != 0; }
bool Continuation(const Slot& s) { return (s.meta & Grid::kContinuation) != 0; }

// Wide characters every terminal of this century counts as two columns:
// ideographs, kana, Hangul, fullwidth forms.
bool SettledWide(char32_t c) {
  return unicode::detail::IsPlainWide(c) || (c >= 0x1100 && c <= 0x115F) ||
         (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
         (c >= 0x20000 && c <= 0x3FFFD);
}

// Marks that join the letter before them the same way everywhere.
bool PlainMark(char32_t c) {
  return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE20 && c <= 0xFE2F);
}

// Whether `text` is one printable cluster a terminal can be sent as it is:
// valid UTF-8, no control, and a first character that takes columns.
bool Sendable(std::string_view text) {
  if (text.empty()) return false;
  const unicode::Cluster c = unicode::NextCluster(text, 0);
  if (c.end != text.size()) return false;
  for (std::size_t i = 0; i < text.size();) {
    const unicode::Decoded d = unicode::DecodeUtf8(text, i);
    if (!d.valid || !unicode::IsPrintable(d.cp)) return false;
    // The first character must not be one that joins the cell before it.
    if (i == 0 && (PlainMark(d.cp) || d.cp == 0x200D || (d.cp >= 0xFE00 && d.cp <= 0xFE0F) ||
                   d.cp == 0x200B || d.cp == 0x200C)) {
      return false;
    }
    i += d.length;
  }
  return true;
}

void AppendDecimalSgr(std::string& out, int code) {
  out += ';';
  out += std::to_string(code);
}

// The SGR parameters that set colour `c` (as shown) in the foreground or
// background.
void AppendEcmaColor(std::string& out, Color c, bool fg) {
  const int base = fg ? 30 : 40;
  if (c < 0) {
    AppendDecimalSgr(out, base + 9);
  } else if (IsRGB(c)) {
    const std::int32_t v = RGBValue(c);
    out += fg ? ";38;2;" : ";48;2;";
    out += std::to_string((v >> 16) & 0xFF) + ';' + std::to_string((v >> 8) & 0xFF) + ';' +
           std::to_string(v & 0xFF);
  } else if (c < 8) {
    AppendDecimalSgr(out, base + c);
  } else if (c < 16) {
    AppendDecimalSgr(out, base + 60 + c - 8);
  } else {
    out += fg ? ";38;5;" : ";48;5;";
    out += std::to_string(c);
  }
}

struct AttrCode {
  AttrMask bit;
  int on;
  int off;
};
constexpr AttrCode kAttrCodes[] = {{AttrBold, 1, 22},    {AttrDim, 2, 22},
                                   {AttrItalic, 3, 23},  {AttrUnderline, 4, 24},
                                   {AttrReverse, 7, 27}, {AttrStrikethrough, 9, 29}};

// Turns "\e[;1;7m"-style parameter lists (each with a leading ';') into a
// sequence; an empty list is a reset.
void AppendCsiM(std::string& out, std::string_view params) {
  out += "\x1b[";
  if (!params.empty()) out.append(params.substr(1));
  out += 'm';
}

}  // namespace

OutputWriter::OutputWriter(TerminalCaps caps, Charset charset)
    : caps_(std::move(caps)), charset_(charset) {
  const std::pair<const std::string*, AttrMask> attrs[] = {
      {&caps_.bold, AttrBold},   {&caps_.dim, AttrDim},        {&caps_.rev, AttrReverse},
      {&caps_.sitm, AttrItalic}, {&caps_.smul, AttrUnderline}, {&caps_.smxx, AttrStrikethrough}};
  for (const auto& [cap, bit] : attrs) {
    if (!cap->empty()) attrsShown_ |= bit;
  }
  sync_ = !caps_.syncBegin.empty();
  ecmaCup_ = caps_.cup.Text() == "\x1b[%i%p1%d;%p2%dH";
}

void OutputWriter::SetSync(bool on) {
  if (on && caps_.syncBegin.empty()) {
    caps_.syncBegin = "\x1b[?2026h";
    caps_.syncEnd = "\x1b[?2026l";
  }
  sync_ = on;
}

std::string_view OutputWriter::Frame(Grid& grid,
                                     std::optional<std::pair<std::int64_t, std::int64_t>> cursor) {
  out_.clear();
  if (sync_) out_ = caps_.syncBegin;
  const std::size_t prefix = out_.size();
  if (!known_ || grid.Width() != width_ || grid.Height() != height_) repaint(grid);
  collect(grid);
  if (!runs_.empty()) {
    scrollShifted(grid);
    for (const Run& r : runs_) writeRow(grid, r.y, r.x0, r.x1);
  }
  placeCursor(cursor);
  if (out_.size() == prefix) {
    out_.clear();
    return {};
  }
  if (sync_) out_ += caps_.syncEnd;
  return out_;
}

// The terminal's state is unknown: attributes reset, scroll region the whole
// screen, the screen cleared (the model then holds blanks), cursor home.
void OutputWriter::repaint(Grid& grid) {
  width_ = grid.Width();
  height_ = grid.Height();
  grid.MarkAllChanged();
  out_ += caps_.sgr0;
  sgr_ = StyleDefault;
  acs_ = false;
  if (charset_ == Charset::kAscii) out_ += caps_.enacs;
  if (caps_.csr.Present() && height_ > 1) caps_.csr.Append(out_, 0, static_cast<int>(height_ - 1));
  const std::size_t cells = static_cast<std::size_t>(width_ * height_);
  if (!caps_.clear.empty()) {
    out_ += caps_.clear;
    cells_.assign(cells, BlankSlot());
    cx_ = cy_ = 0;
  } else {
    cells_.assign(cells, kUnknownCell);
    cx_ = cy_ = -1;
  }
  cursorShown_.reset();
  cursorAt_.reset();
  known_ = true;
}

void OutputWriter::collect(Grid& grid) {
  runs_.clear();
  grid.TakeChanges([this](std::int64_t y, std::int64_t x, std::span<const Slot> slots) {
    runs_.push_back(Run{y, x, x + static_cast<std::int64_t>(slots.size())});
  });
}

// Writes the cells of row y in x0 .. x1 - 1 that differ from the model.
void OutputWriter::writeRow(const Grid& grid, std::int64_t y, std::int64_t x0, std::int64_t x1) {
  const Slot* row = grid.RowSlots(y).data();
  std::int64_t x = x0;
  while (x < x1) {
    if (row[x].SameAs(cells_[at(x, y)])) {
      ++x;
      continue;
    }
    if (Continuation(row[x]) && x > 0) --x;
    goTo(grid, row, x, y);
    writeFrom(grid, row, y, x, x1);
  }
}

// From the cursor's place to cell x of row y: a motion, or the cells between
// written again where that is fewer bytes.
void OutputWriter::goTo(const Grid& grid, const Slot* row, std::int64_t x, std::int64_t y) {
  if (cx_ == x && cy_ == y) return;
  const CellStyle target = ShownStyle(row[x].Style());
  scratch_.clear();
  appendMotion(scratch_, x, y);
  if (cy_ == y && cx_ >= 0 && cx_ < x && x - cx_ <= kMaxGapRewrite) {
    scratch2_.clear();
    appendSgr(scratch2_, sgr_, target);
    const std::size_t move = scratch_.size() + scratch2_.size();
    if (gapCost(grid, row, cx_, x, target) < move) {
      for (std::int64_t g = cx_; g < x; g += std::max(row[g].Width(), 1)) {
        writeCell(grid, row, g, y);
      }
      return;
    }
  }
  out_ += scratch_;
  cx_ = x;
  cy_ = y;
}

// The bytes of writing cells from .. to - 1 again, which the terminal shows
// already, and then the change to `target`; SIZE_MAX where they cannot be
// written blindly (a cluster of uncertain width, half a wide character).
std::size_t OutputWriter::gapCost(const Grid& grid, const Slot* row, std::int64_t from,
                                  std::int64_t to, CellStyle target) {
  if (Continuation(row[from])) return SIZE_MAX;
  std::size_t cost = 0;
  std::optional<CellStyle> style = sgr_;
  bool acs = acs_;
  for (std::int64_t g = from; g < to; ++g) {
    const Slot& c = row[g];
    if (Continuation(c)) continue;
    if (!c.SameAs(cells_[at(g, cy_)]) || uncertainWidth(grid, c) || g + c.Width() > to) {
      return SIZE_MAX;
    }
    const CellStyle shown = ShownStyle(c.Style());
    scratch2_.clear();
    appendSgr(scratch2_, style, shown);
    style = shown;
    bool cellAcs = false;
    text_.clear();
    appendText(grid, c, cellAcs);
    if (cellAcs != acs) cost += (cellAcs ? caps_.smacs : caps_.rmacs).size();
    acs = cellAcs;
    cost += scratch2_.size() + text_.size();
  }
  scratch2_.clear();
  appendSgr(scratch2_, style, target);
  return cost + scratch2_.size() + (acs != acs_ ? caps_.rmacs.size() : 0);
}

// Writes cells from x on while they differ from the model, with the cursor
// at x; stops where the cursor has to move.
void OutputWriter::writeFrom(const Grid& grid, const Slot* row, std::int64_t y, std::int64_t& x,
                             std::int64_t x1) {
  while (x < x1 && !row[x].SameAs(cells_[at(x, y)])) {
    if (writeErase(row, y, x, x1) || writeRepeat(grid, row, y, x, x1)) {
      if (cx_ != x || cy_ != y) return;
      continue;
    }
    const int w = std::max(row[x].Width(), 1);
    if (caps_.am && !caps_.xenl && y == height_ - 1 && x + w == width_) {
      // Writing the last cell would scroll the screen: it is left as it is.
      remember(x, y, row);
      x += w;
      return;
    }
    writeCell(grid, row, x, y);
    x += w;
    if (cx_ != x || cy_ != y) return;
  }
}

// Blanks the terminal can make by erasing: a space in its erase colours.
bool OutputWriter::erasable(const Slot& cell) const {
  if (cell.ch != U' ' || cell.meta != 0) return false;
  const CellStyle s = ShownStyle(cell.Style());
  return s.attrs == AttrNone && s.fg == ColorDefault && (s.bg == ColorDefault || caps_.bce);
}

// A run of blanks as `el` (to the end of the row) or `ech`, where that is
// shorter than writing them.
bool OutputWriter::writeErase(const Slot* row, std::int64_t y, std::int64_t& x, std::int64_t x1) {
  if ((caps_.el.empty() && !caps_.ech.Present()) || !erasable(row[x])) return false;
  std::int64_t same = x + 1;
  while (same < width_ && row[same].SameAs(row[x])) ++same;
  // The blanks to write: up to the last that differs from the model.
  std::int64_t last = x;
  for (std::int64_t i = x; i < std::min(same, x1); ++i) {
    if (!row[i].SameAs(cells_[at(i, y)])) last = i;
  }
  const std::int64_t n = last - x + 1;
  const CellStyle shown = ShownStyle(row[x].Style());
  std::int64_t end = 0;
  if (same == width_ && !caps_.el.empty() && caps_.el.size() < static_cast<std::size_t>(n)) {
    setStyle(shown);
    out_ += caps_.el;
    end = width_;
  } else if (caps_.ech.Present() &&
             caps_.ech.Length(static_cast<int>(n)) + (last + 1 < x1 ? 4 : 0) <
                 static_cast<std::size_t>(n)) {
    setStyle(shown);
    caps_.ech.Append(out_, static_cast<int>(n));
    end = x + n;
  } else {
    return false;
  }
  cutWide(x, end, y);
  std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(at(x, y)),
            cells_.begin() + static_cast<std::ptrdiff_t>(at(end - 1, y)) + 1, row[x]);
  x = std::min(end, x1);
  if (end == width_) x = x1;
  return true;
}

// A run of one narrow character as the character and `rep`, where shorter.
bool OutputWriter::writeRepeat(const Grid& grid, const Slot* row, std::int64_t y, std::int64_t& x,
                               std::int64_t x1) {
  // Only ASCII: tmux (3.3) repeats nothing else, and a box's '─' run would vanish.
  const bool ascii = row[x].ch >= 0x20 && row[x].ch < 0x7F;
  if (!caps_.repSuffix.Present() || row[x].meta != 0 || !ascii || uncertainWidth(grid, row[x]))
    return false;
  std::int64_t end = x + 1;
  while (end < x1 && row[end].SameAs(row[x])) ++end;
  // The screen's last cell is left to writeFrom, which knows its rules.
  if (caps_.am && !caps_.xenl && y == height_ - 1 && end == width_) --end;
  const auto n = static_cast<int>(end - x);
  if (n < 2) return false;
  bool acs = false;
  text_.clear();
  appendText(grid, row[x], acs);
  if (text_.size() + caps_.repSuffix.Length(0, n) >= text_.size() * static_cast<std::size_t>(n)) {
    return false;
  }
  writeCell(grid, row, x, y);
  caps_.repSuffix.Append(out_, 0, n);
  for (std::int64_t i = x + 1; i < end; ++i) remember(i, y, row);
  advance(end - 1, y, 1);
  x = end;
  return true;
}

// Writes cell x of row y (both halves of a wide one) at the cursor.
void OutputWriter::writeCell(const Grid& grid, const Slot* row, std::int64_t x, std::int64_t y) {
  const Slot& cell = row[x];
  bool acs = false;
  text_.clear();
  appendText(grid, cell, acs);
  setStyle(ShownStyle(cell.Style()));
  setAcs(acs);
  out_ += text_;
  remember(x, y, row);
  advance(x, y, std::max(cell.Width(), 1));
  // Where terminals may count the cluster otherwise, the cursor's column is
  // not trusted: the next cell is reached by a motion.
  if (uncertainWidth(grid, cell)) cx_ = -1;
}

// The bytes that show `cell` in the terminal's character set; `acs` says
// whether they are in its line-drawing set. A cell the terminal cannot show
// gets one stand-in a column.
void OutputWriter::appendText(const Grid& grid, const Slot& cell, bool& acs) {
  acs = false;
  if (IsAsciiCell(cell)) {
    text_ += static_cast<char>(cell.ch);
    return;
  }
  const int width = std::max(cell.Width(), 1);
  const std::string_view text = grid.Text(cell, buf_);
  const auto standIn = [&] {
    if (charset_ == Charset::kUtf8 && width == 1) {
      text_ += "\xEF\xBF\xBD";
    } else {
      text_.append(static_cast<std::size_t>(width), '?');
    }
  };
  if (!Sendable(text)) return standIn();
  switch (charset_) {
    case Charset::kUtf8:
      text_ += text;
      return;
    case Charset::kAscii: {
      const char letter = (cell.meta & Grid::kPooled) ? 0 : AcsLetter(cell.ch);
      const char shown = letter ? caps_.AcsChar(letter) : 0;
      if (shown == 0 || caps_.smacs.empty()) return standIn();
      text_ += shown;
      acs = true;
      return;
    }
    case Charset::kOther: {
      const std::size_t before = text_.size();
      std::mbstate_t state{};
      for (std::size_t i = 0; i < text.size();) {
        const unicode::Decoded d = unicode::DecodeUtf8(text, i);
        char bytes[MB_LEN_MAX];
        const std::size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(d.cp), &state);
        if (n == static_cast<std::size_t>(-1)) {
          text_.resize(before);
          return standIn();
        }
        text_.append(bytes, n);
        i += d.length;
      }
      return;
    }
  }
}

// Whether terminals may disagree on the columns `cell` takes: emoji, flags,
// sequences with joiners or selectors, letters with marks beyond the common
// ones.
bool OutputWriter::uncertainWidth(const Grid& grid, const Slot& cell) {
  if (IsAsciiCell(cell) || Continuation(cell)) return false;
  if (!(cell.meta & Grid::kPooled)) {
    if (cell.ch < 0x1100) return false;
    return Wide(cell) ? !SettledWide(cell.ch) : cell.ch >= 0x1F000;
  }
  const std::string_view text = grid.Text(cell, buf_);
  const unicode::Decoded first = unicode::DecodeUtf8(text, 0);
  if (first.cp >= 0x1100) return true;
  for (std::size_t i = first.length; i < text.size();) {
    const unicode::Decoded d = unicode::DecodeUtf8(text, i);
    if (!PlainMark(d.cp)) return true;
    i += d.length;
  }
  return false;
}

// The model after cell x of row y was written: the halves of wide characters
// the write cut are no longer known, a cluster of several code points is
// never taken as known (the grid may give its pool slot to another).
void OutputWriter::remember(std::int64_t x, std::int64_t y, const Slot* row) {
  const Slot& cell = row[x];
  const std::int64_t end = Wide(cell) && x + 1 < width_ ? x + 2 : x + 1;
  cutWide(x, end, y);
  cells_[at(x, y)] = (cell.meta & Grid::kPooled) ? kUnknownCell : cell;
  if (end == x + 2) cells_[at(x + 1, y)] = row[x + 1];
}

// Cells from .. end - 1 of row y are about to change: a wide character
// whose other half lies outside them is no longer known.
void OutputWriter::cutWide(std::int64_t from, std::int64_t end, std::int64_t y) {
  if (from > 0 && Continuation(cells_[at(from, y)])) cells_[at(from - 1, y)] = kUnknownCell;
  if (end < width_ && end > from && Wide(cells_[at(end - 1, y)])) {
    cells_[at(end, y)] = kUnknownCell;
  }
}

// Where the cursor is after a cell of `width` columns was written at x:
// after the last column it waits there (xenl; its column is then not
// trusted), wraps (am), or stays.
void OutputWriter::advance(std::int64_t x, std::int64_t y, int width) {
  cy_ = y;
  const std::int64_t next = x + width;
  if (next < width_) {
    cx_ = next;
  } else if (caps_.am && caps_.xenl) {
    cx_ = -1;
  } else if (caps_.am) {
    cx_ = 0;
    cy_ = y + 1;
  } else {
    cx_ = width_ - 1;
  }
}

// The cursor where the caller wants it, shown; or hidden.
void OutputWriter::placeCursor(const std::optional<std::pair<std::int64_t, std::int64_t>>& at) {
  const bool inside =
      at && at->first >= 0 && at->first < width_ && at->second >= 0 && at->second < height_;
  if (inside) {
    if (cx_ != at->first || cy_ != at->second) {
      appendMotion(out_, at->first, at->second);
      cx_ = at->first;
      cy_ = at->second;
    }
    if (cursorShown_ != true) out_ += caps_.cnorm;
  } else if (cursorShown_ != false) {
    out_ += caps_.civis;
  }
  cursorShown_ = inside;
  cursorAt_ = inside ? at : std::nullopt;
}

// The shortest motion from the cursor to (x, y): cup, or a vertical and a
// horizontal one, or a carriage return and line feeds. The choices are
// weighed by their lengths; only the one taken is written.
void OutputWriter::appendMotion(std::string& out, std::int64_t x, std::int64_t y) const {
  enum { kCup, kHome, kRow, kSplit, kLines } best = kCup;
  std::size_t cost = caps_.cup.Length(static_cast<int>(y), static_cast<int>(x));
  const auto consider = [&](decltype(best) how, std::size_t c) {
    if (c < cost) {
      best = how;
      cost = c;
    }
  };
  if (x == 0 && y == 0 && !caps_.home.empty()) consider(kHome, caps_.home.size());
  // ECMA-48's CUP takes the column as 1 where it is left out.
  if (x == 0 && ecmaCup_) consider(kRow, 3 + Digits(y + 1));
  Step down, across;
  if (cy_ >= 0) {
    down = vertical(y);
    across = horizontal(x);
    consider(kSplit, down.cost + across.cost);
    // CR LF lands in column 0 whether or not the terminal adds a CR to a LF.
    if (y > cy_ && y - cy_ <= 3 && !caps_.cr.empty()) {
      consider(kLines,
               caps_.cr.size() + static_cast<std::size_t>(y - cy_) + (x == 0 ? 0 : forwardCost(x)));
    }
  }
  switch (best) {
    case kCup:
      caps_.cup.Append(out, static_cast<int>(y), static_cast<int>(x));
      return;
    case kHome:
      out += caps_.home;
      return;
    case kRow:
      out += "\x1b[" + std::to_string(y + 1) + "H";
      return;
    case kSplit:
      appendVertical(out, down, y);
      appendHorizontal(out, across, x);
      return;
    case kLines:
      out += caps_.cr;
      out.append(static_cast<std::size_t>(y - cy_), '\n');
      if (x > 0) appendForward(out, x);
      return;
  }
}

// The cheapest way from the cursor's row to row y, keeping the column.
OutputWriter::Step OutputWriter::vertical(std::int64_t y) const {
  Step best;
  if (y == cy_) return {Step::kStay, 0};
  const auto consider = [&best](Step::Kind k, std::size_t c) {
    if (c < best.cost) best = {k, c};
  };
  const auto n = static_cast<int>(y > cy_ ? y - cy_ : cy_ - y);
  if (caps_.vpa.Present()) consider(Step::kAbsolute, caps_.vpa.Length(static_cast<int>(y)));
  if (y > cy_ && caps_.cud.Present()) consider(Step::kRelative, caps_.cud.Length(n));
  if (y < cy_ && caps_.cuu.Present()) consider(Step::kRelative, caps_.cuu.Length(n));
  if (y < cy_ && n == 1 && !caps_.cuu1.empty()) consider(Step::kOne, caps_.cuu1.size());
  return best;
}

// The cheapest way from the cursor's column to column x, on its row.
OutputWriter::Step OutputWriter::horizontal(std::int64_t x) const {
  Step best;
  if (cx_ >= 0 && x == cx_) return {Step::kStay, 0};
  const auto consider = [&best](Step::Kind k, std::size_t c) {
    if (c < best.cost) best = {k, c};
  };
  if (caps_.hpa.Present()) consider(Step::kAbsolute, caps_.hpa.Length(static_cast<int>(x)));
  if (!caps_.cr.empty()) consider(Step::kReturn, caps_.cr.size() + (x == 0 ? 0 : forwardCost(x)));
  if (cx_ >= 0 && x > cx_) consider(Step::kRelative, forwardCost(x - cx_));
  if (cx_ >= 0 && x < cx_) {
    const auto n = static_cast<std::size_t>(cx_ - x);
    if (!caps_.cub1.empty() && n <= 4) consider(Step::kOne, n * caps_.cub1.size());
    if (caps_.cub.Present()) consider(Step::kBack, caps_.cub.Length(static_cast<int>(n)));
  }
  return best;
}

// Writes the step vertical(y) chose.
void OutputWriter::appendVertical(std::string& out, Step step, std::int64_t y) const {
  const auto n = static_cast<int>(y > cy_ ? y - cy_ : cy_ - y);
  switch (step.kind) {
    case Step::kAbsolute:
      caps_.vpa.Append(out, static_cast<int>(y));
      return;
    case Step::kRelative:
      (y > cy_ ? caps_.cud : caps_.cuu).Append(out, n);
      return;
    case Step::kOne:
      out += caps_.cuu1;
      return;
    default:
      return;
  }
}

// Writes the step horizontal(x) chose.
void OutputWriter::appendHorizontal(std::string& out, Step step, std::int64_t x) const {
  switch (step.kind) {
    case Step::kAbsolute:
      caps_.hpa.Append(out, static_cast<int>(x));
      return;
    case Step::kReturn:
      out += caps_.cr;
      if (x > 0) appendForward(out, x);
      return;
    case Step::kRelative:
      appendForward(out, x - cx_);
      return;
    case Step::kOne:
      for (std::int64_t i = x; i < cx_; ++i) out += caps_.cub1;
      return;
    case Step::kBack:
      caps_.cub.Append(out, static_cast<int>(cx_ - x));
      return;
    default:
      return;
  }
}

std::size_t OutputWriter::forwardCost(std::int64_t n) const {
  if (n == 1 && !caps_.cuf1.empty()) return caps_.cuf1.size();
  return caps_.cuf.Present() ? caps_.cuf.Length(static_cast<int>(n)) : kImpossible;
}

void OutputWriter::appendForward(std::string& out, std::int64_t n) const {
  if (n == 1 && !caps_.cuf1.empty()) {
    out += caps_.cuf1;
  } else {
    caps_.cuf.Append(out, static_cast<int>(n));
  }
}

void OutputWriter::setStyle(CellStyle shown) {
  appendSgr(out_, sgr_, shown);
  if (sgr_ != shown && !caps_.ecma48 && caps_.sgr0.find_first_of("\x0f(") != std::string::npos) {
    // An sgr0 that selects the plain character set was in the change.
    acs_ = false;
  }
  sgr_ = shown;
}

void OutputWriter::setAcs(bool on) {
  if (on == acs_) return;
  out_ += on ? caps_.smacs : caps_.rmacs;
  acs_ = on;
}

// The change from `from` (none: not known) to `to`, both as shown.
void OutputWriter::appendSgr(std::string& out, const std::optional<CellStyle>& from,
                             CellStyle to) const {
  if (from == to) return;
  if (caps_.ecma48) {
    appendEcmaSgr(out, from, to);
  } else {
    appendCapsSgr(out, from, to);
  }
}

// ECMA-48 SGR: a reset and what `to` has on, or only what changes where the
// terminal knows the codes that end one attribute; whichever is shorter.
void OutputWriter::appendEcmaSgr(std::string& out, const std::optional<CellStyle>& from,
                                 CellStyle to) const {
  std::string full;
  for (const AttrCode& a : kAttrCodes) {
    if (to.attrs & a.bit) AppendDecimalSgr(full, a.on);
  }
  if (to.fg != ColorDefault) AppendEcmaColor(full, to.fg, true);
  if (to.bg != ColorDefault) AppendEcmaColor(full, to.bg, false);
  if (!full.empty()) full.insert(0, ";0");
  std::string delta;
  bool deltaOk = from.has_value();
  if (from) {
    const AttrMask off = from->attrs & ~to.attrs;
    const AttrMask on = to.attrs & ~from->attrs;
    // 22 ends bold and dim alike: whichever of them stays is set again.
    const bool intensityOff = (off & (AttrBold | AttrDim)) != 0;
    if (off && !caps_.sgrOffCodes) deltaOk = false;
    if (intensityOff) AppendDecimalSgr(delta, 22);
    for (const AttrCode& a : kAttrCodes) {
      const bool again = intensityOff && (a.bit & (AttrBold | AttrDim)) && (to.attrs & a.bit);
      if ((on & a.bit) || again) AppendDecimalSgr(delta, a.on);
      if ((off & a.bit) && a.off != 22) AppendDecimalSgr(delta, a.off);
    }
    if (from->fg != to.fg) AppendEcmaColor(delta, to.fg, true);
    if (from->bg != to.bg) AppendEcmaColor(delta, to.bg, false);
  }
  const auto cost = [](const std::string& p) { return p.empty() ? 3 : p.size() + 2; };
  AppendCsiM(out, deltaOk && !delta.empty() && cost(delta) < cost(full) ? delta : full);
}

// Terminfo's strings: sgr0 where anything ends, then each attribute and
// colour that `to` has and the terminal does not show yet.
void OutputWriter::appendCapsSgr(std::string& out, const std::optional<CellStyle>& from,
                                 CellStyle to) const {
  CellStyle base = from.value_or(CellStyle{ColorDefault - 1, ColorDefault - 1, 0xFFFF});
  const bool reset = !from || (base.attrs & ~to.attrs) != 0 ||
                     (to.fg == ColorDefault && base.fg != ColorDefault && caps_.op.empty()) ||
                     (to.bg == ColorDefault && base.bg != ColorDefault && caps_.op.empty());
  if (reset) {
    out += caps_.sgr0;
    base = StyleDefault;
  }
  const std::pair<const std::string*, AttrMask> attrs[] = {
      {&caps_.bold, AttrBold},   {&caps_.dim, AttrDim},        {&caps_.rev, AttrReverse},
      {&caps_.sitm, AttrItalic}, {&caps_.smul, AttrUnderline}, {&caps_.smxx, AttrStrikethrough}};
  for (const auto& [cap, bit] : attrs) {
    if ((to.attrs & bit) && !(base.attrs & bit)) out += *cap;
  }
  if ((to.fg == ColorDefault && base.fg != ColorDefault) ||
      (to.bg == ColorDefault && base.bg != ColorDefault)) {
    out += caps_.op;
    base.fg = base.bg = ColorDefault;
  }
  if (to.fg != base.fg && to.fg != ColorDefault) appendColor(out, to.fg, true);
  if (to.bg != base.bg && to.bg != ColorDefault) appendColor(out, to.bg, false);
}

void OutputWriter::appendColor(std::string& out, Color c, bool fg) const {
  if (IsRGB(c)) {
    const std::int32_t v = RGBValue(c);
    (fg ? caps_.setrgbf : caps_.setrgbb).Append(out, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  } else {
    (fg ? caps_.setaf : caps_.setab).Append(out, c);
  }
}

CellStyle OutputWriter::ShownStyle(CellStyle style) const {
  CellStyle s{shownColor(style.fg), shownColor(style.bg),
              static_cast<AttrMask>(style.attrs & attrsShown_)};
  if (caps_.ncv != 0 && (s.fg != ColorDefault || s.bg != ColorDefault)) {
    // Terminfo's bits: 1 underline, 2 reverse, 4 dim, 5 bold.
    const std::pair<int, AttrMask> ncv[] = {
        {1, AttrUnderline}, {2, AttrReverse}, {4, AttrDim}, {5, AttrBold}};
    for (const auto& [bit, attr] : ncv) {
      if (caps_.ncv & (1 << bit)) s.attrs = static_cast<AttrMask>(s.attrs & ~attr);
    }
  }
  return s;
}

// A colour as this terminal shows it: the palette it has, direct colour, or
// the nearest it has (see color_match.h).
Color OutputWriter::shownColor(Color c) const {
  if (caps_.colors < 8 || c == ColorDefault || (!IsRGB(c) && (c < 0 || c > 255))) {
    return ColorDefault;
  }
  const bool rgbOnly = caps_.direct && !caps_.ecma48 && caps_.colors < 256;
  if (!IsRGB(c)) {
    if (c < 8 || (c < 16 && caps_.colors >= 16) || (c < 256 && caps_.colors >= 256)) return c;
    if (caps_.direct && (caps_.ecma48 || caps_.setrgbf.Present())) {
      const std::int32_t v = PaletteRGB(c);
      return ColorRGB(static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                      static_cast<std::uint8_t>(v));
    }
    return NearestColor(PaletteRGB(c), caps_.colors);
  }
  if (caps_.direct && (caps_.ecma48 || caps_.setrgbf.Present() || rgbOnly)) return c;
  return NearestColor(RGBValue(c), caps_.colors);
}

// Whether row y of the grid is what the terminal shows in row y + shift.
bool OutputWriter::shiftedRow(const Grid& grid, std::int64_t y, std::int64_t shift) const {
  const std::int64_t src = y + shift;
  return src >= 0 && src < height_ &&
         std::memcmp(grid.RowSlots(y).data(), cells_.data() + at(0, src),
                     static_cast<std::size_t>(width_) * sizeof(Slot)) == 0;
}

// Rows of this frame that are rows of the terminal shifted up or down (by at
// most kMaxShift): the stretch of them holding the most changed rows is
// scrolled into place inside a scroll region when that costs fewer bytes
// than rewriting it, and its rows are then written against the shifted
// model. The comparisons stop at the first cell that differs, so a frame
// without such rows costs little more than its runs.
void OutputWriter::scrollShifted(const Grid& grid) {
  constexpr std::int64_t kMaxShift = 8;
  if (runs_.size() < 2 || height_ < 3 || width_ == 0) return;
  const bool region = caps_.csr.Present();
  // The shift most runs agree on: a run whose cells are those of a row
  // that many rows away.
  // Blanks match everywhere and say nothing; a dozen runs say enough.
  constexpr int kVoters = 12;
  std::int64_t votes[2 * kMaxShift + 1] = {};
  int voters = 0;
  for (const Run& r : runs_) {
    const Slot* row = grid.RowSlots(r.y).data();
    if (row[r.x0].ch == U' ' || ++voters > kVoters) continue;
    const auto bytes = static_cast<std::size_t>(r.x1 - r.x0) * sizeof(Slot);
    for (std::int64_t k = -kMaxShift; k <= kMaxShift; ++k) {
      const std::int64_t src = r.y + k;
      if (k == 0 || src < 0 || src >= height_) continue;
      const Slot* old = cells_.data() + at(r.x0, src);
      if (row[r.x0].SameAs(*old) && std::memcmp(row + r.x0, old, bytes) == 0) {
        ++votes[k + kMaxShift];
      }
    }
  }
  std::int64_t shift = 0, most = 1;
  for (std::int64_t k = -kMaxShift; k <= kMaxShift; ++k) {
    const std::int64_t n = votes[k + kMaxShift];
    if (n > most || (n == most && shift != 0 && std::abs(k) < std::abs(shift))) {
      most = n;
      shift = k;
    }
  }
  if (shift == 0) return;
  // The stretch around changed rows where every row is the old row `shift`
  // away, with the most changed rows in it.
  std::int64_t bestFrom = 0, bestLen = 0, bestScore = 0;
  for (std::size_t i = 0; i < runs_.size();) {
    const std::int64_t y = runs_[i].y;
    if (!shiftedRow(grid, y, shift)) {
      for (++i; i < runs_.size() && runs_[i].y == y; ++i) {
      }
      continue;
    }
    std::int64_t from = y, to = y;
    while (from > 0 && shiftedRow(grid, from - 1, shift)) --from;
    while (to + 1 < height_ && shiftedRow(grid, to + 1, shift)) ++to;
    std::int64_t score = 0, last = -1;
    for (; i < runs_.size() && runs_[i].y <= to; ++i) {
      if (runs_[i].y != last) ++score;
      last = runs_[i].y;
    }
    if (score > bestScore) {
      bestFrom = from;
      bestLen = to - from + 1;
      bestScore = score;
    }
  }
  if (bestScore < 2) return;
  const std::int64_t k = std::abs(shift);
  const std::int64_t top = shift > 0 ? bestFrom : bestFrom - k;
  const std::int64_t bottom = shift > 0 ? bestFrom + bestLen - 1 + k : bestFrom + bestLen - 1;
  if (!region && (top != 0 || bottom != height_ - 1)) return;
  // Bytes: the stretch's changed cells now (a run costs its cells and a
  // motion to it), against the scroll and the cells it brings in that are
  // not blank.
  constexpr std::size_t kMotion = 4;
  std::size_t rewrite = 0;
  for (const Run& r : runs_) {
    if (r.y >= top && r.y <= bottom) rewrite += static_cast<std::size_t>(r.x1 - r.x0) + kMotion;
  }
  std::size_t scroll = 24;
  const std::int64_t firstNew = shift > 0 ? bottom - k + 1 : top;
  for (std::int64_t y = firstNew; y < firstNew + k; ++y) {
    const Slot* row = grid.RowSlots(y).data();
    for (std::int64_t x = 0; x < width_; ++x) scroll += row[x].SameAs(BlankSlot()) ? 0 : 1;
  }
  if (scroll >= rewrite) return;
  scrollRegion(top, bottom, shift);
  // The stretch's rows are written whole against the shifted model; the
  // other runs as they are.
  std::vector<Run> runs;
  bool added = false;
  for (const Run& r : runs_) {
    if (r.y >= top && r.y <= bottom) {
      if (!added) {
        for (std::int64_t y = top; y <= bottom; ++y) runs.push_back(Run{y, 0, width_});
        added = true;
      }
      continue;
    }
    if (!added && r.y > bottom) {
      for (std::int64_t y = top; y <= bottom; ++y) runs.push_back(Run{y, 0, width_});
      added = true;
    }
    runs.push_back(r);
  }
  if (!added) {
    for (std::int64_t y = top; y <= bottom; ++y) runs.push_back(Run{y, 0, width_});
  }
  runs_ = std::move(runs);
}

// Scrolls rows top .. bottom by `shift` (up where positive) and shifts the
// model with them; the rows brought in are blank in the default colours.
void OutputWriter::scrollRegion(std::int64_t top, std::int64_t bottom, std::int64_t shift) {
  setStyle(StyleDefault);
  setAcs(false);
  const bool whole = top == 0 && bottom == height_ - 1;
  if (!whole) {
    caps_.csr.Append(out_, static_cast<int>(top), static_cast<int>(bottom));
    cx_ = cy_ = -1;  // setting a region moves the cursor home on most terminals
  }
  const auto k = static_cast<int>(std::abs(shift));
  if (shift > 0) {
    moveTo(0, bottom);
    if (k > 1 && caps_.indn.Present()) {
      caps_.indn.Append(out_, k);
    } else {
      for (int i = 0; i < k; ++i) out_ += caps_.ind.empty() ? "\n" : caps_.ind;
    }
  } else {
    moveTo(0, top);
    if (k > 1 && caps_.rin.Present()) {
      caps_.rin.Append(out_, k);
    } else {
      for (int i = 0; i < k; ++i) out_ += caps_.ri;
    }
  }
  if (!whole) caps_.csr.Append(out_, 0, static_cast<int>(height_ - 1));
  cx_ = cy_ = -1;
  // The model: rows move, the rows brought in are blank.
  const auto w = static_cast<std::ptrdiff_t>(width_);
  const auto rowAt = [&](std::int64_t y) {
    return cells_.begin() + static_cast<std::ptrdiff_t>(y) * w;
  };
  if (shift > 0) {
    std::copy(rowAt(top + k), rowAt(bottom + 1), rowAt(top));
    std::fill(rowAt(bottom + 1 - k), rowAt(bottom + 1), BlankSlot());
  } else {
    std::copy_backward(rowAt(top), rowAt(bottom + 1 - k), rowAt(bottom + 1));
    std::fill(rowAt(top), rowAt(top + k), BlankSlot());
  }
}

void OutputWriter::moveTo(std::int64_t x, std::int64_t y) {
  if (cx_ == x && cy_ == y) return;
  appendMotion(out_, x, y);
  cx_ = x;
  cy_ = y;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, -1) < 0 && errno != EINTR) return false;
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace widgets::detail
