#include "widgets/wdgt_text_area.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "widgets/detail/text_edit.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/detail/saturate.h"
#include "widgets/helpers/text_helpers.h"
#include "widgets/term/unicode.h"

namespace widgets {

using detail::TextBuffer;
using detail::TextPos;

namespace {

constexpr KeyCode CtrlKey(char letter) { return static_cast<KeyCode>(KeyCtrlA + (letter - 'A')); }

bool IsLineBreak(std::string_view cluster) { return cluster == "\n"; }

// One row on the screen: the characters start .. end, then the place the
// next row starts (after the line break, or at end when the row was cut).
struct Row {
  TextPos start, end, next;
  bool lastOfLine = false;  // the cursor may stand at `end`
  bool Holds(std::int64_t at) const {
    return start.index <= at && (at < next.index || (lastOfLine && at <= end.index));
  }
};

// How the text falls into rows of `width` columns: a line's rows are found
// from its start, so finding a row costs at most its line.
class RowMap {
 public:
  RowMap(const TextBuffer& text, std::int64_t columns, bool wrapped)
      : t(text), width(std::max<std::int64_t>(columns, 1)), wrap(wrapped) {}

  bool IsLast(const Row& r) const { return r.lastOfLine && r.end.index == t.Length(); }
  bool IsFirst(const Row& r) const { return r.start.index == 0; }

  // The row that starts at `s`, which must start one. A wrapped row is cut
  // after its last white space or, for a word longer than the row, before
  // the character that does not fit (a row takes at least one). A row that
  // is full at the end of its line leaves the cursor a row of its own.
  Row At(TextPos s) const {
    Row r{s, s, s, false};
    std::int64_t used = 0;
    std::optional<TextPos> afterSpace;
    for (TextPos p = s;; p = t.Next(p)) {
      const bool atEnd = p.index == t.Length();
      if (atEnd || IsLineBreak(t.At(p))) {
        const bool full = wrap && used >= width;
        r.end = p;
        r.next = full || atEnd ? p : t.Next(p);
        r.lastOfLine = !full;
        return r;
      }
      const std::string_view c = t.At(p);
      const std::int64_t cw = unicode::ClusterWidth(c);
      if (wrap && p.index > s.index && used + cw > width) {
        r.end = r.next = detail::IsSpaceChar(c) || !afterSpace ? p : *afterSpace;
        return r;
      }
      used += cw;
      if (detail::IsSpaceChar(c)) afterSpace = t.Next(p);
    }
  }
  Row Next(const Row& r) const { return At(r.next); }
  // The row before `r` (r must not be the first).
  Row Prev(const Row& r) const {
    const bool startsLine = r.start.index == LineStart(r.start).index;
    const std::vector<Row> rows = RowsOfLine(LineStart(startsLine ? t.Prev(r.start) : r.start));
    if (startsLine) return rows.back();
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [&](const Row& x) { return x.next.index == r.start.index; });
    return it == rows.end() ? rows.back() : *it;
  }
  // The row that holds the place `p`.
  Row Holding(TextPos p) const {
    for (const Row& r : RowsOfLine(LineStart(p)))
      if (r.Holds(p.index)) return r;
    return At(p);  // not reached: a line's rows hold all its places
  }
  TextPos LineStart(TextPos p) const {
    while (p.index > 0 && !IsLineBreak(t.At(t.Prev(p)))) p = t.Prev(p);
    return p;
  }

 private:
  std::vector<Row> RowsOfLine(TextPos lineStart) const {
    std::vector<Row> rows{At(lineStart)};
    while (!rows.back().lastOfLine) rows.push_back(Next(rows.back()));
    return rows;
  }

  const TextBuffer& t;
  std::int64_t width;
  bool wrap;
};

// The columns from `from` up to `to` on one row.
std::int64_t Columns(const TextBuffer& t, TextPos from, std::int64_t to) {
  std::int64_t cols = 0;
  for (TextPos p = from; p.index < to; p = t.Next(p)) cols += unicode::ClusterWidth(t.At(p));
  return cols;
}

// The place on row `r` nearest to column `col` (not beyond the row).
TextPos AtColumn(const TextBuffer& t, const Row& r, std::int64_t col) {
  const std::int64_t last = r.lastOfLine ? r.end.index : r.next.index - 1;
  TextPos p = r.start;
  for (std::int64_t used = 0; p.index < last; p = t.Next(p)) {
    used += unicode::ClusterWidth(t.At(p));
    if (used > col) break;
  }
  return p;
}

}  // namespace

// The text; the first row in view (and whether an edit may have moved its
// start, and up to where an edit may move it, as of the last frame); the columns
// scrolled sideways without wrapping; the column Up and Down keep to.
struct TextArea::State {
  TextBuffer text;
  TextPos top;
  bool topMayMove = false;
  std::int64_t topEnd = 0;
  std::int64_t drawnWidth = -1;
  std::int64_t sideways = 0;
  std::optional<std::int64_t> goalColumn;
  std::optional<Coord> cursorCell;  // where the last Draw showed the cursor

