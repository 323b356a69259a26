// The walks over a widget tree through the container contract: Focus, Tab
// and Shift-Tab through any container, pop-ups drawn on top, and the focus
// that never rests where no key can be taken.
#include "widgets/tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/drawn_widget.h"
#include "tests/fake_widget.h"
#include "widgets/app.h"
#include "widgets/term/memory_screen.h"
#include "widgets/wdgt_dialog.h"
#include "widgets/wdgt_label.h"
#include "widgets/wdgt_linear_layout.h"
#include "widgets/wdgt_list.h"
#include "widgets/wdgt_text_input.h"
#include "widgets/wdgt_top_menu_layout.h"

namespace widgets {
namespace {

using testing::FakeWidget;
using testing::Key;
using testing::Rune;
using Ids = std::vector<std::string>;

bool Press(Widget& w, KeyCode key) {
  KeyEvent ev = Key(key);
  return w.HandleKey(ev);
}

// A user's own container, known to the library only through the contract:
// two widgets side by side, keys to the one that has the focus.
class Pair : public WidgetBase {
 public:
  Pair(Widget& a, Widget& b) : first(a), second(b) { Init("pair", StyleDefault); }
  void Init(std::string_view newId, CellStyle newStyle) override {
    InitBase(newId, newStyle);
    visible = tabbable = true;
  }
  void Draw(TermScreen& screen) override {
    Coord{x, y}.DrawOffset(first, screen);
    Coord{x, y}.DrawOffset(second, screen);
  }
  bool HandleKey(KeyEvent& ev) override { return current->HandleKey(ev); }
  void SetActive(bool a) override {
    active = a;
    first.SetActive(a && current == &first);
    second.SetActive(a && current == &second);
  }
  void ForEachChild(const std::function<void(Widget&)>& visit) override {
    visit(first);
    visit(second);
  }
  Widget* FocusedChild() const override { return current; }
  bool FocusChild(Widget& child) override {
    if (&child != &first && &child != &second) return false;
    current = &child;
    SetActive(active);
    return true;
  }

 private:
  Widget& first;
  Widget& second;
  Widget* current = &first;
};

// column [A, pair [B, C], row [D, E], F], the focus on A.
struct Tree {
  FakeWidget a{"A"}, b{"B"}, c{"C"}, d{"D"}, e{"E"}, f{"F"}, stranger{"X"};
  Pair pair{b, c};
  std::unique_ptr<LinearLayout> row = NewLinearLayout("row", StyleDefault);
  std::unique_ptr<LinearLayout> column = NewLinearLayout("column", StyleDefault);

