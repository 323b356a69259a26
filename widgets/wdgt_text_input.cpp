#include "widgets/wdgt_text_input.h"

#include <algorithm>

#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/detail/saturate.h"
#include "widgets/helpers/text_helpers.h"
#include "widgets/helpers/utf8.h"
#include "widgets/term/unicode.h"

namespace widgets {

namespace {

constexpr KeyCode CtrlKey(char letter) { return static_cast<KeyCode>(KeyCtrlA + (letter - 'A')); }

// The longest character in bytes that what is typed after it may still join
// (a letter with dozens of marks); past it, typing starts a new character,
// so that a paste of a thousand marks costs each mark the same.
constexpr std::size_t kLongestJoin = 128;

// A printable character typed without Ctrl, Alt or Meta.
bool IsTyped(const KeyEvent& ev) {
  return ev.key == KeyRune && (ev.mod & (ModCtrl | ModAlt | ModMeta)) == 0 &&
         unicode::IsPrintable(ev.ch);
}

bool IsSpace(std::string_view cluster) {
  return helpers::IsWrapSpace(unicode::DecodeUtf8(cluster, 0).cp);
}

}  // namespace

void TextInput::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = focusable = tabbable = true;
  initKeyMap();
}

void TextInput::initKeyMap() {
  const auto erasePrevious = [this](KeyEvent&) { return eraseRange(cursor - 1, cursor); };
  keyMap = NewKeyMap({
      {KeyLeft, [this](KeyEvent&) { return moveTo(cursor - 1); }},
      {KeyRight, [this](KeyEvent&) { return moveTo(cursor + 1); }},
      {KeyHome, [this](KeyEvent&) { return moveTo(0); }},
      {CtrlKey('A'), [this](KeyEvent&) { return moveTo(0); }},
      {KeyEnd, [this](KeyEvent&) { return moveTo(Length()); }},
      {CtrlKey('E'), [this](KeyEvent&) { return moveTo(Length()); }},
      {KeyBackspace, erasePrevious},
      {KeyBackspace2, erasePrevious},
      {KeyDelete, [this](KeyEvent&) { return eraseRange(cursor, cursor + 1); }},
      {CtrlKey('K'), [this](KeyEvent&) { return eraseRange(cursor, Length()); }},
      {CtrlKey('U'), [this](KeyEvent&) { return eraseRange(0, cursor); }},
      {CtrlKey('W'), [this](KeyEvent&) { return eraseWordBefore(); }},
      {KeyEnter, [this](KeyEvent&) { return submit(); }},
  });
}

bool TextInput::HandleKey(KeyEvent& ev) {
  if (!active) return false;
  if (IsTyped(ev)) return typeChar(ev.ch);
  return keyMap.Handle(ev);
}

void TextInput::SetValue(std::string_view text) {
  replaceBytes(0, Length(), text);
  cursor = Length();
}

// ---- editing ----

bool TextInput::typeChar(char32_t ch) {
  std::string bytes;
  unicode::AppendUtf8(bytes, ch);
  replaceBytes(cursor, cursor, bytes);
  changed();
  return true;
}

bool TextInput::moveTo(std::int64_t to) {
  cursor = std::clamp<std::int64_t>(to, 0, Length());
  return true;
}

bool TextInput::eraseRange(std::int64_t from, std::int64_t to) {
  from = std::max<std::int64_t>(from, 0);
  to = std::min(to, Length());
  if (from >= to) return true;
  replaceBytes(from, to, {});
  changed();
  return true;
}

bool TextInput::eraseWordBefore() {
  std::int64_t start = cursor;
  while (start > 0 && IsSpace(cluster(start - 1))) --start;
  while (start > 0 && !IsSpace(cluster(start - 1))) --start;
  return eraseRange(start, cursor);
}

bool TextInput::submit() {
  if (!onSubmit) return false;
  const TextFunc f = onSubmit;  // a copy: the callback may replace itself
  f(value);
  return true;
}

void TextInput::changed() {
  if (const TextFunc f = onChange) f(value);
}

