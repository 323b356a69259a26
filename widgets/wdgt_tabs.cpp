/*
 * Draws a row of labels above one page and routes each key to either the row or that page. AddTab
 * adopts a page, sizes it and leaves it inactive. After that, current picks the page that is drawn
 * and rowFocused picks who gets the keys. SetActive, SetCurrent and setRowFocused keep one rule
 * between them: the current page is active only while the tabs are active and the row does not
 * have the focus.
 */
#include "widgets/wdgt_tabs.h"

#include <algorithm>

#include "widgets/coord.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/detail/saturate.h"
#include "widgets/term/unicode.h"
#include "widgets/tree.h"

namespace widgets {

namespace {

// A label as the row shows it: a blank either side.
std::int64_t ShownWidth(std::string_view label) { return unicode::TextWidth(label) + 2; }

}  // namespace

Tabs::~Tabs() {
  for (const Tab& t : tabs) Release(*t.page);
}

void Tabs::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = focusable = tabbable = true;
  initKeyMap();
}

void Tabs::initKeyMap() {
  rowKeys = NewKeyMap({
      {KeyLeft, [this](KeyEvent&) { return switchBy(-1); }},
      {KeyRight, [this](KeyEvent&) { return switchBy(1); }},
      {KeyTab, [this](KeyEvent&) { return enterPage(); }},
      {KeyDown, [this](KeyEvent&) { return enterPage(); }},
  });
}

bool Tabs::AddTab(std::string_view label, Widget* page) {
  if (page == nullptr || !Adopt(*page)) return false;
  tabs.push_back({std::string(label), page});
  placePage(*page);
  // Right for a first page too: rowFocused is true whenever there are no tabs.
  page->SetActive(false);
  return true;
}

// The view points into the stored label, so it must not be kept across a change to the tabs.
std::string_view Tabs::TabLabel(std::int64_t index) const {
  if (index < 0 || index >= TabCount()) return {};
  return tabs[static_cast<std::size_t>(index)].label;
}

Widget* Tabs::CurrentPage() const {
  return tabs.empty() ? nullptr : tabs[static_cast<std::size_t>(current)].page;
}

void Tabs::ForgetChild(const Widget& child) {
  const auto gone =
      std::find_if(tabs.begin(), tabs.end(), [&](const Tab& t) { return t.page == &child; });
  if (gone == tabs.end()) return;
  // Taken before the erase, which invalidates `gone`.
  const std::int64_t index = gone - tabs.begin();
  Release(*gone->page);
  tabs.erase(gone);
  if (index == current) rowFocused = true;
  // Keeps current on the same page when an earlier tab goes: with current 2, dropping tab 0 gives
  // 1. Dropping the current tab leaves the index on its right neighbour, or steps back if it was
  // the last.
  if (index < current || current >= TabCount()) current = std::max<std::int64_t>(current - 1, 0);
}

void Tabs::ForEachChild(const std::function<void(Widget&)>& visit) {
  if (Widget* page = CurrentPage()) visit(*page);
}

bool Tabs::FocusChild(Widget& child) {
  const auto found =
      std::find_if(tabs.begin(), tabs.end(), [&](const Tab& t) { return t.page == &child; });
  if (found == tabs.end()) return false;
  // Must come first, since setRowFocused activates whichever page is current.
  SetCurrent(found - tabs.begin());
  setRowFocused(false);
  return true;
}

void Tabs::SetCurrent(std::int64_t index) {
  if (tabs.empty()) return;
  const std::int64_t to = std::clamp<std::int64_t>(index, 0, TabCount() - 1);
  if (to == current) return;
  // Done while current still names the old page, as CurrentPage reads it.
  if (Widget* old = CurrentPage()) old->SetActive(false);
  current = to;
  CurrentPage()->SetActive(active && !rowFocused);
  // A copy, so that a callback replacing itself does not destroy what runs.
  if (const ChangeFunc f = onChange) f(current);
}

