#include "widgets/wdgt_linear_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "widgets/helpers/detail/saturate.h"
#include "widgets/tree.h"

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
  weightSum = {};
  fixedSizes.clear();
}

// ---- children, weights and flags ----

LinearLayout::~LinearLayout() {
  for (Widget* child : widgets) Release(*child);
}

void LinearLayout::ForgetChild(const Widget& child) { Delete(&child); }

void LinearLayout::Add(Widget* n) {
  if (n == nullptr || !Adopt(*n)) return;
  if (Contains(n)) {
    // Moved to the end with its weight; an absent entry becomes 0.
    widgets.erase(widgets.begin() + IndexOf(n));
    layoutFlags.try_emplace(n, LayoutFlag{});
    addWeight(n, 0);
  } else {
    members.insert(n);
    addWeight(n, 1);
  }
  widgets.push_back(n);
  listedStale = true;
}

void LinearLayout::Insert(Widget* n, std::int64_t idx) {
  if (n == nullptr || !Adopt(*n)) return;
  if (Contains(n)) {
    widgets.erase(widgets.begin() + IndexOf(n));
  } else {
    members.insert(n);
  }
  addWeight(n, 1);
  const auto size = static_cast<std::int64_t>(widgets.size());
  widgets.insert(widgets.begin() + std::clamp<std::int64_t>(idx, 0, size), n);
  listedStale = true;
}

// A weight for a child that has none (a new one, or one whose entry Init
// dropped); a child that has one keeps it.
void LinearLayout::addWeight(const Widget* wd, std::int64_t weight) {
  if (layoutWeights.try_emplace(wd, weight).second) weightSum.Add(weight);
}

// Searched from both ends at once: a child near either end is found at once.
std::int64_t LinearLayout::IndexOf(const Widget* n) const {
  if (!Contains(n)) return -1;
  for (std::size_t front = 0, back = widgets.size(); front < back; ++front) {
    if (widgets[front] == n) return static_cast<std::int64_t>(front);
    if (widgets[--back] == n) return static_cast<std::int64_t>(back);
  }
  return -1;
}

const std::vector<Widget*>& LinearLayout::Widgets() const {
  if (listedStale) listed.assign(widgets.begin(), widgets.end());
  listedStale = false;
  return listed;
}

void LinearLayout::Delete(const Widget* n) {
  const std::int64_t idx = IndexOf(n);
  if (idx >= 0) DeleteIndex(idx);
}

void LinearLayout::DeleteIndex(std::int64_t idx) {
  if (idx < 0 || idx >= static_cast<std::int64_t>(widgets.size())) return;
  Widget* removed = widgets[static_cast<std::size_t>(idx)];
  widgets.erase(widgets.begin() + idx);
  listedStale = true;
  Release(*removed);
  members.erase(removed);
  layoutFlags.erase(removed);
  fixedSizes.erase(removed);
  if (const auto it = layoutWeights.find(removed); it != layoutWeights.end()) {
    weightSum.Sub(it->second);
    layoutWeights.erase(it);
  }
}

void LinearLayout::AddFlag(const Widget* wd, LayoutFlag f) {
  if (!Contains(wd)) return;
  layoutFlags[wd] = flagsOf(*wd).Add(f);
}

void LinearLayout::RemoveFlag(const Widget* wd) { layoutFlags.erase(wd); }

void LinearLayout::SetWeight(const Widget* wd, std::int64_t weight) {
  if (weight < 0 || !Contains(wd)) return;
  std::int64_t& stored = layoutWeights.try_emplace(wd, 0).first->second;
  weightSum.Sub(stored);
  stored = weight;
  weightSum.Add(weight);
}

void LinearLayout::SetFixedSize(const Widget* wd, std::int64_t cells) {
  if (cells < 0 || !Contains(wd)) return;
  fixedSizes[wd] = cells;
}

