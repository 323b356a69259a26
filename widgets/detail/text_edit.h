#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/term/cell_style.h"
#include "widgets/term/events.h"
#include "widgets/term/term_screen.h"

// The editing state that TextInput, TextArea and the console share: a text
// edited by whole characters at a cursor, with what typing and pasting put
// into it. Not for users.

namespace widgets::detail {

// A sequence with a gap at one place: inserting or erasing at the gap costs
// only what is inserted or erased, and moving the gap costs the distance.
// Store is std::string (bytes) or std::vector (character lengths).
template <class Store>
class GapStore {
 public:
  using Value = typename Store::value_type;

  std::size_t Size() const { return data.size() - gapLength(); }
  // How many elements moving the gap and growing have copied so far: the
  // work that depends on where edits are, which tests count.
  std::uint64_t Copied() const { return copied; }
  std::size_t GapAt() const { return gapBegin; }
  Value operator[](std::size_t i) const { return data[i < gapBegin ? i : i + gapLength()]; }
  // The `n` elements from `i`, which must not straddle the gap.
  const Value* Run(std::size_t i) const {
    return data.data() + (i < gapBegin ? i : i + gapLength());
  }

  void MoveGap(std::size_t to) {
    const auto d = data.begin();
    if (to < gapBegin) {
      std::copy_backward(d + static_cast<std::ptrdiff_t>(to),
                         d + static_cast<std::ptrdiff_t>(gapBegin),
                         d + static_cast<std::ptrdiff_t>(gapEnd));
      copied += gapBegin - to;
      gapEnd -= gapBegin - to;
      gapBegin = to;
    } else if (to > gapBegin) {
      const std::size_t n = to - gapBegin;
      copied += n;
      std::copy(d + static_cast<std::ptrdiff_t>(gapEnd),
                d + static_cast<std::ptrdiff_t>(gapEnd + n),
                d + static_cast<std::ptrdiff_t>(gapBegin));
      gapBegin += n;
      gapEnd += n;
    }
  }
  void InsertAtGap(const Value* values, std::size_t n) {
    if (gapLength() < n) grow(n);
    std::copy(values, values + n, data.begin() + static_cast<std::ptrdiff_t>(gapBegin));
    gapBegin += n;
  }
  // Whether `p` points into the store's memory.
  bool Holds(const Value* p) const {
    const std::less<const Value*> before;
    return !before(p, data.data()) && before(p, data.data() + data.size());
  }
  void EraseBeforeGap(std::size_t n) { gapBegin -= n; }
  void EraseAfterGap(std::size_t n) { gapEnd += n; }
  void Clear() {
    data.clear();
    gapBegin = gapEnd = 0;
  }
  // The whole sequence in one piece: the gap goes to the end and is dropped
  // (the room stays reserved for the next insertion).
  const Store& Flat() {
    MoveGap(Size());
    data.resize(gapBegin);
    gapEnd = gapBegin;
    return data;
  }

 private:
  std::size_t gapLength() const { return gapEnd - gapBegin; }
  // Opens the gap by at least `n` and by half the size, so that a run of
  // insertions costs each the same.
  void grow(std::size_t n) {
    const std::size_t by = std::max(n, Size() / 2 + 16);
    copied += data.size() - gapEnd + by;
    data.insert(data.begin() + static_cast<std::ptrdiff_t>(gapEnd), by, Value{});
    gapEnd += by;
  }

  Store data;
  std::size_t gapBegin = 0, gapEnd = 0;
  std::uint64_t copied = 0;
};

// A place in a TextBuffer: a character's index and the byte it starts at.
struct TextPos {
  std::int64_t index = 0;
  std::size_t byte = 0;
};

// UTF-8 text as a list of characters (grapheme clusters) with a cursor
// between two of them. Edits happen at the cursor and cost what they change,
// plus the distance the cursor moved since the last edit, whatever the
// text's length: both the bytes and the characters' lengths are kept with a
// gap at the cursor, and only the characters next to an edit are segmented
// again (an inserted mark may join the character before it, a removed one
// let two neighbours join).
class TextBuffer {
 public:
  // While one lives, the text's bytes stay where they are and as they are:
  // a callback handed a view of Text() may edit the text (the edit then
  // works on a copy) and still read its argument.
  class Pin {
   public:
    explicit Pin(TextBuffer& text) : t(text) {
      ++t.pins;
      t.currentPinned = true;
    }
    ~Pin() {
      if (--t.pins > 0) return;
      t.currentPinned = false;
      t.retired.clear();
    }
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;