// False at either end, where SetCurrent clamps: Left on tab 0 asks for -1, stays at 0 and goes
// unhandled.
bool Tabs::switchBy(std::int64_t step) {
  const std::int64_t before = current;
  SetCurrent(current + step);
  return current != before;
}

void Tabs::setRowFocused(bool on) {
  rowFocused = on;
  if (Widget* page = CurrentPage()) page->SetActive(active && !on);
}

bool Tabs::enterPage() {
  Widget* page = CurrentPage();
  // Left unhandled, so that Tab does not put the focus in a page that cannot take it.
  if (page == nullptr || !CanTakeFocus(*page)) return false;
  setRowFocused(false);
  return true;
}

void Tabs::SetActive(bool a) {
  active = a;
  if (Widget* page = CurrentPage()) page->SetActive(a && !rowFocused);
}

// A Tab the page leaves goes on to the container (the next Tab into the tabs
// lands on the row), a Shift-Tab back to the row.
bool Tabs::handleInPage(KeyEvent& ev) {
  if (CurrentPage()->HandleKey(ev)) return true;
  if (ev.key == KeyTab) {
    setRowFocused(true);
    return false;
  }
  if (ev.key == KeyBacktab) {
    // Put back at its first widget, where the next Tab enters it again.
    FocusFirst(*CurrentPage());
    setRowFocused(true);
    return true;
  }
  return false;
}

bool Tabs::HandleKey(KeyEvent& ev) {
  if (!active || tabs.empty()) return false;
  // Before the page: a table or a list would take them as PgUp and PgDn.
  if ((ev.mod & ModCtrl) != 0 && (ev.key == KeyPgUp || ev.key == KeyPgDn)) {
    // At the first or last tab this is false, and the page is still not offered the key.
    return switchBy(ev.key == KeyPgUp ? -1 : 1);
  }
  return rowFocused ? rowKeys.Handle(ev) : handleInPage(ev);
}

void Tabs::placePage(Widget& page) {
  page.SetPos({0, 1});
  page.HandleResize(NewSizeEvent(std::max<std::int64_t>(w, 0), std::max<std::int64_t>(h - 1, 0)));
}

void Tabs::HandleResize(const SizeEvent& ev) {
  // First, because placePage reads the new w and h.
  WidgetBase::HandleResize(ev);
  for (const Tab& t : tabs) placePage(*t.page);
}

// The row starts at the first tab from which the current one still fits.
std::int64_t Tabs::firstShownTab() const {
  std::int64_t first = current, used = ShownWidth(tabs[static_cast<std::size_t>(current)].label);
  while (first > 0) {
    const std::int64_t more = ShownWidth(tabs[static_cast<std::size_t>(first - 1)].label) + 1;
    if (detail::SatAdd(used, more) > w) break;
    used += more;
    --first;
  }
  return first;
}

void Tabs::Draw(TermScreen& screen) {
  if (!visible || w <= 0 || h <= 0 || tabs.empty()) return;
  const CellStyle base = active ? style : style.Dim(true);
  {
    // Cuts a label that runs past the right edge; the inner block ends the clip before the page is
    // drawn below the row.
    const ScopedClip row(screen, {x, y, detail::SatAdd(x, w), detail::SatAdd(y, 1)});
    std::int64_t col = x;
    for (std::int64_t i = firstShownTab(); i < TabCount() && col < detail::SatAdd(x, w); ++i) {
      if (col > x) screen.WriteCell(col++, y, U'│', base);
      const bool isCurrent = i == current;
      const CellStyle s = base.Reverse(isCurrent).Bold(isCurrent && active && rowFocused);
      screen.WriteCell(col++, y, U' ', s);
      col = helpers::DrawText(col, y, tabs[static_cast<std::size_t>(i)].label, s, screen);
      screen.WriteCell(col++, y, U' ', s);
    }
  }
  // With a height of 1 the label row takes all the room.
  if (h > 1) Coord{x, y}.DrawOffset(*CurrentPage(), screen);
}

}  // namespace widgets
