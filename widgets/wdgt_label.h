#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/export.h"
#include "widgets/widget.h"

/// @file
/// Label: text that is shown and never takes the focus.

namespace widgets {

/// Text on one or more rows: each line feed starts a row, and with wrapping on
/// the text is also broken at white space to the label's width (WrapText).
/// Rows and columns beyond the label's size are left out, so it never draws
/// outside its area. It is never focused and Tab passes it by.
///
/// ~~~
///   SetText("Three words here"), 10x2, SetWrap(true):
///   Three
///   words here
/// ~~~
class WIDGETS_API Label : public WidgetBase {
 public:
  /// Stores id and style; visible, not focusable, not tabbable.
  void Init(std::string_view newId, CellStyle newStyle) override;
  /// Draws the rows that fit in the label's area.
  void Draw(TermScreen& screen) override;
  /// A label takes no key: always false.
  bool HandleKey(KeyEvent& ev) override;

  /// Replaces the text.
  void SetText(std::string_view newText) { text = std::string(newText); }
  /// The text.
  const std::string& Text() const { return text; }
  /// Whether the text is also broken at white space to fit the width.
  void SetWrap(bool on) { wrap = on; }
  /// Whether wrapping is on.
  bool Wrap() const { return wrap; }

  /// The rows as drawn at `width` columns (before cutting to the width).
  std::vector<std::string> Rows(std::int64_t width) const;

 private:
  std::string text;
  bool wrap = false;
};

/// A label initialised with `id` and `style`.
inline std::unique_ptr<Label> NewLabel(std::string_view id, CellStyle style) {
  return Make<Label>(id, style);
}

}  // namespace widgets
