#include "widgets/wdgt_top_menu_layout.h"

#include "widgets/helpers/format.h"

namespace widgets {

// The bar is made in the default style, not the layout's, and starts closed.
void TopMenuLayout::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = true;
  menu = NewMenu(helpers::Format("%s.mainmenu", newId), StyleDefault);
  menu->SetActive(false);
  menu->SetType(MenuTypeH);
  menu->SetTabbable(false);
}

TopMenuLayout::~TopMenuLayout() { ReplaceChild(widget, nullptr); }

void TopMenuLayout::SetWidget(Widget* wd) { ReplaceChild(widget, wd); }

void TopMenuLayout::ForgetChild(const Widget& child) {
  if (&child == widget) widget = nullptr;
}

// A layout lower than one row still gives its child no negative height.
void TopMenuLayout::HandleResize(const SizeEvent& ev) {
  w = ev.width;
  h = ev.height;
  menu->SetPos({0, 0});
  menu->SetSize({w, 1});
  if (widget == nullptr) return;
  widget->SetPos({0, 1});
  widget->HandleResize(Coord{w, h > 1 ? h - 1 : 0}.ResizeEvent());
}

bool TopMenuLayout::HandleKey(KeyEvent& ev) {
  if (!active) return false;
  if (ev.key == KeyEsc) {
    menu->SetActive(!menu->Active());
    return true;
  }
  if (menu->Active()) return menu->HandleKey(ev);
  Log("Looking for widget to pass too...");
  if (widget == nullptr) return false;
  Log("Passing through to widget: %s", widget->Id());
  return widget->HandleKey(ev);
}

// The child comes last, so it covers whatever of the drop-down reaches it.
void TopMenuLayout::Draw(TermScreen& screen) {
  if (!visible) return;
  const Coord origin{x, y};
  origin.DrawOffset(*menu, screen);
  if (widget != nullptr) origin.DrawOffset(*widget, screen);
}

void TopMenuLayout::SetActive(bool a) {
  active = a;
  if (widget != nullptr) widget->SetActive(a);
}

}  // namespace widgets
