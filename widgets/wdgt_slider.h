#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "widgets/export.h"
#include "widgets/keymap.h"
#include "widgets/widget.h"

/// @file
/// Slider: a value in a range, shown as a knob on a bar.

namespace widgets {

/// A value between a minimum and a maximum, shown on the first row as a bar
/// across the width with a knob where the value lies ('#' where the terminal
/// shows no Unicode); bold while focused. The values a key reaches are the
/// minimum plus whole steps, and the maximum; every value is kept in range.
///
/// ~~~
///   SetRange(0, 100, 5), value 40, 11 columns:   ────█──────
/// ~~~
///
/// Keys while active: Left and Right move by one step, PgDn and PgUp by ten,
/// Home and End to the minimum and the maximum.
class WIDGETS_API Slider : public WidgetBase {
 public:
  /// Called with the new value after a key changed it.
  using ChangeFunc = std::function<void(double value)>;

  /// Stores id and style; visible, focusable and tabbable; range 0 to 100 in
  /// steps of 1, at 0.
  void Init(std::string_view newId, CellStyle newStyle) override;
  /// Draws the bar and the knob on the first row.
  void Draw(TermScreen& screen) override;
  /// The keys above while active (taken also where the value stays); false
  /// for others.
  bool HandleKey(KeyEvent& ev) override;
  /// The knob's cell, relative to the slider; none while it has no cells.
  std::optional<Coord> CursorPos() const override;

  /// Sets the range and the step and keeps the value in it. False, with
  /// nothing changed, unless min <= max and step > 0, all finite.
  bool SetRange(double newMin, double newMax, double newStep);
  /// Sets the value, kept in range (NaN counts as the minimum); the callback
  /// is not called.
  void SetValue(double v);
  /// The value.
  double Value() const { return value; }
  /// The smallest value.
  double Min() const { return min; }
  /// The largest value.
  double Max() const { return max; }
  /// The distance one step moves.
  double Step() const { return step; }
  /// Sets what a key that changes the value calls; empty for nothing.
  void SetOnChange(ChangeFunc f) { onChange = std::move(f); }

 private:
  bool stepBy(double steps);
  bool moveTo(double v);
  double clamped(double v) const;
  std::int64_t knobColumn() const;

  double min = 0;
  double max = 100;
  double step = 1;
  double value = 0;
  ChangeFunc onChange;
  KeyMap keyMap;
};

/// A slider initialised with `id` and `style`.
inline std::unique_ptr<Slider> NewSlider(std::string_view id, CellStyle style) {
  return Make<Slider>(id, style);
}

}  // namespace widgets
