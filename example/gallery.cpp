// A gallery of the widgets on the application loop, a page of tabs per group:
// a list that scrolls beside a label that shows its cursor's item, a text
// field, check boxes and a button that opens a dialog; a table of a hundred
// thousand rows; a tree whose nodes are made as they open; a scroll view over
// a column of check boxes; the choices: a radio group, a drop-down, a slider
// that fills a progress bar, a spinner and a status line of its own drawing.
// A menu bar above them. Tab and Shift-Tab move the
// focus, Ctrl-PgUp and Ctrl-PgDn (or Left and Right on the tab row) change
// the page, Esc opens the menu bar (or closes the dialog), Ctrl-C ends it.
#include <widgets/app.h>
#include <widgets/helpers/cell_helpers.h>
#include <widgets/helpers/format.h>
#include <widgets/wdgt_button.h>
#include <widgets/wdgt_checkbox.h>
#include <widgets/wdgt_custom.h>
#include <widgets/wdgt_dialog.h>
#include <widgets/wdgt_dropdown.h>
#include <widgets/wdgt_label.h>
#include <widgets/wdgt_linear_layout.h>
#include <widgets/wdgt_list.h>
#include <widgets/wdgt_progress_bar.h>
#include <widgets/wdgt_radio_group.h>
#include <widgets/wdgt_scroll_view.h>
#include <widgets/wdgt_slider.h>
#include <widgets/wdgt_spinner.h>
#include <widgets/wdgt_table.h>
#include <widgets/wdgt_tabs.h>
#include <widgets/wdgt_text_input.h>
#include <widgets/wdgt_top_menu_layout.h>
#include <widgets/wdgt_tree.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace widgets;

namespace {

constexpr int kItems = 1000;
constexpr std::int64_t kTableRows = 100000;
constexpr int kOptions = 40;
constexpr std::size_t kTreeDepth = 4;

// The widget tree, owned here; the layouts hold the widgets by address.
struct Gallery {
  std::unique_ptr<Dialog> dialog = NewDialog("dialog", StyleDefault);
  std::unique_ptr<TopMenuLayout> menu = NewTopMenuLayout("menu", StyleDefault);
  std::unique_ptr<LinearLayout> column = NewLinearLayout("column", StyleDefault);
  std::unique_ptr<Tabs> tabs = NewTabs("tabs", StyleDefault);
  std::unique_ptr<LinearLayout> basics = NewLinearLayout("basics", StyleDefault);
  std::unique_ptr<LinearLayout> panes = NewLinearLayout("panes", StyleDefault);
  std::unique_ptr<List> list = NewList("list", StyleDefault);
  std::unique_ptr<Label> selected = NewLabel("selected", StyleDefault);
  std::unique_ptr<TextInput> name = NewTextInput("name", StyleDefault);
  std::unique_ptr<LinearLayout> boxes = NewLinearLayout("boxes", StyleDefault);
  std::unique_ptr<Checkbox> bold = NewCheckbox("bold", StyleDefault);
  std::unique_ptr<Checkbox> wrap = NewCheckbox("wrap", StyleDefault);
  std::unique_ptr<LinearLayout> buttons = NewLinearLayout("buttons", StyleDefault);
  std::unique_ptr<Button> about = NewButton("about", StyleDefault);
  std::unique_ptr<Table> table = NewTable("table", StyleDefault);
  std::unique_ptr<Tree> tree = NewTree("tree", StyleDefault);
  std::unique_ptr<ScrollView> scroller = NewScrollView("scroller", StyleDefault);
  std::unique_ptr<LinearLayout> options = NewLinearLayout("options", StyleDefault);
  std::vector<std::unique_ptr<Checkbox>> optionBoxes;
  std::unique_ptr<LinearLayout> choices = NewLinearLayout("choices", StyleDefault);
  std::unique_ptr<RadioGroup> theme = NewRadioGroup("theme", StyleDefault);
  std::unique_ptr<Dropdown> size = NewDropdown("size", StyleDefault);
  std::unique_ptr<Slider> level = NewSlider("level", StyleDefault);
  std::unique_ptr<ProgressBar> progress = NewProgressBar("progress", StyleDefault);
  std::unique_ptr<LinearLayout> busyRow = NewLinearLayout("busy", StyleDefault);
  std::unique_ptr<Checkbox> spinning = NewCheckbox("spinning", StyleDefault);
  std::unique_ptr<Spinner> spinner = NewSpinner("spinner", StyleDefault);
  std::unique_ptr<Custom> status = NewCustom("status", StyleDefault);
  std::vector<std::unique_ptr<LinearLayout>> choiceRows;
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
    for (Widget* row : {static_cast<Widget*>(panes.get()), static_cast<Widget*>(name.get()),
                        static_cast<Widget*>(boxes.get()), static_cast<Widget*>(buttons.get())}) {
      basics->Add(row);
      if (row != panes.get()) basics->SetFixedSize(row, 1);
    }
    buildTable();
    buildTree();
    buildScroller();
    buildChoices(app);
    tabs->AddTab("Widgets", basics.get());
    tabs->AddTab("Table", table.get());
    tabs->AddTab("Tree", tree.get());
    tabs->AddTab("Scroll", scroller.get());
    tabs->AddTab("Choices", choices.get());
    tabs->FocusChild(*basics);  // the list has the focus at first, not the tab row
    hint->SetText("Tab: next  Ctrl-PgDn: page  Esc: menu  Mouse: on  Ctrl-C: quit");
    column->Add(tabs.get());
    column->Add(hint.get());
    column->SetFixedSize(hint.get(), 1);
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