  Tree() {
    row->Add(&d);
    row->Add(&e);
    for (Widget* w : std::vector<Widget*>{&a, &pair, row.get(), &f}) column->Add(w);
    column->SetActive(true);
  }
  Ids Focused() const {
    Ids ids;
    for (const FakeWidget* w : {&a, &b, &c, &d, &e, &f})
      if (w->Active()) ids.push_back(w->Id());
    return ids;
  }
};

TEST(TreeFocus, ReachesIntoAUsersOwnContainer) {
  Tree t;
  EXPECT_TRUE(Focus(*t.column, t.c));
  EXPECT_EQ(t.Focused(), Ids{"C"});
  EXPECT_EQ(t.column->Cursor(), 1);
  EXPECT_TRUE(Focus(*t.column, t.e));
  EXPECT_EQ(t.Focused(), Ids{"E"});
  EXPECT_TRUE(t.column->Focus(&t.b));  // the layout's own Focus forwards to it
  EXPECT_EQ(t.Focused(), Ids{"B"});
}

TEST(TreeFocus, AWidgetOutsideTheTreeOrOneThatTakesNoKeysChangesNothing) {
  Tree t;
  auto label = NewLabel("label", StyleDefault);
  t.row->Add(label.get());
  ASSERT_TRUE(Focus(*t.column, t.d));
  EXPECT_FALSE(Focus(*t.column, t.stranger));
  EXPECT_FALSE(Focus(*t.column, *label));
  EXPECT_EQ(t.Focused(), Ids{"D"});
  EXPECT_EQ(t.column->Cursor(), 2);
  EXPECT_EQ(t.row->Cursor(), 0);
}

TEST(TreeFocus, TabAndShiftTabWalkThroughEveryContainerAsMirrors) {
  Tree t;
  // The pair leaves Tab to the column, which enters the row at its first.
  const std::vector<std::pair<KeyCode, Ids>> steps = {
      {KeyTab, {"B"}},     {KeyTab, {"D"}},     {KeyTab, {"E"}},     {KeyTab, {"F"}},
      {KeyTab, {"A"}},     {KeyBacktab, {"F"}}, {KeyBacktab, {"E"}}, {KeyBacktab, {"D"}},
      {KeyBacktab, {"C"}},  // the pair is entered at its last widget
      {KeyBacktab, {"A"}}, {KeyBacktab, {"F"}}, {KeyBacktab, {"E"}}, {KeyTab, {"F"}},
      {KeyBacktab, {"E"}}, {KeyBacktab, {"D"}}, {KeyBacktab, {"C"}}, {KeyTab, {"D"}},
  };
  int n = 0;
  for (const auto& [key, focused] : steps) {
    Press(*t.column, key);
    EXPECT_EQ(t.Focused(), focused) << "step " << ++n;
  }
}

TEST(TreeFocus, ANestedLayoutWrappingBackwardsAnswersFalse) {
  FakeWidget a("A"), b("B");
  auto row = NewLinearLayout("row", StyleDefault);
  row->Add(&a);
  row->Add(&b);
  row->SetActive(true);
  EXPECT_FALSE(Press(*row, KeyBacktab));  // past the first: a wrap to the last
  EXPECT_TRUE(b.Active());
  EXPECT_TRUE(Press(*row, KeyBacktab));
  EXPECT_TRUE(a.Active());
}

TEST(TreeFocus, IntoADialogsChild) {
  FakeWidget a("A"), b("B");
  auto column = NewLinearLayout("column", StyleDefault);
  column->Add(&a);
  column->Add(&b);
  auto dialog = NewDialog("dialog", StyleDefault);
  dialog->SetWidget(column.get());
  dialog->AddButton("Ok", {});
  dialog->SetActive(true);
  ASSERT_TRUE(a.Active());
  EXPECT_TRUE(Focus(*dialog, b));
  EXPECT_TRUE(b.Active());
  EXPECT_FALSE(a.Active());
  // An open dialog is left open; its child has the keyboard once it closes.
  dialog->Open();
  EXPECT_TRUE(Focus(*dialog, a));
  EXPECT_TRUE(dialog->IsOpen());
  EXPECT_FALSE(a.Active());
  dialog->Close();
  EXPECT_TRUE(a.Active());
  // A button is a child only while the box is open.
  EXPECT_EQ(dialog->FocusedChild(), column.get());
  dialog->Open();
  EXPECT_NE(dialog->FocusedChild(), column.get());
}

TEST(TreeFocus, AFormWhoseFirstChildIsALabelTypesIntoItsField) {
  auto label = NewLabel("label", StyleDefault);
  label->SetText("Name:");
  auto field = NewTextInput("field", StyleDefault);
  auto form = NewLinearLayout("form", StyleDefault);
  form->Add(label.get());
  form->Add(field.get());
  // The App gives the root the focus; the layout passes the label by.
  auto surface = std::make_unique<MemoryScreen>(20, 2);
  MemoryScreen& screen = *surface;
  App app(std::move(surface));
  app.SetRoot(*form);
  screen.PostRune(U'h');
  screen.PostRune(U'i');
  app.Step();
  EXPECT_FALSE(label->Active());
  EXPECT_EQ(field->Value(), "hi");
  EXPECT_EQ(form->Cursor(), 1);
}

// ---- pop-ups ----

// A boxed list that fills its whole area, below a bar "Bar" with File > Open, Quit.
struct MenuOverList {
  std::unique_ptr<TopMenuLayout> top = NewTopMenuLayout("top", StyleDefault);
  std::unique_ptr<List> list = NewList("list", StyleDefault);

