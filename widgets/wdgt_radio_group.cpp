/*
 * Shows a list of options of which one can be selected, and turns keys and mouse presses into
 * cursor moves and choices. The labels, selection, cursor and scroll position live in a
 * ChoiceOptions object; this class forwards to it and reads it back when drawing. Keys and clicks
 * end in the same MoveCursorTo and Choose calls, so both follow the same rules.
 */
#include "widgets/wdgt_radio_group.h"

#include <algorithm>
#include <string>

#include "widgets/detail/choice_options.h"
#include "widgets/detail/marks.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/detail/saturate.h"
#include "widgets/helpers/text_helpers.h"
#include "widgets/term/utf8_codec.h"

namespace widgets {

// Created here and not in Init, so options can be added before Init runs.
RadioGroup::RadioGroup() : options(std::make_unique<detail::ChoiceOptions>()) {}

RadioGroup::~RadioGroup() = default;

void RadioGroup::AddOption(std::string_view label) { options->Add(label); }

std::int64_t RadioGroup::OptionCount() const { return options->Count(); }

std::string_view RadioGroup::Option(std::int64_t i) const { return options->Label(i); }

bool RadioGroup::SetSelected(std::int64_t i) { return options->Select(i); }

std::int64_t RadioGroup::Selected() const { return options->Selected(); }

std::int64_t RadioGroup::Cursor() const { return options->Cursor(); }
void RadioGroup::SetOnChange(ChangeFunc f) { options->SetOnChange(std::move(f)); }

void RadioGroup::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = focusable = tabbable = true;
  const auto choose = [this](KeyEvent&) { return options->Choose(); };
  keyMap = NewKeyMap({
      {KeyUp, [this](KeyEvent&) { return moveCursor(-1); }},
      {KeyDown, [this](KeyEvent&) { return moveCursor(1); }},
      {KeyEnter, choose},
  });
  keyMap.AddRune(U' ', choose);
}

bool RadioGroup::HandleKey(KeyEvent& ev) { return active && keyMap.Handle(ev); }

bool RadioGroup::moveCursor(std::int64_t by) {
  // Up on option 0 asks for -1; the range is left to MoveCursorTo.
  return options->MoveCursorTo(options->Cursor() + by);
}

std::optional<Coord> RadioGroup::CursorPos() const {
  if (options->Count() == 0) return std::nullopt;
  // Relative to the widget: column 1 is the spot between the parentheses. With the cursor on 7 and
  // the top at 5, the row is 2.
  return Coord{1, options->Cursor() - options->Top()};
}

bool RadioGroup::HandleMouse(MouseEvent& ev) {
  if (ev.action != MouseAction::Press) return false;
  if (ev.button == MouseButton::WheelUp || ev.button == MouseButton::WheelDown) {
    moveCursor(ev.button == MouseButton::WheelUp ? -1 : 1);
    // The wheel is consumed even when the cursor could not move.
    return true;
  }
  if (ev.button != MouseButton::Left) return false;
  const std::int64_t i = detail::SatAdd(options->Top(), ev.y);
  // A press outside the options is consumed but changes nothing.
  if (ev.y < 0 || i >= options->Count()) return true;
  // Choose takes no index, so the cursor has to move first.
  options->MoveCursorTo(i);
  options->Choose();
  return true;
}

void RadioGroup::Draw(TermScreen& screen) {
  if (!visible || w <= 0 || h <= 0) return;
  const std::int64_t top = options->TopInView(h);
  const std::int64_t gridRows = screen.Dimensions().second;
  const std::string mark = "( ) ";
  std::string chosen = "(";
  // Either mark fills the blank of "( ) ", so the labels stay aligned.
  unicode::AppendUtf8(chosen, detail::Mark(screen, U'•', U'*'));
  chosen += ") ";
  // Only the rows in view that lie on the grid: those above it are skipped
  // at once, so that a group far above costs nothing.
  const std::int64_t above = y < 0 ? std::min(detail::SatSub(0, y), h) : 0;
  // With y = -3 and h = 10, the loop starts at row 3, which lands on screen row 0. With y = -50,
  // above is capped at 10 and no row is drawn.
  for (std::int64_t row = above; row < h && top + row < options->Count(); ++row) {
    const std::int64_t rowY = detail::SatAdd(y, row);
    // Rows only go further down, so none after this one can be on the grid.
    if (rowY >= gridRows) break;
    const std::int64_t i = top + row;
    const std::string text =
        (i == options->Selected() ? chosen : mark) + std::string(options->Label(i));
    // Reversal marks the cursor and the mark shows the selection, so the two can sit on different
    // rows.
    const CellStyle rowStyle = style.Reverse(active && i == options->Cursor());
    helpers::DrawText(x, rowY, helpers::CutToWidth(text, w), rowStyle, screen);
  }
}

}  // namespace widgets