std::optional<std::int64_t> LinearLayout::FixedSize(const Widget* wd) const {
  const auto it = fixedSizes.find(wd);
  if (it == fixedSizes.end()) return std::nullopt;
  return it->second;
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

// Weights are never negative, so the sum only carries upwards.
void LinearLayout::WeightSum::Add(std::int64_t weight) {
  const auto v = static_cast<std::uint64_t>(weight);
  low += v;
  if (low < v) ++carries;
}

void LinearLayout::WeightSum::Sub(std::int64_t weight) {
  const auto v = static_cast<std::uint64_t>(weight);
  if (low < v) --carries;
  low -= v;
}

std::int64_t LinearLayout::WeightSum::Clamped() const {
  if (carries > 0 || low > static_cast<std::uint64_t>(detail::kMaxInt64)) return detail::kMaxInt64;
  return static_cast<std::int64_t>(low);
}

double LinearLayout::WeightSum::Value() const {
  return static_cast<double>(carries) * 18446744073709551616.0 + static_cast<double>(low);
}

// ---- geometry ----

void LinearLayout::HandleResize(const SizeEvent& ev) {
  w = ev.width;
  h = ev.height;
  updateWidgetLayouts();
}

// Each child is sized, then placed, before the next one is touched; a child's
// share starts where its elders' shares end.
void LinearLayout::updateWidgetLayouts() {
  if (orientation != LinLayV && orientation != LinLayH) return;
  const std::int64_t length = orientation == LinLayV ? h : w;
  // With every weight 0 the sum would be 0: each child then counts as 1 there
  // too, and the length is split evenly.
  const double weights = fixedSizes.empty() ? weightSum.Value() : sharedWeights();
  const double total =
      weights > 0 ? weights : static_cast<double>(widgets.size() - fixedSizes.size());
  // The fixed sizes come off the length first; they take no more than it.
  const std::int64_t shared =
      fixedSizes.empty() ? length : std::max<std::int64_t>(detail::SatSub(length, fixedTotal()), 0);
  std::int64_t fixedRoom = std::max<std::int64_t>(length, 0);
  std::int64_t start = 0;
  for (Widget* child : widgets) {
    const auto fixed = fixedSizes.find(child);
    std::int64_t share = 0;
    if (fixed == fixedSizes.end()) {
      share = childShare(*child, shared, total);
    } else {
      share = std::min(fixed->second, fixedRoom);
      fixedRoom -= share;
    }
    if (orientation == LinLayV) {
      updateLLVWidgetSize(*child, share);
      updateLLVWidgetPos(*child, start, share);
    } else {
      updateLLHWidgetSize(*child, share);
      updateLLHWidgetPos(*child, start, share);
    }
    start = detail::SatAdd(start, share);
  }
}

std::int64_t LinearLayout::fixedTotal() const {
  std::int64_t sum = 0;
  for (const auto& [child, cells] : fixedSizes) sum = detail::SatAdd(sum, cells);
  return sum;
}

// The weights of the children without a fixed size.
double LinearLayout::sharedWeights() const {
  double sum = 0;
  for (const auto& [child, weight] : layoutWeights) {
    if (!fixedSizes.contains(child)) sum += static_cast<double>(weight);
  }
  return sum;
}

// A stored weight of 0 counts as 1 for its own child but 0 in the total.
std::int64_t LinearLayout::childShare(const Widget& wd, std::int64_t length, double total) const {
  std::int64_t weight = Weight(&wd).value_or(0);
  if (weight == 0) weight = 1;
  return Truncate(static_cast<double>(length) * (static_cast<double>(weight) / total));
}

void LinearLayout::updateLLVWidgetSize(Widget& wd, std::int64_t share) {
  sizeAlong(wd, LinLayV, share);
}

void LinearLayout::updateLLHWidgetSize(Widget& wd, std::int64_t share) {
  sizeAlong(wd, LinLayH, share);
}

void LinearLayout::updateLLVWidgetPos(Widget& wd, std::int64_t start, std::int64_t share) {
  placeAlong(wd, LinLayV, start, share);
}

void LinearLayout::updateLLHWidgetPos(Widget& wd, std::int64_t start, std::int64_t share) {
  placeAlong(wd, LinLayH, start, share);
}

// The share along the axis, the layout's whole length across it.
void LinearLayout::sizeAlong(Widget& wd, LinearLayoutOrient axis, std::int64_t share) {
  wd.HandleResize((axis == LinLayV ? Coord{w, share} : Coord{share, h}).ResizeEvent());
}

// Along the axis the halves are integers, each truncated on its own; across
// it the child is centred in floating point. The child's length along the
// axis is asked again for an alignment that needs it.
void LinearLayout::placeAlong(Widget& wd, LinearLayoutOrient axis, std::int64_t start,
                              std::int64_t share) {
  const bool column = axis == LinLayV;
  const auto lengthOf = [column](const Widget& c) { return column ? c.GetH() : c.GetW(); };
  const LayoutFlag flags = flagsOf(wd);
  const LayoutFlag align = column ? flags.AlignV() : flags.AlignH();
  const std::int64_t childLength = lengthOf(wd);
  std::int64_t along = start;
  if (childLength < share && align == (column ? LFAlignVBottom : LFAlignHRight)) {
    along = detail::SatAdd(start, detail::SatSub(share, lengthOf(wd)));
  } else if (childLength < share && align == (column ? LFAlignVCenter : LFAlignHCenter)) {
    along = detail::SatAdd(start, share / 2 - lengthOf(wd) / 2);
  }
  const std::int64_t across = column ? CrossCentre(w, wd.GetW()) : CrossCentre(h, wd.GetH());
  wd.SetPos(column ? Coord{across, along} : Coord{along, across});
}

// ---- focus, keys and drawing ----

bool LinearLayout::HandleKey(KeyEvent& ev) {
  Log("LL: Handling Event: %s", ev.DisplayName());
  if (cursor >= 0 && cursor < static_cast<std::int64_t>(widgets.size())) {
    Widget& child = *widgets[static_cast<std::size_t>(cursor)];
    Log("LL: Pushing to Widget: %s", child.Id());
    if (child.HandleKey(ev)) return true;
  }
  if (disableTab) return false;
  if (ev.key == KeyTab) return handleTab();
  if (ev.key == KeyBacktab) return handleBacktab();
  return false;
}

// A child Tab may land on: tabbable, and able to take the focus.
bool LinearLayout::tabStopAt(std::int64_t i) const {
  Widget& child = *widgets[static_cast<std::size_t>(i)];
  return child.Tabbable() && CanTakeFocus(child);
}

// The next tab stop `step` (1 or -1) away from the cursor, at most once round
// the list; the cursor itself when there is no other.
std::int64_t LinearLayout::nextTabStop(std::int64_t step) const {
  const auto n = static_cast<std::int64_t>(widgets.size());
  const std::int64_t from = ((cursor % n) + n) % n;
  for (std::int64_t k = 1; k <= n; ++k) {
    const std::int64_t i = ((from + k * step) % n + n) % n;
    if (i == cursor || tabStopAt(i)) return i;
  }
  return cursor;
}

// True only when the focus moved on to a later child: landing on the first
// child (a wrap) or finding no other tab stop hands the Tab to the parent.
// With no children, or a cursor left past the end and no tab stop, the
// cursor stays where it was.
bool LinearLayout::handleTab() {
  if (widgets.empty()) return false;
  const std::int64_t begin = cursor;
  cursor = nextTabStop(1);
  updateActive();
  return cursor > 0 && cursor != begin;
}

// The mirror of Tab: landing on the last child (a wrap) hands the Shift-Tab
// to the parent. The child moved to is entered at its last widget, and the
// one left is put back at its first, where Tab would enter it again.
bool LinearLayout::handleBacktab() {
  const auto n = static_cast<std::int64_t>(widgets.size());
  if (n == 0) return false;
  const std::int64_t begin = cursor;
  cursor = nextTabStop(-1);
  if (cursor == begin) return false;
  FocusLast(*widgets[static_cast<std::size_t>(cursor)]);
  updateActive();
  if (begin >= 0 && begin < n) FocusFirst(*widgets[static_cast<std::size_t>(begin)]);
  return cursor < n - 1;
}

// The focus never rests on a child that cannot take it: the cursor moves on,
// in Tab order, to the next child that can (it stays when none can).
void LinearLayout::skipUnfocusable() {
  const auto n = static_cast<std::int64_t>(widgets.size());
  if (cursor < 0 || cursor >= n || CanTakeFocus(*widgets[static_cast<std::size_t>(cursor)])) {
    return;
  }
  for (std::int64_t k = 1; k < n; ++k) {
    const std::int64_t i = (cursor + k) % n;
    if (CanTakeFocus(*widgets[static_cast<std::size_t>(i)])) {
      cursor = i;
      return;
    }
  }
}

void LinearLayout::updateActive() {
  if (!active) Log("LL: Not Active");
  if (active) skipUnfocusable();
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    const bool focused = static_cast<std::int64_t>(i) == cursor;
    if (focused) Log("LL: Setting Active: %s", widgets[i]->Id());
    widgets[i]->SetActive(focused && active);
  }
}