  explicit MenuOverList(std::string_view longEntry = "Open") {
    Menu& bar = top->Menu();
    bar.SetLabel("Bar");
    auto entries = MakeMenuItems(bar.CreateMenuItem(longEntry, {}), bar.CreateMenuItem("Quit", {}));
    top->AddMenuItems(MakeMenuItems(bar.CreateMenuItem("File", {}, std::move(entries))));
    for (int i = 0; i < 10; ++i) list->Add("item");
    list->SetBorder(helpers::BRD_SIMPLE);
    list->SetScroll(true);
    top->SetWidget(list.get());
  }
};

TEST(TreePopups, AnOpenDropDownIsDrawnOverTheChildThatFillsItsArea) {
  MenuOverList m;
  MemoryScreen screen(20, 6);
  m.top->HandleResize(Coord{20, 6}.ResizeEvent());
  m.top->SetActive(true);
  Press(*m.top, KeyEsc);
  DrawTree(*m.top, screen);
  EXPECT_EQ(screen.Dump(0, 0, 20, 4), (std::vector<std::string>{
                                          "Bar   ╭File──╮      ",
                                          "┌─────│ Open │─────┐",
                                          "│item │ Quit │     │",
                                          "│item ╰──────╯     │",
                                      }));
  // The tree's own Draw still leaves it under the child, as written.
  screen.ClearCells();
  m.top->Draw(screen);
  EXPECT_EQ(screen.Dump(0, 1, 20, 1), std::vector<std::string>{"┌──────────────────┐"});
}

TEST(TreePopups, ADropDownDeepInsideOtherLayoutsIsOnTopOfLaterSiblings) {
  MenuOverList m("A long entry");
  FakeWidget header("H");
  auto other = NewList("other", StyleDefault);
  other->Add("x");
  other->SetBorder(helpers::BRD_SIMPLE);
  other->SetScroll(true);
  auto row = NewLinearLayout("row", StyleDefault);
  row->SetOrientation(LinLayH);
  row->Add(m.top.get());
  row->Add(other.get());
  auto column = NewLinearLayout("column", StyleDefault);
  column->Add(&header);
  column->SetFixedSize(&header, 1);
  column->Add(row.get());
  MemoryScreen screen(24, 6);
  column->HandleResize(Coord{24, 6}.ResizeEvent());
  ASSERT_TRUE(Focus(*column, m.top->Menu()));
  column->SetActive(true);
  DrawTree(*column, screen);
  // The drop-down reaches from the left half over the list drawn after it.
  EXPECT_EQ(screen.Dump(0, 1, 24, 5), (std::vector<std::string>{
                                          "Bar   ╭File───────────╮┐",
                                          "┌─────│ A long entry  ││",
                                          "│item │ Quit          ││",
                                          "│item ╰───────────────╯│",
                                          "└──────────┘└──────────┘",
                                      }));
}

TEST(TreePopups, TheOneOpenedLastIsOnTop) {
  MenuOverList m;
  auto dialog = NewDialog("dialog", StyleDefault);
  dialog->SetWidget(m.top.get());
  dialog->SetTitle("Box");
  dialog->SetText("Dialog text here");
  MemoryScreen screen(24, 7);
  dialog->HandleResize(Coord{24, 7}.ResizeEvent());
  dialog->SetActive(true);
  const auto frame = [&] {
    screen.ClearCells();
    DrawTree(*dialog, screen);
    return screen.Dump(0, 2, 24, 2);
  };
  m.top->Menu().SetActive(true);
  dialog->Open();
  // The dialog, opened after the menu, covers its drop-down.
  EXPECT_EQ(frame(),
            (std::vector<std::string>{"│i╭Box───────────────╮ │", "│i│ Dialog text here │ │"}));
  dialog->Close();
  dialog->Open();
  m.top->Menu().SetActive(false);
  m.top->Menu().SetActive(true);
  // The menu, opened again after the dialog, is drawn over it.
  EXPECT_EQ(frame(),
            (std::vector<std::string>{"│i╭Box│ Quit │───────╮ │", "│i│ Di╰──────╯t here │ │"}));
}

TEST(TreePopups, AWidgetNotDrawnInTheFrameShowsNoPopUp) {
  MenuOverList m;
  MemoryScreen screen(20, 6);
  m.top->HandleResize(Coord{20, 6}.ResizeEvent());
  m.top->SetActive(true);
  Press(*m.top, KeyEsc);
  DrawTree(*m.top, screen);
  screen.ClearCells();
  m.top->SetVisible(false);
  DrawTree(*m.top, screen);
  EXPECT_EQ(screen.Dump(0, 1, 20, 1), std::vector<std::string>{"                    "});
}

// ---- the menus in the application loop ----

// Forwards every key to its one child, a top menu layout; known to the App only
// through the contract.
class Forwarder : public WidgetBase {
 public:
  explicit Forwarder(Widget& c) : child(c) { Init("forwarder", StyleDefault); }
  void Init(std::string_view newId, CellStyle newStyle) override {
    InitBase(newId, newStyle);
    visible = true;
  }
  void Draw(TermScreen& screen) override { Coord{x, y}.DrawOffset(child, screen); }
  bool HandleKey(KeyEvent& ev) override { return child.HandleKey(ev); }
  void HandleResize(const SizeEvent& ev) override {
    WidgetBase::HandleResize(ev);
    child.HandleResize(ev);
  }
  void SetActive(bool a) override {
    active = a;
    child.SetActive(a);
  }
  void ForEachChild(const std::function<void(Widget&)>& visit) override { visit(child); }
  Widget* FocusedChild() const override { return &child; }

