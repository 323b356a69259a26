#include "widgets/wdgt_text_input.h"

#include <algorithm>
#include <cstdlib>

#include "widgets/detail/text_edit.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/detail/saturate.h"
#include "widgets/helpers/text_helpers.h"
#include "widgets/term/unicode.h"

namespace widgets {

using detail::TextPos;

namespace {

constexpr KeyCode CtrlKey(char letter) { return static_cast<KeyCode>(KeyCtrlA + (letter - 'A')); }

// The mask as the terminal can show it: beyond ASCII only where the locale's
// characters take more than one byte (UTF-8).
std::string MaskText(char32_t mask) {
  if (mask >= 0x80 && MB_CUR_MAX == 1) return "*";
  std::string out;
  unicode::AppendUtf8(out, mask);
  return out;
}

}  // namespace

// The text, the first character in view, and while drawing the mask (if
// any) that stands for each character.
struct TextInput::State {
  detail::TextBuffer text;
  TextPos scroll;
  std::string mask;
  std::int64_t maskWidth = 0;

  std::int64_t widthAt(TextPos p) const {
    return mask.empty() ? unicode::ClusterWidth(text.At(p)) : maskWidth;
  }
  std::string_view shownAt(TextPos p) const {
    return mask.empty() ? text.At(p) : std::string_view(mask);
  }
};

TextInput::TextInput() : state(std::make_unique<State>()) {}
TextInput::~TextInput() = default;

void TextInput::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = focusable = tabbable = true;
  initKeyMap();
}

void TextInput::initKeyMap() {
  const auto cursor = [this] { return state->text.Cursor().index; };
  const auto erasePrevious = [this, cursor](KeyEvent&) { return edit(cursor() - 1, cursor(), {}); };
  keyMap = NewKeyMap({
      {KeyLeft, [this, cursor](KeyEvent&) { return moveTo(cursor() - 1); }},
      {KeyRight, [this, cursor](KeyEvent&) { return moveTo(cursor() + 1); }},
      {KeyHome, [this](KeyEvent&) { return moveTo(0); }},
      {CtrlKey('A'), [this](KeyEvent&) { return moveTo(0); }},
      {KeyEnd, [this](KeyEvent&) { return moveTo(Length()); }},
      {CtrlKey('E'), [this](KeyEvent&) { return moveTo(Length()); }},
      {KeyBackspace, erasePrevious},
      {KeyBackspace2, erasePrevious},
      {KeyDelete, [this, cursor](KeyEvent&) { return edit(cursor(), cursor() + 1, {}); }},
      {CtrlKey('K'), [this, cursor](KeyEvent&) { return edit(cursor(), Length(), {}); }},
      {CtrlKey('U'), [this, cursor](KeyEvent&) { return edit(0, cursor(), {}); }},
      {CtrlKey('W'),
       [this, cursor](KeyEvent&) {
         const TextPos start = detail::WordStartBefore(state->text, state->text.Cursor());
         return edit(start.index, cursor(), {});
       }},
      {KeyEnter, [this](KeyEvent&) { return submit(); }},
  });
}

bool TextInput::HandleKey(KeyEvent& ev) {
  if (!active) return false;
  if (detail::IsTypedKey(ev)) {
    std::string typed;
    unicode::AppendUtf8(typed, ev.ch);
    return edit(Cursor(), Cursor(), typed);
  }
  return keyMap.Handle(ev);
}

bool TextInput::HandlePaste(PasteEvent& ev) {
  if (!active) return false;
  const std::string text = detail::CleanPaste(ev.text, " ", false);
  return text.empty() || edit(Cursor(), Cursor(), text);
}

void TextInput::SetValue(std::string_view text) {
  state->text.Assign(text);
  state->scroll = {};
}

const std::string& TextInput::Value() const { return state->text.Text(); }
std::int64_t TextInput::Cursor() const { return state->text.Cursor().index; }
std::int64_t TextInput::Length() const { return state->text.Length(); }
std::int64_t TextInput::ScrollOffset() const { return state->scroll.index; }

// ---- editing ----

bool TextInput::moveTo(std::int64_t to) {
  state->text.MoveTo(to);
  return true;
}

// Replaces characters from .. to with `bytes` and reports the change; an
// edit that changes nothing is still consumed.
bool TextInput::edit(std::int64_t from, std::int64_t to, std::string_view bytes) {
  from = std::max<std::int64_t>(from, 0);
  to = std::min(to, Length());
  if (from >= to && bytes.empty()) return true;
  const TextPos changedFrom = state->text.Replace(from, to, bytes);
  if (state->scroll.index > changedFrom.index) state->scroll = changedFrom;
  if (const TextFunc f = onChange) {  // a copy: the callback may replace itself
    const detail::TextBuffer::Pin pin(state->text);
    f(state->text.Text());
  }
  return true;
}

