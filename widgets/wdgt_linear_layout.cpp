#include "widgets/wdgt_linear_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "widgets/wdgt_top_menu_layout.h"

namespace widgets {

namespace {

// Truncation toward zero that stays defined for values no int64 can hold.
std::int64_t Truncate(double v) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (std::isnan(v)) return 0;
  if (v >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (v <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

// Across its axis a child is centred with the halves taken in floating point.
std::int64_t CrossCentre(std::int64_t length, std::int64_t childLength) {
  return Truncate(static_cast<double>(length) * 0.5 - static_cast<double>(childLength) * 0.5);
}

}  // namespace

void LinearLayout::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = true;
  tabbable = true;
  layoutFlags.clear();
  layoutWeights.clear();
  updateTotalWeight();
}

// ---- children, weights and flags ----

void LinearLayout::Add(Widget* n) {
  if (n == nullptr) return;
  if (Contains(n)) {
    const LayoutFlag flags = Flags(n).value_or(LayoutFlag{});
    const std::int64_t weight = Weight(n).value_or(0);
    Delete(n);
    layoutFlags[n] = flags;
    layoutWeights[n] = weight;
  }
  widgets.push_back(n);
  layoutWeights.try_emplace(n, 1);
  updateTotalWeight();
}

void LinearLayout::Insert(Widget* n, std::int64_t idx) {
  if (n == nullptr) return;
  const std::int64_t at = IndexOf(n);
  if (at >= 0) widgets.erase(widgets.begin() + at);
  const auto size = static_cast<std::int64_t>(widgets.size());
  widgets.insert(widgets.begin() + std::clamp<std::int64_t>(idx, 0, size), n);
  layoutWeights.try_emplace(n, 1);
  updateTotalWeight();
}

std::int64_t LinearLayout::IndexOf(const Widget* n) const {
  const auto it = std::find(widgets.begin(), widgets.end(), n);
  return it == widgets.end() ? -1 : it - widgets.begin();
}

void LinearLayout::Delete(const Widget* n) {
  const std::int64_t idx = IndexOf(n);
  if (idx >= 0) DeleteIndex(idx);
}

void LinearLayout::DeleteIndex(std::int64_t idx) {
  if (idx < 0 || idx >= static_cast<std::int64_t>(widgets.size())) return;
  const Widget* removed = widgets[static_cast<std::size_t>(idx)];
  widgets.erase(widgets.begin() + idx);
  layoutFlags.erase(removed);
  layoutWeights.erase(removed);
  updateTotalWeight();
}

void LinearLayout::updateTotalWeight() {
  totalWeight = 0;
  for (const auto& [child, weight] : layoutWeights) totalWeight += weight;
}

void LinearLayout::AddFlag(const Widget* wd, LayoutFlag f) {
  if (!Contains(wd)) return;
  layoutFlags[wd] = flagsOf(*wd).Add(f);
}

void LinearLayout::RemoveFlag(const Widget* wd) { layoutFlags.erase(wd); }

void LinearLayout::SetWeight(const Widget* wd, std::int64_t weight) {
  if (weight < 0 || !Contains(wd)) return;
  layoutWeights[wd] = weight;
  updateTotalWeight();
}

std::optional<LayoutFlag> LinearLayout::Flags(const Widget* wd) const {
  const auto it = layoutFlags.find(wd);
  if (it == layoutFlags.end()) return std::nullopt;
  return it->second;
}

std::optional<std::int64_t> LinearLayout::Weight(const Widget* wd) const {
  const auto it = layoutWeights.find(wd);
  if (it == layoutWeights.end()) return std::nullopt;
  return it->second;
}

LayoutFlag LinearLayout::flagsOf(const Widget& wd) const { return Flags(&wd).value_or(LFDefault); }

// ---- geometry ----

void LinearLayout::HandleResize(const SizeEvent& ev) {
  w = ev.width;
  h = ev.height;
  updateWidgetLayouts();
}

// Each child is sized, then placed, before the next one is touched.
void LinearLayout::updateWidgetLayouts() {
  for (Widget* child : widgets) {
    if (orientation == LinLayV) {
      updateLLVWidgetSize(*child);
      updateLLVWidgetPos(*child);
    } else if (orientation == LinLayH) {
      updateLLHWidgetSize(*child);
      updateLLHWidgetPos(*child);
    }
  }
}

// A stored weight of 0 counts as 1 for its own child but 0 in the total. With
// every weight 0 the total would be 0, so each child then counts as 1 there
// too and the length is split evenly.
std::int64_t LinearLayout::weightedShare(const Widget& wd, std::int64_t length) const {
  return Contains(&wd) ? childShare(wd, length) : 0;
}

std::int64_t LinearLayout::childShare(const Widget& wd, std::int64_t length) const {
  std::int64_t weight = Weight(&wd).value_or(0);
  if (weight == 0) weight = 1;
  const auto total = static_cast<double>(
      totalWeight > 0 ? totalWeight : static_cast<std::int64_t>(widgets.size()));
  return Truncate(static_cast<double>(length) * (static_cast<double>(weight) / total));
}

std::int64_t LinearLayout::getWeightedH(const Widget& wd) const { return weightedShare(wd, h); }

std::int64_t LinearLayout::getWeightedW(const Widget& wd) const { return weightedShare(wd, w); }

std::int64_t LinearLayout::startOf(const Widget& wd, std::int64_t length) const {
  std::int64_t start = 0;
  for (const Widget* child : widgets) {
    if (child == &wd) break;
    start += childShare(*child, length);  // a child by construction: no search
  }
  return start;
}

void LinearLayout::updateLLVWidgetSize(Widget& wd) {
  wd.HandleResize(Coord{w, getWeightedH(wd)}.ResizeEvent());
}

void LinearLayout::updateLLHWidgetSize(Widget& wd) {
  wd.HandleResize(Coord{getWeightedW(wd), h}.ResizeEvent());
}

// Along the axis the halves are integers, each truncated on its own.
void LinearLayout::updateLLVWidgetPos(Widget& wd) {
  const std::int64_t start = startOf(wd, h);
  const LayoutFlag align = flagsOf(wd).AlignV();
  const std::int64_t childH = wd.GetH();
  const std::int64_t share = getWeightedH(wd);
  std::int64_t row = start;
  if (childH < share && align == LFAlignVBottom) {
    row = start + share - wd.GetH();
  } else if (childH < share && align == LFAlignVCenter) {
    row = start + share / 2 - wd.GetH() / 2;
  }
  const std::int64_t column = CrossCentre(w, wd.GetW());
  wd.SetPos({column, row});
}

void LinearLayout::updateLLHWidgetPos(Widget& wd) {
  const std::int64_t start = startOf(wd, w);
  const LayoutFlag align = flagsOf(wd).AlignH();
  const std::int64_t childW = wd.GetW();
  const std::int64_t share = getWeightedW(wd);
  std::int64_t column = start;
  if (childW < share && align == LFAlignHRight) {
    column = start + share - wd.GetW();
  } else if (childW < share && align == LFAlignHCenter) {
    column = start + share / 2 - wd.GetW() / 2;
  }
  const std::int64_t row = CrossCentre(h, wd.GetH());
  wd.SetPos({column, row});
}

// ---- focus, keys and drawing ----

bool LinearLayout::HandleKey(KeyEvent& ev) {
  Log("LL: Handling Event: %s", ev.DisplayName());
  if (cursor >= 0 && cursor < static_cast<std::int64_t>(widgets.size())) {
    Widget& child = *widgets[static_cast<std::size_t>(cursor)];
    Log("LL: Pushing to Widget: %s", child.Id());
    if (child.HandleKey(ev)) return true;
  }
  if (ev.key == KeyTab && !disableTab) return handleTab();
  return false;
}

bool LinearLayout::tabbableAt(std::int64_t i) const {
  return widgets[static_cast<std::size_t>(i)]->Tabbable();
}

// Walks forward to the next tabbable child, at most once round the list. True
// only when the focus moved on to a later child: landing on the first child
// (a wrap) or finding no other tabbable child hands the Tab to the parent.
// With no children, or a cursor left past the end and nothing tabbable, the
// cursor stays where it was.
bool LinearLayout::handleTab() {
  const auto n = static_cast<std::int64_t>(widgets.size());
  if (n == 0) return false;
  const std::int64_t begin = cursor;
  const std::int64_t from = ((begin % n) + n) % n;
  for (std::int64_t k = 1; k <= n; ++k) {
    const std::int64_t i = (from + k) % n;
    if (i == begin || tabbableAt(i)) {
      cursor = i;
      break;
    }
  }
  updateActive();
  return cursor > 0 && cursor != begin;
}

void LinearLayout::updateActive() {
  if (!active) Log("LL: Not Active");
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    const bool focused = static_cast<std::int64_t>(i) == cursor;
    if (focused) Log("LL: Setting Active: %s", widgets[i]->Id());
    widgets[i]->SetActive(focused && active);
  }
}

bool LinearLayout::Focus(const Widget* target) {
  if (target == nullptr || !routeTo(target)) return false;
  updateActive();  // down the path, as after a Tab
  return true;
}

// Cursors move only once the target is found below them, so that a search
// that fails changes nothing.
bool LinearLayout::routeTo(const Widget* target) {
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    if (widgets[i] == target || routeThrough(*widgets[i], target)) {
      cursor = static_cast<std::int64_t>(i);
      return true;
    }
  }
  return false;
}

bool LinearLayout::routeThrough(Widget& child, const Widget* target) {
  if (auto* layout = dynamic_cast<LinearLayout*>(&child)) return layout->routeTo(target);
  auto* top = dynamic_cast<TopMenuLayout*>(&child);
  Widget* below = top != nullptr ? top->GetWidget() : nullptr;
  if (below == nullptr || (below != target && !routeThrough(*below, target))) return false;
  top->Menu().SetActive(false);
  return true;
}

void LinearLayout::SetActive(bool a) {
  active = a;
  updateActive();
}

void LinearLayout::Draw(TermScreen& screen) {
  if (!visible) return;
  const Coord origin{x, y};
  for (Widget* child : widgets) origin.DrawOffset(*child, screen);
}

}  // namespace widgets