// Replaces the characters from..to with `bytes` and puts the cursor after
// them. The character boundaries before `from` stand, except the last one
// before it: what is inserted may join that character (a combining mark), so
// the text is segmented again from there (unless that character is already
// kLongestJoin long). At the end of the text that is a character or two,
// whatever the length.
void TextInput::replaceBytes(std::int64_t from, std::int64_t to, std::string_view bytes) {
  const std::size_t start = bounds[static_cast<std::size_t>(from)];
  value.replace(start, bounds[static_cast<std::size_t>(to)] - start, bytes);
  const bool joinable =
      from > 0 && start - bounds[static_cast<std::size_t>(from) - 1] < kLongestJoin;
  const std::int64_t redo = joinable ? from - 1 : from;
  bounds.resize(static_cast<std::size_t>(redo) + 1);
  for (std::size_t pos = bounds.back(); pos < value.size();) {
    pos = unicode::NextClusterEnd(value, pos);
    bounds.push_back(pos);
  }
  const std::size_t after = start + bytes.size();
  cursor = redo;
  while (bounds[static_cast<std::size_t>(cursor)] < after) ++cursor;
}

// ---- drawing ----

std::string_view TextInput::cluster(std::int64_t i) const {
  const std::size_t start = bounds[static_cast<std::size_t>(i)];
  return std::string_view(value).substr(start, bounds[static_cast<std::size_t>(i) + 1] - start);
}

std::int64_t TextInput::widthOf(std::int64_t i) const { return unicode::ClusterWidth(cluster(i)); }

// Keeps the scroll offset where it is while the cursor cell stays in view;
// otherwise scrolls just far enough. When the end of the text is in view,
// it scrolls back as far as the field then stays full. Each step walks at
// most the field's width.
void TextInput::scrollToCursor() {
  const std::int64_t n = Length();
  const std::int64_t cursorWidth = cursor < n ? widthOf(cursor) : 1;
  scroll = std::min(scroll, cursor);
  std::int64_t used = cursorWidth;
  for (std::int64_t i = scroll; i < cursor && used <= w; ++i) used += widthOf(i);
  if (used > w) {
    scroll = cursor;
    used = cursorWidth;
    while (scroll > 0 && used + widthOf(scroll - 1) <= w) used += widthOf(--scroll);
  }
  std::int64_t tail = 1;  // the cursor cell after the end
  for (std::int64_t i = scroll; i < n && tail <= w; ++i) tail += widthOf(i);
  while (scroll > 0 && tail + widthOf(scroll - 1) <= w) tail += widthOf(--scroll);
}

void TextInput::Draw(TermScreen& screen) {
  if (!visible || w <= 0 || h <= 0) return;
  helpers::Fill(x, y, detail::SatAdd(x, w - 1), y, U' ', style, screen);
  if (value.empty()) {
    scroll = 0;
    drawPlaceholder(screen);
  } else {
    scrollToCursor();
    drawValue(screen);
  }
}

// The characters from the scroll offset that fit, then the cursor cell over
// them: the character under the cursor reversed, or a reversed blank at the
// end (or where a wide character has no room).
void TextInput::drawValue(TermScreen& screen) const {
  std::int64_t last = scroll;
  std::int64_t used = 0;
  std::int64_t cursorColumn = w;  // out of view until found
  for (; last < Length() && used + widthOf(last) <= w; ++last) {
    if (last == cursor) cursorColumn = used;
    used += widthOf(last);
  }
  if (cursor == last) cursorColumn = used;
  const std::size_t from = bounds[static_cast<std::size_t>(scroll)];
  const std::string_view shown(value.data() + from, bounds[static_cast<std::size_t>(last)] - from);
  helpers::DrawText(x, y, shown, style, screen);
  if (!active || cursorColumn >= w) return;
  const std::string_view under = cursor < last ? cluster(cursor) : std::string_view(" ");
  helpers::DrawText(detail::SatAdd(x, cursorColumn), y, under, style.Reverse(true), screen);
}

void TextInput::drawPlaceholder(TermScreen& screen) const {
  const CellStyle dim = style.Dim(true);
  helpers::DrawText(x, y, helpers::CutToWidth(placeholder, w), dim, screen);
  if (!active) return;
  const std::string_view first = helpers::CutToWidth(placeholder, 1);
  helpers::DrawText(x, y, first.empty() ? std::string_view(" ") : first, dim.Reverse(true), screen);
}

}  // namespace widgets
