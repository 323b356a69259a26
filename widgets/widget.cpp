#include "widgets/widget.h"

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

}  // namespace widgets