  RowMap Rows(std::int64_t width, bool wrapped) const { return RowMap(text, width, wrapped); }
  void ScrollToCursor(std::int64_t width, std::int64_t height, bool wrapped);
};

// Keeps the first row in view where it is while the cursor's row is within
// `height` rows of it; else the cursor's row goes to the top (above) or the
// bottom (below). Each frame walks the rows in view, plus the lines of the
// cursor and of the rows above it when it jumps.
void TextArea::State::ScrollToCursor(std::int64_t width, std::int64_t height, bool wrapped) {
  const RowMap rows = Rows(width, wrapped);
  const TextPos cursor = text.Cursor();
  if (topMayMove || width != drawnWidth) top = rows.Holding(top).start;
  topMayMove = false;
  drawnWidth = width;
  if (cursor.index < top.index) top = rows.Holding(cursor).start;
  Row r = rows.At(top);
  for (std::int64_t i = 0; i < height; ++i, r = rows.Next(r)) {
    if (r.Holds(cursor.index)) return;
    if (rows.IsLast(r)) break;
  }
  Row first = rows.Holding(cursor);
  for (std::int64_t i = 1; i < height && !rows.IsFirst(first); ++i) first = rows.Prev(first);
  top = first.start;
}

TextArea::TextArea() : state(std::make_unique<State>()) {}
TextArea::~TextArea() = default;

void TextArea::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = focusable = tabbable = true;
  initKeyMap();
}

void TextArea::initKeyMap() {
  const auto cursor = [this] { return state->text.Cursor().index; };
  const auto lineStart = [this] { return state->Rows(w, wrap).LineStart(state->text.Cursor()); };
  // The end of the cursor's line: where its line break is, or the text's end.
  const auto lineEnd = [this] {
    const TextBuffer& t = state->text;
    TextPos p = t.Cursor();
    while (p.index < t.Length() && t.At(p) != "\n") p = t.Next(p);
    return p.index;
  };
  const auto erasePrevious = [this, cursor](KeyEvent&) { return edit(cursor() - 1, cursor(), {}); };
  const auto home = [this, lineStart](KeyEvent& ev) {
    return moveTo((ev.mod & ModCtrl) != 0 && ev.key == KeyHome ? 0 : lineStart().index);
  };
  const auto end = [this, lineEnd](KeyEvent& ev) {
    return moveTo((ev.mod & ModCtrl) != 0 && ev.key == KeyEnd ? Length() : lineEnd());
  };
  keyMap = NewKeyMap({
      {KeyLeft, [this, cursor](KeyEvent&) { return moveTo(cursor() - 1); }},
      {KeyRight, [this, cursor](KeyEvent&) { return moveTo(cursor() + 1); }},
      {KeyUp, [this](KeyEvent&) { return moveRows(-1); }},
      {KeyDown, [this](KeyEvent&) { return moveRows(1); }},
      {KeyPgUp, [this](KeyEvent&) { return moveRows(-std::max<std::int64_t>(h, 1)); }},
      {KeyPgDn, [this](KeyEvent&) { return moveRows(std::max<std::int64_t>(h, 1)); }},
      {KeyHome, home},
      {CtrlKey('A'), home},
      {KeyEnd, end},
      {CtrlKey('E'), end},
      {KeyBackspace, erasePrevious},
      {KeyBackspace2, erasePrevious},
      {KeyDelete, [this, cursor](KeyEvent&) { return edit(cursor(), cursor() + 1, {}); }},
      {CtrlKey('K'),
       [this, cursor, lineEnd](KeyEvent&) {
         const std::int64_t to = lineEnd();
         return edit(cursor(), to == cursor() ? to + 1 : to, {});
       }},
      {CtrlKey('U'),
       [this, cursor, lineStart](KeyEvent&) { return edit(lineStart().index, cursor(), {}); }},
      {CtrlKey('W'),
       [this, cursor](KeyEvent&) {
         return edit(detail::WordStartBefore(state->text, state->text.Cursor()).index, cursor(),
                     {});
       }},
      {KeyEnter, [this, cursor](KeyEvent&) { return edit(cursor(), cursor(), "\n"); }},
  });
}

bool TextArea::HandleKey(KeyEvent& ev) {
  if (!active) return false;
  if (ev.key == submitKey && ev.mod == submitMod) return submit();
  if (ev.key != KeyUp && ev.key != KeyDown && ev.key != KeyPgUp && ev.key != KeyPgDn) {
    state->goalColumn.reset();
  }
  if (detail::IsTypedKey(ev)) {
    std::string typed;
    unicode::AppendUtf8(typed, ev.ch);
    return edit(Cursor(), Cursor(), typed);
  }
  return keyMap.Handle(ev);
}

bool TextArea::HandlePaste(PasteEvent& ev) {
  if (!active) return false;
  state->goalColumn.reset();
  const std::string text = detail::CleanPaste(ev.text, "\n", false);
  return text.empty() || edit(Cursor(), Cursor(), text);
}