bool TextInput::submit() {
  if (!onSubmit) return false;
  const TextFunc f = onSubmit;  // a copy: the callback may replace itself
  const detail::TextBuffer::Pin pin(state->text);
  f(state->text.Text());
  return true;
}

// ---- drawing ----

// Keeps the scroll offset where it is while the cursor cell stays in view;
// otherwise scrolls just far enough. When the end of the text is in view,
// it scrolls back as far as the field then stays full. Each step walks at
// most the field's width.
void TextInput::scrollToCursor() {
  const detail::TextBuffer& text = state->text;
  TextPos& scroll = state->scroll;
  const TextPos cursor = text.Cursor();
  const std::int64_t n = text.Length();
  const std::int64_t cursorWidth = cursor.index < n ? state->widthAt(cursor) : 1;
  if (scroll.index > cursor.index) scroll = cursor;
  std::int64_t used = cursorWidth;
  for (TextPos p = scroll; p.index < cursor.index && used <= w; p = text.Next(p)) {
    used += state->widthAt(p);
  }
  if (used > w) {
    scroll = cursor;
    used = cursorWidth;
    while (scroll.index > 0 && used + state->widthAt(text.Prev(scroll)) <= w) {
      scroll = text.Prev(scroll);
      used += state->widthAt(scroll);
    }
  }
  std::int64_t tail = 1;  // the cursor cell after the end
  for (TextPos p = scroll; p.index < n && tail <= w; p = text.Next(p)) tail += state->widthAt(p);
  while (scroll.index > 0 && tail + state->widthAt(text.Prev(scroll)) <= w) {
    scroll = text.Prev(scroll);
    tail += state->widthAt(scroll);
  }
}

// The columns from the scroll offset to the cursor, counted no further than
// the field is wide.
std::optional<Coord> TextInput::CursorPos() const {
  const detail::TextBuffer& text = state->text;
  const std::int64_t cursor = Cursor();
  std::int64_t used = 0;
  for (TextPos p = state->scroll; p.index < cursor && used < w; p = text.Next(p)) {
    used += state->widthAt(p);
  }
  if (used >= w) return std::nullopt;
  return Coord{used, 0};
}

// Whole characters from the scroll offset: a click on either half of a wide
// one lands before it. The walk stops at the clicked column.
bool TextInput::HandleMouse(MouseEvent& ev) {
  if (ev.action != MouseAction::Press || ev.button != MouseButton::Left) return false;
  const detail::TextBuffer& text = state->text;
  const std::int64_t n = Length();
  std::int64_t used = 0;
  TextPos p = state->scroll;
  while (p.index < n && used + state->widthAt(p) <= ev.x) {
    used += state->widthAt(p);
    p = text.Next(p);
  }
  return moveTo(p.index);
}

void TextInput::Draw(TermScreen& screen) {
  if (!visible || w <= 0 || h <= 0) return;
  helpers::Fill(x, y, detail::SatAdd(x, w - 1), y, U' ', style, screen);
  if (Length() == 0) {
    state->scroll = {};
    detail::DrawPlaceholder(x, y, w, placeholder, style, active, screen);
    return;
  }
  state->mask = maskChar == 0 ? std::string() : MaskText(maskChar);
  state->maskWidth = std::max<std::int64_t>(unicode::TextWidth(state->mask), 1);
  scrollToCursor();
  drawValue(screen);
}

// The characters from the scroll offset that fit, then the cursor cell over
// them: the character under the cursor reversed, or a reversed blank at the
// end (or where a wide character has no room).
void TextInput::drawValue(TermScreen& screen) const {
  const detail::TextBuffer& text = state->text;
  const std::int64_t cursor = Cursor();
  std::int64_t used = 0;
  std::int64_t cursorColumn = w;  // out of view until found
  TextPos p = state->scroll;
  for (; p.index < text.Length() && used + state->widthAt(p) <= w; p = text.Next(p)) {
    if (p.index == cursor) cursorColumn = used;
    helpers::DrawText(detail::SatAdd(x, used), y, state->shownAt(p), style, screen);
    used += state->widthAt(p);
  }
  if (cursor == p.index) cursorColumn = used;
  if (!active || cursorColumn >= w) return;
  const std::string_view under = cursor < p.index ? state->shownAt(text.Cursor()) : " ";
  helpers::DrawText(detail::SatAdd(x, cursorColumn), y, under, style.Reverse(true), screen);
}

}  // namespace widgets