   private:
    TextBuffer& t;
  };

  // Replaces the text; the cursor goes to its end.
  void Assign(std::string_view text);
  // The text in one piece, valid until the next edit.
  const std::string& Text() const { return bytes->Flat(); }
  std::size_t Bytes() const { return bytes->Size(); }
  // The number of characters.
  std::int64_t Length() const { return static_cast<std::int64_t>(lengths.Size()); }
  TextPos Cursor() const { return cursor; }
  TextPos End() const { return {Length(), Bytes()}; }
  // Puts the cursor before character `index` (clamped to the text).
  void MoveTo(std::int64_t index);
  void MoveTo(TextPos p) { MoveTo(p.index); }
  // The place after / before `p` (p must not be at the end / the start).
  TextPos Next(TextPos p) const {
    return {p.index + 1, p.byte + lengths[static_cast<std::size_t>(p.index)]};
  }
  TextPos Prev(TextPos p) const {
    return {p.index - 1, p.byte - lengths[static_cast<std::size_t>(p.index - 1)]};
  }
  // The character at `p` (p must not be at the end).
  std::string_view At(TextPos p) const {
    return {bytes->Run(p.byte), lengths[static_cast<std::size_t>(p.index)]};
  }
  // The bytes and lengths copied and segmented so far (tests count it).
  std::uint64_t Work() const { return bytes->Copied() + lengths.Copied() + segmented; }
  // Replaces characters from .. to (indices, clamped) with `text` and puts
  // the cursor after it. Gives the first place whose character may have
  // changed: places before it still hold, those after it do not.
  TextPos Replace(std::int64_t from, std::int64_t to, std::string_view text);

 private:
  using ByteStore = GapStore<std::string>;
  void beforeEdit();
  void segment(std::size_t fromByte, std::size_t toByte);

  // The bytes, their gap kept at a character boundary. Text() moves the gap
  // (its content stays), so a const buffer still changes it.
  std::unique_ptr<ByteStore> bytes = std::make_unique<ByteStore>();
  GapStore<std::vector<std::uint32_t>> lengths;  // each character's bytes, gap at the cursor
  TextPos cursor;
  std::uint64_t segmented = 0;  // bytes segmented
  int pins = 0;
  bool currentPinned = false;                       // a live Pin has handed out these bytes
  std::vector<std::unique_ptr<ByteStore>> retired;  // bytes pinned before an edit
};

// A printable character typed without Ctrl, Alt or Meta.
bool IsTypedKey(const KeyEvent& ev);

// Whether a character is white space for word-wise editing and wrapping.
bool IsSpaceChar(std::string_view cluster);

// Where the word before `p` starts: back over white space, then over the
// word (as Ctrl-W deletes it).
TextPos WordStartBefore(const TextBuffer& text, TextPos p);

// What a paste puts into a text: each line break (CR LF, CR or LF) becomes
// `lineBreak`, a tab a space; other characters that cannot be typed (only
// printable ASCII can with `asciiOnly`) and invalid bytes are left out.
std::string CleanPaste(std::string_view pasted, std::string_view lineBreak, bool asciiOnly);

// An empty field's placeholder on its first row, cut to `width`, dim; while
// the field is active its first cell is the cursor.
void DrawPlaceholder(std::int64_t x, std::int64_t y, std::int64_t width,
                     std::string_view placeholder, CellStyle style, bool active,
                     TermScreen& screen);

}  // namespace widgets::detail
