#include "widgets/detail/text_edit.h"

#include <limits>

#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/text_helpers.h"
#include "widgets/helpers/utf8_text.h"
#include "widgets/term/unicode.h"

namespace widgets::detail {

namespace {

// The longest character in bytes that what is typed after it may still join
// (a letter with dozens of marks); past it, typing starts a new character,
// so that a paste of a thousand marks costs each mark the same.
constexpr std::size_t kLongestJoin = 128;

}  // namespace

// An edit while the bytes are pinned leaves them to the pin and works on a
// copy (moved out whole: a short string's bytes live inside its object).
void TextBuffer::beforeEdit() {
  if (!currentPinned) return;
  retired.push_back(std::move(bytes));
  bytes = std::make_unique<ByteStore>(*retired.back());
  currentPinned = false;
}

void TextBuffer::Assign(std::string_view text) {
  beforeEdit();
  auto fresh = std::make_unique<ByteStore>();  // `text` may be a view of the old bytes
  fresh->InsertAtGap(text.data(), text.size());
  bytes = std::move(fresh);
  lengths.Clear();
  segment(0, text.size());
  cursor = End();
}

void TextBuffer::MoveTo(std::int64_t index) {
  index = std::clamp<std::int64_t>(index, 0, Length());
  while (cursor.index < index) cursor = Next(cursor);
  while (cursor.index > index) cursor = Prev(cursor);
  lengths.MoveGap(static_cast<std::size_t>(index));
}

// The bytes fromByte .. toByte, just before the byte gap, as characters put
// at the gap of the lengths.
void TextBuffer::segment(std::size_t fromByte, std::size_t toByte) {
  const std::string_view window(bytes->Run(fromByte), toByte - fromByte);
  segmented += window.size();
  for (std::size_t pos = 0; pos < window.size();) {
    const std::size_t end = unicode::NextClusterEnd(window, pos);
    const auto length = static_cast<std::uint32_t>(
        std::min<std::size_t>(end - pos, std::numeric_limits<std::uint32_t>::max()));
    lengths.InsertAtGap(&length, 1);
    pos += length;
  }
}

// The removed characters go; then the window from the character before them
// (which the new text may join) to the one after them (which may join the
// new text) is segmented again. Its ends stay boundaries: whatever joins
// across them is a case Unicode leaves to the few characters next to an
// edit.
TextPos TextBuffer::Replace(std::int64_t from, std::int64_t to, std::string_view text) {
  from = std::clamp<std::int64_t>(from, 0, Length());
  to = std::clamp<std::int64_t>(to, from, Length());
  beforeEdit();
  std::string own;  // `text` may be a view of these bytes, which the edit moves
  if (!text.empty() && bytes->Holds(text.data())) text = own = text;
  MoveTo(to);
  bytes->MoveGap(cursor.byte);
  std::size_t erased = 0;
  for (std::int64_t i = to; i > from; --i) erased += lengths[static_cast<std::size_t>(i - 1)];
  lengths.EraseBeforeGap(static_cast<std::size_t>(to - from));
  bytes->EraseBeforeGap(erased);
  TextPos start{from, cursor.byte - erased};
  if (start.index > 0 && lengths[static_cast<std::size_t>(start.index - 1)] < kLongestJoin) {
    start = Prev(start);
    lengths.EraseBeforeGap(1);
  }
  bytes->InsertAtGap(text.data(), text.size());
  const std::size_t after = bytes->GapAt();
  std::size_t windowEnd = after;
  if (lengths.GapAt() < lengths.Size()) {
    windowEnd += lengths[lengths.GapAt()];
    lengths.EraseAfterGap(1);
    bytes->MoveGap(windowEnd);
  }
  segment(start.byte, windowEnd);
  TextPos p = start;
  while (p.byte < after) p = Next(p);
  lengths.MoveGap(static_cast<std::size_t>(p.index));
  cursor = p;
  return start;
}

bool IsTypedKey(const KeyEvent& ev) {
  return ev.key == KeyRune && (ev.mod & (ModCtrl | ModAlt | ModMeta)) == 0 &&
         unicode::IsPrintable(ev.ch);
}

bool IsSpaceChar(std::string_view cluster) {
  return helpers::IsWrapSpace(unicode::DecodeUtf8(cluster, 0).cp);
}

TextPos WordStartBefore(const TextBuffer& text, TextPos p) {
  while (p.index > 0 && IsSpaceChar(text.At(text.Prev(p)))) p = text.Prev(p);
  while (p.index > 0 && !IsSpaceChar(text.At(text.Prev(p)))) p = text.Prev(p);
  return p;
}

std::string CleanPaste(std::string_view pasted, std::string_view lineBreak, bool asciiOnly) {
  std::string out;
  out.reserve(pasted.size());
  for (std::size_t pos = 0; pos < pasted.size();) {
    const unicode::Decoded d = unicode::DecodeUtf8(pasted, pos);
    pos += d.length;
    if (!d.valid) continue;
    if (d.cp == U'\r' || d.cp == U'\n') {
      if (d.cp == U'\r' && pos < pasted.size() && pasted[pos] == '\n') ++pos;
      out.append(lineBreak);
    } else if (d.cp == U'\t') {
      out += ' ';
    } else if (asciiOnly ? (d.cp >= 0x20 && d.cp < 0x7f) : unicode::IsPrintable(d.cp)) {
      unicode::AppendUtf8(out, d.cp);
    }
  }
  return out;
}

void DrawPlaceholder(std::int64_t x, std::int64_t y, std::int64_t width,
                     std::string_view placeholder, CellStyle style, bool active,
                     TermScreen& screen) {
  const CellStyle dim = style.Dim(true);
  helpers::DrawText(x, y, helpers::CutToWidth(placeholder, width), dim, screen);
  if (!active) return;
  const std::string_view first = helpers::CutToWidth(placeholder, 1);
  helpers::DrawText(x, y, first.empty() ? std::string_view(" ") : first, dim.Reverse(true), screen);
}

}  // namespace widgets::detail
