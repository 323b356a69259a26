#include "widgets/wdgt_dropdown.h"

#include <algorithm>

#include "widgets/detail/choice_options.h"
#include "widgets/detail/marks.h"
#include "widgets/helpers/borders.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/detail/saturate.h"
#include "widgets/helpers/text_helpers.h"

namespace widgets {

Dropdown::Dropdown() : options(std::make_unique<detail::ChoiceOptions>()) {}

Dropdown::~Dropdown() = default;

void Dropdown::AddOption(std::string_view label) { options->Add(label); }

std::int64_t Dropdown::OptionCount() const { return options->Count(); }

std::string_view Dropdown::Option(std::int64_t i) const { return options->Label(i); }

bool Dropdown::SetSelected(std::int64_t i) { return options->Select(i); }

std::int64_t Dropdown::Selected() const { return options->Selected(); }

void Dropdown::SetOnChange(ChangeFunc f) { options->SetOnChange(std::move(f)); }

void Dropdown::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = focusable = tabbable = true;
  initKeyMaps();
}

void Dropdown::initKeyMaps() {
  const auto openList = [this](KeyEvent&) { return Open(); };
  closedKeys = NewKeyMap({{KeyEnter, openList}});
  closedKeys.AddRune(U' ', openList);
  const auto pass = [this](KeyEvent&) { return closeAndPass(); };
  openKeys = NewKeyMap({
      {KeyUp, [this](KeyEvent&) { return moveCursor(options->Cursor() - 1); }},
      {KeyDown, [this](KeyEvent&) { return moveCursor(options->Cursor() + 1); }},
      {KeyHome, [this](KeyEvent&) { return moveCursor(0); }},
      {KeyEnd, [this](KeyEvent&) { return moveCursor(options->Count() - 1); }},
      {KeyEnter, [this](KeyEvent&) { return choose(); }},
      {KeyEsc,
       [this](KeyEvent&) {
         Close();
         return true;
       }},
      {KeyTab, pass},
      {KeyBacktab, pass},
  });
}

bool Dropdown::HandleKey(KeyEvent& ev) {
  if (!active) return false;
  if (!open) return closedKeys.Handle(ev);
  // The open list is modal: what it has no binding for goes nowhere else.
  return openKeys.Keys.contains(ev.key) ? openKeys.Handle(ev) : true;
}

bool Dropdown::Open() {
  if (options->Count() == 0) return false;
  options->MoveCursorTo(std::max<std::int64_t>(options->Selected(), 0));
  if (!open) order = NextPopupOrder();
  open = true;
  return true;
}

bool Dropdown::moveCursor(std::int64_t to) {
  options->MoveCursorTo(to);
  return true;
}

// Closed first, so that the callback may open the list again.
bool Dropdown::choose() {
  Close();
  return options->Choose();
}

bool Dropdown::closeAndPass() {
  Close();
  return false;
}

void Dropdown::SetActive(bool a) {
  active = a;
  if (!a) Close();
}

void Dropdown::SetVisible(bool v) {
  visible = v;
  if (!v) Close();
}

std::optional<Coord> Dropdown::CursorPos() const {
  if (!open) return Coord{0, 0};
  return Coord{shown.left + 1 - anchor.X,
               shown.top + 1 + options->Cursor() - options->Top() - anchor.Y};
}

// ---- drawing ----

// The label cut to leave a blank and the arrow in the last column.
void Dropdown::Draw(TermScreen& screen) {
  anchor = {x, y};
  if (!visible || w <= 0 || h <= 0) return;
  const CellStyle rowStyle = style.Bold(active);
  const std::int64_t room = std::max<std::int64_t>(w - 2, 0);
  helpers::DrawTextPadded(x, y, helpers::CutToWidth(options->Label(options->Selected()), room),
                          w - 1, rowStyle, screen);
  screen.WriteCell(detail::SatAdd(x, w - 1), y, detail::Mark(screen, U'▾', U'v'), rowStyle);
}

// As wide as the row or the widest label with the box, as tall as the
// options with the box; below the row when that fits, else above it when
// that fits, else on the side with more rows, cut to them. Moved left and
// cut to stay inside the grid's columns.
Dropdown::Box Dropdown::listBox(const TermScreen& screen) const {
  const auto [gridW, gridH] = screen.Dimensions();
  const std::int64_t wantH = detail::SatAdd(options->Count(), 2);
  const std::int64_t below =
      std::clamp<std::int64_t>(detail::SatSub(gridH, detail::SatAdd(anchor.Y, 1)), 0, gridH);
  const std::int64_t above = std::clamp<std::int64_t>(anchor.Y, 0, gridH);
  Box box{0, 0, std::min(std::max(w, detail::SatAdd(options->Widest(), 2)), gridW), 0};
  if (wantH <= below || below >= above) {
    box.height = std::min(wantH, below);
    box.top = gridH - below;
  } else {
    box.height = std::min(wantH, above);
    box.top = above - box.height;
  }
  box.left = std::clamp<std::int64_t>(anchor.X, 0, gridW - box.width);
  return box;
}

void Dropdown::DrawPopup(TermScreen& screen) {
  if (!open || !visible) return;
  shown = listBox(screen);
  if (shown.width < 3 || shown.height < 3) return;  // no room for a box round one option
  const std::int64_t right = shown.left + shown.width - 1;
  const std::int64_t bottom = shown.top + shown.height - 1;
  helpers::BorderFilled(shown.left, shown.top, right, bottom, helpers::BRD_SIMPLE, style, screen);
  const std::int64_t rows = shown.height - 2;
  const std::int64_t inner = shown.width - 2;
  const std::int64_t first = options->TopInView(rows);
  for (std::int64_t row = 0; row < rows && first + row < options->Count(); ++row) {
    const std::int64_t i = first + row;
    helpers::DrawTextPadded(shown.left + 1, shown.top + 1 + row,
                            helpers::CutToWidth(options->Label(i), inner), inner,
                            style.Reverse(i == options->Cursor()), screen);
  }
}

}  // namespace widgets
