#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
/// With a mask (SetMask), for passwords, each character shows as the mask,
/// one mask per character however wide the character is:
///
/// ~~~
///   "pässwörd" masked, the cursor at the end:           ••••••••█
/// ~~~
///
/// Keys while active: any printable character types at the cursor; Left,
/// Right, Home (Ctrl-A) and End (Ctrl-E) move it; Backspace and Delete delete
/// the character before and under it; Ctrl-K deletes to the end, Ctrl-U to
/// the start, Ctrl-W the word before it; Enter calls the submit callback.
/// A paste is inserted whole, its line breaks as spaces, with one on-change.
/// An edit costs what it changes wherever the cursor is, so that a paste that
/// arrives as keys stays linear in its size; for that, a character already
/// 128 bytes long (a letter with dozens of marks) takes no more marks, and
/// the next one typed starts a character of its own.
///
/// The callbacks get a view of the text that stays valid and unchanged for
/// the whole call, even when the callback changes the text.
class WIDGETS_API TextInput : public WidgetBase {
 public:
  /// Called with the field's text.
  using TextFunc = std::function<void(std::string_view value)>;

  /// The mask SetMask uses when given none: a bullet, shown as '*' where the
  /// terminal's character set has no bullet (an ASCII locale).
  static constexpr char32_t MaskDefault = U'\u2022';

  TextInput();
  ~TextInput() override;
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;

  /// Stores id and style; visible, focusable and tabbable, empty.
  void Init(std::string_view newId, CellStyle newStyle) override;
  /// Draws the visible part of the text (or the placeholder) on the first row.
  void Draw(TermScreen& screen) override;
  /// Edits while active. The editing keys are consumed even where they change
  /// nothing; Enter only when a submit callback is set; other keys give false.
  bool HandleKey(KeyEvent& ev) override;
  /// Inserts the pasted text whole at the cursor while active, line breaks
  /// as spaces and other control characters left out: one on-change.
  bool HandlePaste(PasteEvent& ev) override;
  /// A left press puts the cursor before the character drawn at that column
  /// (after the last one, right of the text), as the last Draw scrolled it.
  bool HandleMouse(MouseEvent& ev) override;
  /// The cursor's cell on the first row, as the last Draw scrolled the text;
  /// none while it is out of view.
  std::optional<Coord> CursorPos() const override;

  /// Replaces the text, with the cursor at its end; no callback is called.
  void SetValue(std::string_view text);
  /// The text (never the mask).
  const std::string& Value() const;
  /// Sets what the field shows, dim, while it is empty.
  void SetPlaceholder(std::string_view text) { placeholder = std::string(text); }
  /// The placeholder.
  const std::string& Placeholder() const { return placeholder; }
  /// Sets what every edit by key calls with the new text; empty for nothing.
  void SetOnChange(TextFunc f) { onChange = std::move(f); }
  /// Sets what Enter calls with the text; empty leaves Enter to the container.
  void SetOnSubmit(TextFunc f) { onSubmit = std::move(f); }
  /// Shows each character as `mask` (a password field); 0 shows the text
  /// again. A mask the terminal cannot show (beyond ASCII in an ASCII
  /// locale) shows as '*'.
  void SetMask(char32_t mask = MaskDefault) { maskChar = mask; }
  /// The mask; 0 for none.
  char32_t Mask() const { return maskChar; }

  /// The cursor, in characters from the start (0 to Length()).
  std::int64_t Cursor() const;
  /// The number of characters.
  std::int64_t Length() const;
  /// The first character in view, as of the last Draw.
  std::int64_t ScrollOffset() const;

 private:
  struct State;
  void initKeyMap();
  bool edit(std::int64_t from, std::int64_t to, std::string_view bytes);
  bool moveTo(std::int64_t to);
  bool submit();
  void scrollToCursor();
  void drawValue(TermScreen& screen) const;

  std::unique_ptr<State> state;
  std::string placeholder;
  TextFunc onChange;
  TextFunc onSubmit;
  char32_t maskChar = 0;
  KeyMap keyMap;
};

/// A text field initialised with `id` and `style`.
inline std::unique_ptr<TextInput> NewTextInput(std::string_view id, CellStyle style) {
  return Make<TextInput>(id, style);
}

}  // namespace widgets
