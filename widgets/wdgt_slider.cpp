#include "widgets/wdgt_slider.h"

#include <algorithm>
#include <cmath>

#include "widgets/detail/marks.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/detail/saturate.h"

namespace widgets {

void Slider::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = focusable = tabbable = true;
  keyMap = NewKeyMap({
      {KeyLeft, [this](KeyEvent&) { return stepBy(-1); }},
      {KeyRight, [this](KeyEvent&) { return stepBy(1); }},
      {KeyPgDn, [this](KeyEvent&) { return stepBy(-10); }},
      {KeyPgUp, [this](KeyEvent&) { return stepBy(10); }},
      {KeyHome, [this](KeyEvent&) { return moveTo(min); }},
      {KeyEnd, [this](KeyEvent&) { return moveTo(max); }},
  });
}

bool Slider::HandleKey(KeyEvent& ev) { return active && keyMap.Handle(ev); }

bool Slider::SetRange(double newMin, double newMax, double newStep) {
  if (!std::isfinite(newMin) || !std::isfinite(newMax) || !std::isfinite(newStep)) return false;
  if (newMin > newMax || newStep <= 0) return false;
  min = newMin;
  max = newMax;
  step = newStep;
  value = clamped(value);
  return true;
}

void Slider::SetValue(double v) { value = clamped(v); }

double Slider::clamped(double v) const { return std::isnan(v) ? min : std::clamp(v, min, max); }

// From the step the value is nearest to, so that steps do not add up
// rounding errors (0.1 ten times is 1, not 0.9999999999999999).
bool Slider::stepBy(double steps) {
  const double at = std::round((value - min) / step);
  return moveTo(min + (at + steps) * step);
}

bool Slider::moveTo(double v) {
  const double before = value;
  value = clamped(v);
  // A copy, so that a callback replacing itself does not destroy what runs.
  if (const ChangeFunc f = onChange; f && value != before) f(value);
  return true;
}

// The knob's column is the value's place in the range across the width,
// rounded; a range of one value keeps it in the first column.
std::int64_t Slider::knobColumn() const {
  const double place = max > min ? (value - min) / (max - min) : 0.0;
  const double exact = place * static_cast<double>(w - 1);
  // Beyond 2^62 columns the knob's column does not fit a conversion; it is
  // far off the grid anyway.
  return exact < 0x1p62 ? std::llround(exact) : w - 1;
}

std::optional<Coord> Slider::CursorPos() const {
  if (w <= 0 || h <= 0) return std::nullopt;
  return Coord{knobColumn(), 0};
}

void Slider::Draw(TermScreen& screen) {
  if (!visible || w <= 0 || h <= 0) return;
  const CellStyle barStyle = style.Bold(active);
  helpers::Fill(x, y, detail::SatAdd(x, w - 1), y, U'─', barStyle, screen);
  screen.WriteCell(detail::SatAdd(x, knobColumn()), y, detail::Mark(screen, U'█', U'#'), barStyle);
}

}  // namespace widgets
