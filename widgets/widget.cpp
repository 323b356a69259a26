#include "widgets/widget.h"

#include <atomic>

namespace widgets {

Widget::~Widget() {
  if (container != nullptr) container->ForgetChild(*this);
}

// Every container a widget is in is recorded, so walking up from this widget
// meets `child` exactly when adopting it would close a loop.
bool Widget::Adopt(Widget& child) {
  if (child.container == this) return true;
  if (child.container != nullptr) return false;
  for (const Widget* up = this; up != nullptr; up = up->container) {
    if (up == &child) return false;
  }
  child.container = this;
  return true;
}

void Widget::Release(Widget& child) {
  if (child.container == this) child.container = nullptr;
}

bool Widget::ReplaceChild(Widget*& slot, Widget* child) {
  if (child == slot) return true;
  if (child != nullptr && !Adopt(*child)) return false;
  if (slot != nullptr) Release(*slot);
  slot = child;
  return true;
}

void Widget::ForgetChild(const Widget&) {}

void Widget::ForEachChild(const std::function<void(Widget&)>&) {}

bool Widget::HandleMouse(MouseEvent&) { return false; }

// A container passes a paste on to its focused child, as it does keys, so
// that it reaches the text widget that has the focus.
bool Widget::HandlePaste(PasteEvent& ev) {
  Widget* child = FocusedChild();
  return child != nullptr && child->HandlePaste(ev);
}

void Widget::DrawPopup(TermScreen&) {}

void WidgetBase::HandleTime(const TimeEvent& ev) {
  ForEachChild([&ev](Widget& child) { child.HandleTime(ev); });
}

std::uint64_t NextPopupOrder() {
  // Only ever counts up; its one job is to order pop-ups by their opening.
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace widgets