void TextArea::SetValue(std::string_view text) {
  state->text.Assign(text);
  state->top = {};
  state->sideways = 0;
  state->goalColumn.reset();
}

void TextArea::SetWrap(bool on) {
  wrap = on;
  state->topMayMove = true;
  state->sideways = 0;
}

const std::string& TextArea::Value() const { return state->text.Text(); }
std::int64_t TextArea::Cursor() const { return state->text.Cursor().index; }
std::int64_t TextArea::Length() const { return state->text.Length(); }

// ---- editing ----

bool TextArea::moveTo(std::int64_t to) {
  state->text.MoveTo(to);
  return true;
}

// By `by` rows, keeping to the column where the moves began.
bool TextArea::moveRows(std::int64_t by) {
  const RowMap rows = state->Rows(w, wrap);
  const TextBuffer& t = state->text;
  Row r = rows.Holding(t.Cursor());
  if (!state->goalColumn) state->goalColumn = Columns(t, r.start, t.Cursor().index);
  for (; by < 0 && !rows.IsFirst(r); ++by) r = rows.Prev(r);
  for (; by > 0 && !rows.IsLast(r); --by) r = rows.Next(r);
  return moveTo(AtColumn(t, r, *state->goalColumn).index);
}

// Replaces characters from .. to with `bytes` and reports the change; an
// edit that changes nothing is still consumed.
bool TextArea::edit(std::int64_t from, std::int64_t to, std::string_view bytes) {
  from = std::max<std::int64_t>(from, 0);
  to = std::min(to, Length());
  if (from >= to && bytes.empty()) return true;
  const TextPos changedFrom = state->text.Replace(from, to, bytes);
  if (changedFrom.index < state->topEnd) state->topMayMove = true;
  if (state->top.index > changedFrom.index) state->top = changedFrom;
  if (const TextFunc f = onChange) {  // a copy: the callback may replace itself
    const TextBuffer::Pin pin(state->text);
    f(state->text.Text());
  }
  return true;
}

bool TextArea::submit() {
  if (!onSubmit) return false;
  const TextFunc f = onSubmit;  // a copy: the callback may replace itself
  const TextBuffer::Pin pin(state->text);
  f(state->text.Text());
  return true;
}

// ---- drawing ----

std::optional<Coord> TextArea::CursorPos() const { return state->cursorCell; }

void TextArea::Draw(TermScreen& screen) {
  state->cursorCell.reset();
  if (!visible || w <= 0 || h <= 0) return;
  const std::int64_t right = detail::SatAdd(x, w - 1), bottom = detail::SatAdd(y, h - 1);
  helpers::Fill(x, y, right, bottom, U' ', style, screen);
  if (Length() == 0) {
    state->top = {};
    state->sideways = 0;
    if (active) state->cursorCell = Coord{0, 0};
    detail::DrawPlaceholder(x, y, w, placeholder, style, active, screen);
    return;
  }
  State& s = *state;
  s.ScrollToCursor(w, h, wrap);
  const TextBuffer& t = s.text;
  const RowMap rows = s.Rows(w, wrap);
  if (!wrap) {  // the cursor's column in view
    const std::int64_t col = Columns(t, rows.LineStart(t.Cursor()), Cursor());
    s.sideways = std::clamp(s.sideways, col - w + 1, col);
  }
  const std::int64_t skip = wrap ? 0 : s.sideways;
  Row r = rows.At(s.top);
  // An edit in the top row may let its start join the row above, unless
  // it starts a line.
  const bool startsLine = s.top.index == 0 || t.At(t.Prev(s.top)) == "\n";
  s.topEnd = startsLine ? 0 : r.next.index;
  for (std::int64_t i = 0; i < h; ++i, r = rows.Next(r)) {
    const std::int64_t row = detail::SatAdd(y, i);
    std::int64_t col = -skip;  // from the area's left edge
    for (TextPos p = r.start; p.index <= r.end.index && col < w; p = t.Next(p)) {
      const bool atEnd = p.index == r.end.index;
      const std::string_view c = atEnd ? std::string_view(" ") : t.At(p);
      const std::int64_t cw = atEnd ? 1 : unicode::ClusterWidth(c);
      const bool cursorHere = active && p.index == Cursor() && r.Holds(p.index);
      if (cursorHere && col >= 0 && col < w) s.cursorCell = Coord{col, i};
      if (col >= 0 && col + cw <= w && (!atEnd || cursorHere)) {
        helpers::DrawText(detail::SatAdd(x, col), row, c, cursorHere ? style.Reverse(true) : style,
                          screen);
      } else if (cursorHere && col >= 0) {  // a wide character with no room
        helpers::DrawText(detail::SatAdd(x, col), row, " ", style.Reverse(true), screen);
      }
      if (atEnd) break;
      col += cw;
    }
    if (rows.IsLast(r)) break;
  }
}

}  // namespace widgets
