#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/export.h"
#include "widgets/keymap.h"
#include "widgets/widget.h"

/// @file
/// TextInput: a one-row text field.

namespace widgets {

/// A one-row text field. It edits by whole characters (grapheme clusters, one
/// or two columns wide) and scrolls sideways so that the cursor, a reversed
/// cell shown while the field has the focus, always stays in view; it never
/// draws outside its first row and its width. While the field is empty it
/// shows the placeholder, dim.
///
/// ~~~
///   "report.txt" in 8 columns, the cursor at the end:   ort.txt█
///   empty, placeholder "File name":                     File nam   (dim)
/// ~~~
///
/// Keys while active: any printable character types at the cursor; Left,
/// Right, Home (Ctrl-A) and End (Ctrl-E) move it; Backspace and Delete delete
/// the character before and under it; Ctrl-K deletes to the end, Ctrl-U to
/// the start, Ctrl-W the word before it; Enter calls the submit callback.
/// Typing at the end costs the same at any length, so that a paste, which
/// arrives as keys, stays linear in its size; for that, a character already
/// 128 bytes long (a letter with dozens of marks) takes no more marks, and
/// the next one typed starts a character of its own.
class WIDGETS_API TextInput : public WidgetBase {
 public:
  /// Called with the field's text.
  using TextFunc = std::function<void(std::string_view value)>;

  /// Stores id and style; visible, focusable and tabbable, empty.
  void Init(std::string_view newId, CellStyle newStyle) override;
  /// Draws the visible part of the text (or the placeholder) on the first row.
  void Draw(TermScreen& screen) override;
  /// Edits while active. The editing keys are consumed even where they change
  /// nothing; Enter only when a submit callback is set; other keys give false.
  bool HandleKey(KeyEvent& ev) override;

  /// Replaces the text, with the cursor at its end; no callback is called.
  void SetValue(std::string_view text);
  /// The text.
  const std::string& Value() const { return value; }
  /// Sets what the field shows, dim, while it is empty.
  void SetPlaceholder(std::string_view text) { placeholder = std::string(text); }
  /// The placeholder.
  const std::string& Placeholder() const { return placeholder; }
  /// Sets what every edit by key calls with the new text; empty for nothing.
  void SetOnChange(TextFunc f) { onChange = std::move(f); }
  /// Sets what Enter calls with the text; empty leaves Enter to the container.
  void SetOnSubmit(TextFunc f) { onSubmit = std::move(f); }

  /// The cursor, in characters from the start (0 to Length()).
  std::int64_t Cursor() const { return cursor; }
  /// The number of characters.
  std::int64_t Length() const { return static_cast<std::int64_t>(bounds.size()) - 1; }
  /// The first character in view, as of the last Draw.
  std::int64_t ScrollOffset() const { return scroll; }

 private:
  void initKeyMap();
  bool typeChar(char32_t ch);
  bool moveTo(std::int64_t to);
  bool eraseRange(std::int64_t from, std::int64_t to);
  bool eraseWordBefore();
  bool submit();
  void replaceBytes(std::int64_t from, std::int64_t to, std::string_view bytes);
  void changed();
  void scrollToCursor();
  std::string_view cluster(std::int64_t i) const;
  std::int64_t widthOf(std::int64_t i) const;
  void drawValue(TermScreen& screen) const;
  void drawPlaceholder(TermScreen& screen) const;

  std::string value;
  std::string placeholder;
  // Where each character starts, and the text's end last: the positions that
  // the cursor and the scroll offset count in.
  std::vector<std::size_t> bounds{0};
  std::int64_t cursor = 0;
  std::int64_t scroll = 0;
  TextFunc onChange;
  TextFunc onSubmit;
  KeyMap keyMap;
};

/// A text field initialised with `id` and `style`.
inline std::unique_ptr<TextInput> NewTextInput(std::string_view id, CellStyle style) {
  return Make<TextInput>(id, style);
}

}  // namespace widgets
