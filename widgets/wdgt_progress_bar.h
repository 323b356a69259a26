#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "widgets/export.h"
#include "widgets/widget.h"

/// @file
/// ProgressBar: how much of a task is done, as a bar and a percentage.

namespace widgets {

/// A bar on the first row, filled to the fraction in eighths of a cell
/// (▏▎▍▌▋▊▉█), or in whole cells of '#' where the terminal shows no Unicode,
/// then the percentage, truncated, in four columns. An optional text goes in
/// front. When the width is short the text goes first, then the percentage;
/// the bar keeps what is left. Never focused.
///
/// ~~~
///   SetFraction(0.43), SetText("Copying"), 24 columns:   Copying ██████▉      43%
///   the same where the terminal shows no Unicode:        Copying ######       43%
/// ~~~
class WIDGETS_API ProgressBar : public WidgetBase {
 public:
  /// Stores id and style; visible, not focusable, at 0.
  void Init(std::string_view newId, CellStyle newStyle) override;
  /// Draws the text, the bar and the percentage on the first row.
  void Draw(TermScreen& screen) override;
  /// A progress bar takes no key: always false.
  bool HandleKey(KeyEvent& ev) override;

  /// Sets how much is done, kept between 0 and 1 (NaN counts as 0).
  void SetFraction(double f);
  /// How much is done, 0 to 1.
  double Fraction() const { return fraction; }
  /// Sets the text in front of the bar; empty for none.
  void SetText(std::string_view newText) { text = std::string(newText); }
  /// The text in front of the bar.
  const std::string& Text() const { return text; }

 private:
  void drawBar(std::int64_t left, std::int64_t width, TermScreen& screen) const;

  double fraction = 0;
  std::string text;
};

/// A progress bar initialised with `id` and `style`.
inline std::unique_ptr<ProgressBar> NewProgressBar(std::string_view id, CellStyle style) {
  return Make<ProgressBar>(id, style);
}

}  // namespace widgets
