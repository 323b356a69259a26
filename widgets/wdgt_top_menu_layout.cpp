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
  if (menu->Active()) return handleBarKey(ev);
  Log("Looking for widget to pass too...");
  if (widget == nullptr) return false;
  Log("Passing through to widget: %s", widget->Id());
  return widget->HandleKey(ev);
}

// An entry's action that ran (Enter, handled) ends the bar's turn: the child
// gets the keyboard back, unless the action opened the bar again (a new
// opening has a new pop-up order). A dialog the action opened keeps the keys
// it takes, and gives them back to the child when it closes.
bool TopMenuLayout::handleBarKey(KeyEvent& ev) {
  const std::uint64_t opening = menu->PopupOrder();
  const bool handled = menu->HandleKey(ev);
  if (handled && ev.key == KeyEnter && menu->Active() && menu->PopupOrder() == opening) {
    menu->SetActive(false);
  }
  return handled;
}

// The child comes last; DrawTree draws the open drop-down again on top of it.
void TopMenuLayout::Draw(TermScreen& screen) {
  if (!visible) return;
  const Coord origin{x, y};
  origin.DrawOffset(*menu, screen);
  if (widget != nullptr) origin.DrawOffset(*widget, screen);
}

void TopMenuLayout::ForEachChild(const std::function<void(Widget&)>& visit) {
  visit(*menu);
  if (widget != nullptr) visit(*widget);
}

Widget* TopMenuLayout::FocusedChild() const { return menu->Active() ? menu.get() : widget; }

bool TopMenuLayout::FocusChild(Widget& child) {
  if (&child != menu.get() && (&child != widget || widget == nullptr)) return false;
  menu->SetActive(&child == menu.get());
  return true;
}

void TopMenuLayout::SetActive(bool a) {
  active = a;
  if (widget != nullptr) widget->SetActive(a);
}

}  // namespace widgets
