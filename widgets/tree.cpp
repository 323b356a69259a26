#include "widgets/tree.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "widgets/helpers/detail/saturate.h"

namespace widgets {

namespace {

std::vector<Widget*> ChildrenOf(Widget& w) {
  std::vector<Widget*> children;
  w.ForEachChild([&children](Widget& child) { children.push_back(&child); });
  return children;
}

// The widgets from `root` down to `target`, both included; empty when
// `target` is not in the tree. Depth first without recursion, so that a deep
// tree cannot exhaust the stack.
std::vector<Widget*> PathTo(Widget& root, const Widget* target) {
  struct Step {
    Widget* widget;
    std::vector<Widget*> children;
    std::size_t next = 0;
  };
  if (&root == target) return {&root};
  std::vector<Step> stack;
  stack.push_back({&root, ChildrenOf(root)});
  while (!stack.empty()) {
    Step& top = stack.back();
    if (top.next == top.children.size()) {
      stack.pop_back();
      continue;
    }
    Widget* child = top.children[top.next++];
    if (child == target) {
      std::vector<Widget*> path;
      for (const Step& s : stack) path.push_back(s.widget);
      path.push_back(child);
      return path;
    }
    stack.push_back({child, ChildrenOf(*child)});
  }
  return {};
}

// The widget Tab reaches first (or last) inside `w`: down through the
// tabbable children that can take the focus, the first (or last) each time.
Widget* TabEnd(Widget& w, bool last) {
  Widget* at = &w;
  for (;;) {
    Widget* pick = nullptr;
    at->ForEachChild([&pick, last](Widget& child) {
      if ((last || pick == nullptr) && child.Tabbable() && CanTakeFocus(child)) pick = &child;
    });
    if (pick == nullptr) return at->Focusable() || at != &w ? at : nullptr;
    at = pick;
  }
}

void CollectPopups(Widget& w, std::vector<std::pair<std::uint64_t, Widget*>>& popups) {
  if (!w.Visible()) return;
  if (const std::uint64_t order = w.PopupOrder(); order != 0) popups.emplace_back(order, &w);
  w.ForEachChild([&popups](Widget& child) { CollectPopups(child, popups); });
}

// The pointer in `w`'s own cells, given `w`'s place on the grid.
MouseEvent RelativeTo(const MouseEvent& ev, Coord origin) {
  MouseEvent rel = ev;
  rel.x = detail::SatSub(ev.x, origin.X);
  rel.y = detail::SatSub(ev.y, origin.Y);
  return rel;
}

Coord OffsetBy(Coord origin, const Widget& w) {
  return {detail::SatAdd(origin.X, w.GetX()), detail::SatAdd(origin.Y, w.GetY())};
}

bool Covers(const Widget& w, const MouseEvent& rel) {
  return w.Visible() && rel.x >= 0 && rel.y >= 0 && rel.x < w.GetW() && rel.y < w.GetH();
}

// A widget found on the grid, with the place of its top-left cell.
struct Placed {
  Widget* widget;
  Coord origin;
};

// The shown widgets with a pop-up open, with their places, the one opened last first.
std::vector<Placed> OpenPopups(Widget& root) {
  std::vector<std::pair<std::uint64_t, Placed>> found;
  std::vector<Placed> todo{{&root, OffsetBy({0, 0}, root)}};
  while (!todo.empty()) {
    const Placed at = todo.back();
    todo.pop_back();
    if (!at.widget->Visible()) continue;
    if (const std::uint64_t order = at.widget->PopupOrder(); order != 0) {
      found.emplace_back(order, at);
    }
    at.widget->ForEachChild([&todo, &at](Widget& child) {
      todo.push_back({&child, OffsetBy(at.origin, child)});
    });
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<Placed> popups;
  for (const auto& [order, placed] : found) popups.push_back(placed);
  return popups;
}

// The widgets under the pointer from the root down: at each level the child
// drawn last among those that cover it.
std::vector<Placed> WidgetsUnder(Widget& root, const MouseEvent& ev) {
  std::vector<Placed> chain;
  Placed at{&root, OffsetBy({0, 0}, root)};
  if (!Covers(root, RelativeTo(ev, at.origin))) return chain;
  for (;;) {
    chain.push_back(at);
    std::optional<Placed> top;
    at.widget->ForEachChild([&top, &at, &ev](Widget& child) {
      const Coord origin = OffsetBy(at.origin, child);
      if (Covers(child, RelativeTo(ev, origin))) top = Placed{&child, origin};
    });
    if (!top) return chain;
    at = *top;
  }
}

bool IsButtonPress(const MouseEvent& ev) {
  return ev.action == MouseAction::Press &&
         (ev.button == MouseButton::Left || ev.button == MouseButton::Middle ||
          ev.button == MouseButton::Right);
}

void FocusOnPress(Widget& root, Widget& w) {
  if (w.Focusable() && !w.Active()) Focus(root, w);
}

}  // namespace

// Each container on the way, from the bottom up, makes the next one its
// focused child, so that the ones above switch the flags on only once the
// cursors below are in place. One that refuses undoes the changes made.
bool Focus(Widget& root, const Widget& target) {
  const std::vector<Widget*> path = PathTo(root, &target);
  if (path.empty()) return false;
  std::vector<std::pair<Widget*, Widget*>> changed;  // container, its focused child before
  for (std::size_t i = path.size() - 1; i-- > 0;) {
    Widget& container = *path[i];
    Widget* before = container.FocusedChild();
    if (!container.FocusChild(*path[i + 1])) {
      for (auto& [c, child] : changed) {
        if (child != nullptr) c->FocusChild(*child);
      }
      return false;
    }
    changed.emplace_back(&container, before);
  }
  return true;
}

bool CanTakeFocus(Widget& w) {
  if (w.Focusable()) return true;
  bool found = false;
  w.ForEachChild([&found](Widget& child) { found = found || CanTakeFocus(child); });
  return found;
}

bool FocusFirst(Widget& container) {
  Widget* target = TabEnd(container, false);
  return target != nullptr && Focus(container, *target);
}

bool FocusLast(Widget& container) {
  Widget* target = TabEnd(container, true);
  return target != nullptr && Focus(container, *target);
}

void DrawTree(Widget& root, TermScreen& screen) {
  root.Draw(screen);
  std::vector<std::pair<std::uint64_t, Widget*>> popups;
  CollectPopups(root, popups);
  std::sort(popups.begin(), popups.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [order, w] : popups) w->DrawPopup(screen);
}

bool PopupOnFocusPath(const Widget& root) {
  for (const Widget* w = &root; w != nullptr; w = w->FocusedChild()) {
    if (w->PopupOrder() != 0) return true;
  }
  return false;
}

std::optional<Coord> FocusCursor(const Widget& root) {
  std::optional<Coord> found;
  Coord origin{0, 0};
  for (const Widget* w = &root; w != nullptr && w->Visible() && w->Active();
       w = w->FocusedChild()) {
    origin = {detail::SatAdd(origin.X, w->GetX()), detail::SatAdd(origin.Y, w->GetY())};
    const std::optional<Coord> at = w->CursorPos();
    if (at && at->X >= 0 && at->Y >= 0 && at->X < w->GetW() && at->Y < w->GetH()) {
      found = Coord{detail::SatAdd(origin.X, at->X), detail::SatAdd(origin.Y, at->Y)};
    }
  }
  return found;
}

bool MouseRouter::Deliver(Widget& root, const MouseEvent& ev, Coord grid) {
  if (ev.x < 0 || ev.y < 0 || ev.x >= grid.X || ev.y >= grid.Y) return false;
  if (held_ != nullptr && ev.action != MouseAction::Press && ev.action != MouseAction::Move) {
    return deliverHeld(root, ev);
  }
  held_ = nullptr;
  const bool press = IsButtonPress(ev);
  Widget* taker = nullptr;
  for (const Placed& p : OpenPopups(root)) {
    MouseEvent rel = RelativeTo(ev, p.origin);
    if (p.widget->HandleMouse(rel)) {
      taker = p.widget;
      if (press) FocusOnPress(root, *taker);
      break;
    }
  }
  if (taker == nullptr) {
    std::vector<Placed> chain = WidgetsUnder(root, ev);
    if (press) {
      const auto focusable = std::find_if(chain.rbegin(), chain.rend(),
                                          [](const Placed& p) { return p.widget->Focusable(); });
      if (focusable != chain.rend()) FocusOnPress(root, *focusable->widget);
    }
    for (auto it = chain.rbegin(); it != chain.rend() && taker == nullptr; ++it) {
      MouseEvent rel = RelativeTo(ev, it->origin);
      if (it->widget->HandleMouse(rel)) taker = it->widget;
    }
  }
  if (press) held_ = taker;
  return taker != nullptr;
}

// The held widget is found again from the root, so that one that left the
// tree (or was destroyed) since the press gets nothing.
bool MouseRouter::deliverHeld(Widget& root, const MouseEvent& ev) {
  Widget* held = held_;
  if (ev.action == MouseAction::Release) held_ = nullptr;
  const std::vector<Widget*> path = PathTo(root, held);
  if (path.empty()) {
    held_ = nullptr;
    return false;
  }
  Coord origin{0, 0};
  for (const Widget* w : path) origin = OffsetBy(origin, *w);
  MouseEvent rel = RelativeTo(ev, origin);
  return held->HandleMouse(rel);
}

}  // namespace widgets