 private:
  Widget& child;
};

// A bar with File > One and Edit > Two under a forwarding root, on an App.
struct MenuApp {
  std::unique_ptr<TopMenuLayout> top = NewTopMenuLayout("top", StyleDefault);
  FakeWidget child{"child"};
  Forwarder root{*top};
  std::vector<int> ran;
  MemoryScreen* screen = nullptr;
  std::unique_ptr<App> app;

  MenuApp() {
    Menu& bar = top->Menu();
    auto entry = [&](std::string_view label, int n) {
      auto action = [this, n] { return ran.push_back(n), true; };
      return bar.CreateMenuItem(label, {}, MakeMenuItems(bar.CreateMenuItem("x", action)));
    };
    top->AddMenuItems(MakeMenuItems(entry("File", 1), entry("Edit", 2)));
    top->SetWidget(&child);
    auto surface = std::make_unique<MemoryScreen>(30, 6);
    screen = surface.get();
    app = std::make_unique<App>(std::move(surface));
    app->SetRoot(root);
    app->Step();
  }
};

TEST(TreeMenus, ABurstOfKeysRunsTheEntryThatKeysOneFrameApartRun) {
  const std::vector<KeyCode> keys = {KeyEsc, KeyRight, KeyEnter};
  MenuApp apart;
  for (const KeyCode k : keys) {
    apart.screen->PostKey(k);
    apart.app->Step();
  }
  MenuApp burst;
  for (const KeyCode k : keys) burst.screen->PostKey(k);
  burst.app->Step();
  EXPECT_EQ(apart.ran, std::vector<int>{2});
  EXPECT_EQ(burst.ran, apart.ran);
}

TEST(TreeMenus, AfterAnEntrysActionTheKeyboardGoesBackToTheChild) {
  MenuApp m;
  for (const KeyCode k : {KeyEsc, KeyEnter, KeyDown}) m.screen->PostKey(k);
  m.app->Step();
  EXPECT_EQ(m.ran, std::vector<int>{1});
  EXPECT_FALSE(m.top->Menu().Active());
  EXPECT_EQ(m.child.keysSeen, std::vector<KeyCode>{KeyDown});
}

TEST(TreeMenus, AnActionThatOpensADialogGivesTheKeyboardBackToTheChildWhenItCloses) {
  auto top = NewTopMenuLayout("top", StyleDefault);
  auto list = NewList("list", StyleDefault);
  for (int i = 0; i < 5; ++i) list->Add("item");
  FakeWidget field("field");
  auto column = NewLinearLayout("column", StyleDefault);
  column->Add(list.get());
  column->Add(&field);
  top->SetWidget(column.get());
  auto dialog = NewDialog("dialog", StyleDefault);
  dialog->SetWidget(top.get());
  dialog->AddButton("Ok", {});
  Menu& bar = top->Menu();
  auto open = bar.CreateMenuItem("Open", [&] { return dialog->Open(), true; });
  top->AddMenuItems(MakeMenuItems(bar.CreateMenuItem("File", {}, MakeMenuItems(std::move(open)))));
  auto surface = std::make_unique<MemoryScreen>(30, 8);
  MemoryScreen& screen = *surface;
  App app(std::move(surface));
  app.SetRoot(*dialog);
  for (const KeyCode k : {KeyEsc, KeyEnter}) screen.PostKey(k);
  app.Step();
  ASSERT_TRUE(dialog->IsOpen());
  EXPECT_FALSE(bar.Active());
  screen.PostKey(KeyEnter);  // Ok closes the dialog
  screen.PostKey(KeyDown);
  app.Step();
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_TRUE(list->Active());
  EXPECT_EQ(list->Cursor(), 1);
}

}  // namespace
}  // namespace widgets