  // Rows made by the model as they show: the table holds none of them.
  void buildTable() {
    table->AddColumn("Row", 8);
    table->AddColumn("Name", ColumnWidth::Weight(1));
    table->AddColumn("Square", 12);
    table->SetModel(kTableRows, [](std::int64_t row, std::int64_t col) {
      if (col == 0) return helpers::Format("%d", row + 1);
      if (col == 1) return helpers::Format("Row number %d", row + 1);
      return helpers::Format("%d", (row + 1) * (row + 1));
    });
    table->SetOnSelect([this](std::int64_t row) {
      show("Row", helpers::Format("You chose row %d.", row + 1));
      return true;
    });
  }

  // Three children under every node down to kTreeDepth, made when it opens.
  void buildTree() {
    tree->SetChildren([this](Tree::NodeId node) {
      std::vector<std::string> labels;
      if (tree->Path(node).size() >= kTreeDepth) return labels;
      for (int i = 1; i <= 3; ++i) labels.push_back(tree->Label(node) + helpers::Format(".%d", i));
      return labels;
    });
    for (int i = 1; i <= 3; ++i) tree->AddNode(helpers::Format("Node %d", i));
    tree->SetOnSelect([this](Tree::NodeId node) {
      show("Node", "You chose " + tree->Label(node) + ".");
      return true;
    });
  }

  // Taller than the page: the view follows the focus as Tab moves it.
  void buildScroller() {
    for (int i = 1; i <= kOptions; ++i) {
      optionBoxes.push_back(NewCheckbox(helpers::Format("option%d", i), StyleDefault));
      optionBoxes.back()->SetLabel(helpers::Format("Option %d", i));
      options->Add(optionBoxes.back().get());
      options->SetFixedSize(optionBoxes.back().get(), 1);
    }
    scroller->SetWidget(options.get());
    scroller->SetContentSize(30, kOptions);
  }

  // The slider fills the progress bar; the check box starts the spinner,
  // and the App's tick runs only while it spins. The status line is drawn
  // by a callable from what the others hold.
  void buildChoices(App& app) {
    for (const char* label : {"Light", "Dark", "System"}) theme->AddOption(label);
    theme->SetSelected(0);
    for (const char* label : {"Small", "Medium", "Large"}) size->AddOption(label);
    size->SetSelected(1);
    level->SetRange(0, 100, 5);
    level->SetOnChange([this](double v) { progress->SetFraction(v / 100); });
    progress->SetText("Level");
    spinning->SetLabel("Spin");
    spinning->SetOnToggle([this, &app](bool on) {
      on ? spinner->Start() : spinner->Stop();
      app.SetTick(on ? std::chrono::milliseconds(100) : std::chrono::milliseconds(0));
    });
    busyRow->SetOrientation(LinLayH);
    busyRow->Add(spinning.get());
    busyRow->SetFixedSize(spinning.get(), 9);
    busyRow->Add(spinner.get());
    status->SetDraw([this](TermScreen& screen, Coord at, Coord room) {
      const std::string text =
          helpers::Format(" %s, %s, level %d", theme->Option(theme->Selected()),
                          size->Option(size->Selected()), static_cast<int>(level->Value()));
      helpers::DrawTextPadded(at.X, at.Y, text, room.X, StyleDefault.Reverse(true), screen);
    });
    const std::pair<Widget*, std::int64_t> rows[] = {
        {theme.get(), 4},           {narrow(*size, 14), 2}, {narrow(*level, 30), 2},
        {narrow(*progress, 30), 2}, {busyRow.get(), 2},     {status.get(), 1}};
    for (const auto& [row, height] : rows) {
      choices->Add(row);
      choices->SetFixedSize(row, height);
    }
  }

  // A row that gives `w` the first `width` columns.
  Widget* narrow(Widget& w, std::int64_t width) {
    choiceRows.push_back(NewLinearLayout("row", StyleDefault));
    LinearLayout& row = *choiceRows.back();
    row.SetOrientation(LinLayH);
    row.Add(&w);
    row.SetFixedSize(&w, width);
    return &row;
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
  app->SetCursorFollowsFocus(true);  // for screen readers and magnifiers
  app->EnableMouse(true);
  return app->Run(gallery.Root());
}
