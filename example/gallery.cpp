// A gallery of the widgets: a menu bar, a list that scrolls beside a label
// that shows its cursor's item, a text field, check boxes and a button that
// opens a dialog, on the application loop. Tab and Shift-Tab move the focus,
// Esc opens the menu bar (or closes the dialog), Ctrl-C ends the program.
#include <widgets/app.h>
#include <widgets/helpers/format.h>
#include <widgets/wdgt_button.h>
#include <widgets/wdgt_checkbox.h>
#include <widgets/wdgt_dialog.h>
#include <widgets/wdgt_label.h>
#include <widgets/wdgt_linear_layout.h>
#include <widgets/wdgt_list.h>
#include <widgets/wdgt_text_input.h>
#include <widgets/wdgt_top_menu_layout.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

using namespace widgets;

namespace {

constexpr int kItems = 1000;

// The widget tree, owned here; the layouts hold the widgets by address.
struct Gallery {
  std::unique_ptr<Dialog> dialog = NewDialog("dialog", StyleDefault);
  std::unique_ptr<TopMenuLayout> menu = NewTopMenuLayout("menu", StyleDefault);
  std::unique_ptr<LinearLayout> column = NewLinearLayout("column", StyleDefault);
  std::unique_ptr<LinearLayout> panes = NewLinearLayout("panes", StyleDefault);
  std::unique_ptr<List> list = NewList("list", StyleDefault);
  std::unique_ptr<Label> selected = NewLabel("selected", StyleDefault);
  std::unique_ptr<TextInput> name = NewTextInput("name", StyleDefault);
  std::unique_ptr<LinearLayout> boxes = NewLinearLayout("boxes", StyleDefault);
  std::unique_ptr<Checkbox> bold = NewCheckbox("bold", StyleDefault);
  std::unique_ptr<Checkbox> wrap = NewCheckbox("wrap", StyleDefault);
  std::unique_ptr<LinearLayout> buttons = NewLinearLayout("buttons", StyleDefault);
  std::unique_ptr<Button> about = NewButton("about", StyleDefault);
  std::unique_ptr<Label> hint = NewLabel("hint", StyleDefault.Dim(true));

  explicit Gallery(App& app) {
    buildMenu(app);
    buildPanes();
    name->SetPlaceholder("Type a name, then Enter");
    name->SetOnSubmit(
        [this](std::string_view text) { show("Hello", "Hello, " + std::string(text) + "!"); });
    bold->SetLabel("Bold label");
    bold->SetOnToggle([this](bool on) { selected->SetStyle(StyleDefault.Bold(on)); });
    wrap->SetLabel("Cursor wraps round");
    wrap->SetOnToggle([this](bool on) { list->SetCursorWrap(on); });
    boxes->SetOrientation(LinLayH);
    boxes->Add(bold.get());
    boxes->Add(wrap.get());
    about->SetLabel("About");
    about->SetOnPressed([this] { show("About", "A gallery of the widgets."); });
    buttons->SetOrientation(LinLayH);
    buttons->Add(about.get());
    buttons->SetFixedSize(about.get(), 9);
    hint->SetText("Tab: next  Esc: menu  Enter: choose  Ctrl-C: quit");
    for (Widget* row : {static_cast<Widget*>(panes.get()), static_cast<Widget*>(name.get()),
                        static_cast<Widget*>(boxes.get()), static_cast<Widget*>(buttons.get()),
                        static_cast<Widget*>(hint.get())}) {
      column->Add(row);
      if (row != panes.get()) column->SetFixedSize(row, 1);
    }
    menu->SetWidget(column.get());
    dialog->SetWidget(menu.get());
    dialog->AddButton("Ok", {});
    dialog->AddButton("Quit", [&app] { app.Quit(); });
  }

  // The dialog opens over everything else, so it is the root.
  Widget& Root() { return *dialog; }

  void buildMenu(App& app) {
    Menu& bar = menu->Menu();
    bar.SetLabel("Gallery");
    auto aboutItem =
        bar.CreateMenuItem("About", [this] { show("About", "A gallery of the widgets."); });
    auto quitItem = bar.CreateMenuItem("Quit", [&app] { app.Quit(); });
    auto file =
        bar.CreateMenuItem("File", {}, MakeMenuItems(std::move(aboutItem), std::move(quitItem)));
    menu->AddMenuItems(MakeMenuItems(std::move(file)));
  }

  void buildPanes() {
    for (int i = 1; i <= kItems; ++i) list->Add(helpers::Format("Item %d", i));
    list->SetBorder(helpers::BRD_SIMPLE);
    list->SetTitle("Items");
    list->SetScroll(true);
    list->SetOnChange([this](std::int64_t index) { showSelected(index); });
    list->SetOnSelect([this](std::int64_t, std::string_view text) {
      show("Chosen", "You chose " + std::string(text) + ".");
      return true;
    });
    selected->SetWrap(true);
    showSelected(list->Cursor());
    panes->SetOrientation(LinLayH);
    panes->Add(list.get());
    panes->Add(selected.get());
  }

  void showSelected(std::int64_t index) {
    selected->SetText(" Selected: " + list->Items()[static_cast<std::size_t>(index)]);
  }

  void show(std::string_view title, std::string_view text) {
    dialog->SetTitle(title);
    dialog->SetText(text);
    dialog->Open();
  }
};

}  // namespace

int main() {
  auto [app, error] = OpenApp();
  if (error) {
    std::puts(error->text.c_str());
    return 1;
  }
  Gallery gallery(*app);
  return app->Run(gallery.Root());
}
