#pragma once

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
/// TextArea: a text field of many lines.

namespace widgets {

/// A text field of many lines. It edits by whole characters, as TextInput
/// does, and keeps the cursor (a reversed cell while it has the focus) in
/// view. With wrapping (the default) a line longer than the area goes on in
/// the next rows, broken after white space where it can be and between
/// characters where a word is too long; a line whose last row is full gets
/// one more row for the cursor after it. Without wrapping each line takes
/// one row and the view scrolls sideways. While the text is empty it shows
/// the placeholder, dim.
///
/// ~~~
///   "Dear Sam,\nthe plans are ready" in 12x3, wrapped:   Dear Sam,
///                                                        the plans
///                                                        are ready█
/// ~~~
///
/// Keys while active: any printable character types at the cursor; Enter
/// starts a new line; Left and Right move by a character, Up and Down by a
/// row, PgUp and PgDn by the area's height, Home (Ctrl-A) and End (Ctrl-E)
/// to the start and end of the line, Ctrl-Home and Ctrl-End to those of the
/// text; Backspace and Delete delete the character before and under the
/// cursor (a line break too); Ctrl-K deletes to the end of the line (at its
/// end, the line break), Ctrl-U to its start, Ctrl-W the word before the
/// cursor; the submit key (Ctrl-Enter unless SetSubmitKey says otherwise)
/// calls the submit callback. A paste is inserted whole with one on-change,
/// its line breaks kept as new lines.
///
/// Typing costs the same in a text of any length: the text is a gap buffer
/// at the cursor, and a frame reads only the rows in view (walking back to
/// the start of the cursor's line where it must, as moving up does).
/// Callbacks get a view of the text that stays valid and unchanged for the
/// whole call, even when the callback changes the text.
class WIDGETS_API TextArea : public WidgetBase {
 public:
  /// Called with the text.
  using TextFunc = std::function<void(std::string_view value)>;

  TextArea();
  ~TextArea() override;
  TextArea(const TextArea&) = delete;
  TextArea& operator=(const TextArea&) = delete;

  /// Stores id and style; visible, focusable and tabbable, empty, wrapping.
  void Init(std::string_view newId, CellStyle newStyle) override;
  /// Draws the rows in view (or the placeholder) inside the area.
  void Draw(TermScreen& screen) override;
  /// Edits while active. The editing keys are consumed even where they change
  /// nothing; the submit key only when a submit callback is set; other keys
  /// give false.
  bool HandleKey(KeyEvent& ev) override;
  /// Inserts the pasted text whole at the cursor while active.
  bool HandlePaste(PasteEvent& ev) override;
  /// The cursor's cell, where the last Draw showed it (while active); none
  /// while it is out of view.
  std::optional<Coord> CursorPos() const override;

  /// Replaces the text, with the cursor at its end; no callback is called.
  void SetValue(std::string_view text);
  /// The text, lines separated by "\n".
  const std::string& Value() const;
  /// Sets what the area shows, dim, while it is empty.
  void SetPlaceholder(std::string_view text) { placeholder = std::string(text); }
  /// The placeholder.
  const std::string& Placeholder() const { return placeholder; }
  /// Sets what every edit by key or paste calls with the new text.
  void SetOnChange(TextFunc f) { onChange = std::move(f); }
  /// Sets what the submit key calls with the text; empty leaves the key to
  /// the container.
  void SetOnSubmit(TextFunc f) { onSubmit = std::move(f); }
  /// The key that submits: `key` with exactly the modifiers `mod`
  /// (KeyEnter with ModCtrl unless set; terminals that send Ctrl-Enter as a
  /// plain Enter need another, such as Ctrl-D).
  void SetSubmitKey(KeyCode key, KeyMod mod) {
    submitKey = key;
    submitMod = mod;
  }
  /// Whether long lines wrap (the default) or scroll sideways.
  void SetWrap(bool on);
  /// Whether long lines wrap.
  bool Wrap() const { return wrap; }

  /// The cursor, in characters from the start (a line break counts as one).
  std::int64_t Cursor() const;
  /// The number of characters.
  std::int64_t Length() const;

 private:
  struct State;
  void initKeyMap();
  bool edit(std::int64_t from, std::int64_t to, std::string_view bytes);
  bool moveTo(std::int64_t to);
  bool moveRows(std::int64_t by);
  bool submit();

  std::unique_ptr<State> state;
  std::string placeholder;
  TextFunc onChange;
  TextFunc onSubmit;
  KeyCode submitKey = KeyEnter;
  KeyMod submitMod = ModCtrl;
  bool wrap = true;
  KeyMap keyMap;
};

/// A text area initialised with `id` and `style`.
inline std::unique_ptr<TextArea> NewTextArea(std::string_view id, CellStyle style) {
  return Make<TextArea>(id, style);
}

}  // namespace widgets