bool LinearLayout::Focus(const Widget* target) {
  return target != nullptr && target != this && widgets::Focus(*this, *target);
}

void LinearLayout::ForEachChild(const std::function<void(Widget&)>& visit) {
  for (std::size_t i = 0; i < widgets.size(); ++i) visit(*widgets[i]);
}

Widget* LinearLayout::FocusedChild() const {
  if (cursor < 0 || cursor >= static_cast<std::int64_t>(widgets.size())) return nullptr;
  return widgets[static_cast<std::size_t>(cursor)];
}

// An inactive layout only moves its cursor: its children have no focus to
// change, and the trace stays what a later SetActive writes.
bool LinearLayout::FocusChild(Widget& child) {
  const std::int64_t idx = IndexOf(&child);
  if (idx < 0 || !CanTakeFocus(child)) return false;
  if (idx == cursor) return true;
  cursor = idx;
  if (active) updateActive();
  return true;
}

void LinearLayout::SetActive(bool a) {
  active = a;
  updateActive();
}

void LinearLayout::Draw(TermScreen& screen) {
  if (!visible) return;
  const Coord origin{x, y};
  for (Widget* child : widgets) {
    if (skipEmpty && (child->GetW() <= 0 || child->GetH() <= 0)) continue;
    origin.DrawOffset(*child, screen);
  }
}

}  // namespace widgets
