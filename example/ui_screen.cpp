#include "example/ui_screen.h"

#include <limits>

#include "example/ui.h"
#include "widgets/helpers/format.h"
#include "widgets/tree.h"

namespace demo {

using namespace widgets;

namespace {

// The buttons and their row sit centred in their shares: the same place a
// child without flags gets, written out so the intent is visible.
constexpr LayoutFlag kCentred = LFAlignHCenter | LFAlignVCenter;

}  // namespace

// The order of these steps shows in the console: the root's SetActive writes
// the start-up trace lines while the console is not yet part of the tree.
void UiScreen::Init(Ui& app) {
  ui = &app;
  const CellStyle style = app.Style();
  console = NewCli("log", style);
  const LogFunc logger = console->Logger();

  test = NewLinearLayout("test", style);
  test->SetTabbable(true);
  test->SetLogger(logger);

  list = NewList("test-list", style);
  for (int i = 0; i < 10; ++i) list->Add(helpers::Format("Item %d", i));
  list->SetLogger(logger);
  test->Add(list.get());

  buttons = NewLinearLayout("btn-ll", style);
  buttons->SetTabbable(true);
  buttons->SetLogger(logger);
  buttons->SetOrientation(LinLayH);

  cancel = NewButton("btn-cancel", style);
  cancel->SetLabel("Cancel");
  buttons->Add(cancel.get());
  buttons->AddFlag(cancel.get(), kCentred);

  ok = NewButton("btn-ok", style);
  ok->SetLabel("Ok");
  buttons->Add(ok.get());
  buttons->AddFlag(ok.get(), kCentred);

  test->Add(buttons.get());
  test->AddFlag(buttons.get(), kCentred);

  root = NewTopMenuLayout("menu", style);
  Menu& bar = root->Menu();
  bar.SetLabel("Widget Example");
  auto exitItem = bar.CreateMenuItem("Exit", [this] { return Exit(); });
  auto fileItem = bar.CreateMenuItem("File", {}, MakeMenuItems(std::move(exitItem)));
  root->AddMenuItems(MakeMenuItems(std::move(fileItem)));

  root->SetLogger(logger);
  root->SetWidget(test.get());
  root->SetActive(true);

  test->Add(console.get());
}

void UiScreen::HandleResize(const SizeEvent& ev) {
  w = ev.width;
  h = ev.height;
  root->HandleResize(ev);
  // The console covers the bottom of the screen whatever share it was given:
  // its prompt lands on the last row, its bottom border just below the grid.
  // (A height near the int64 limit keeps the console at the lowest row.)
  constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
  console->SetPos(Coord{0, h < kLowest + 21 ? kLowest : h - 21});
  console->HandleResize(Coord{w, 20}.ResizeEvent());
}

bool UiScreen::HandleKey(KeyEvent& ev) {
  if (ev.key == KeyCtrlJ) {
    KeyEvent enter = NewKeyEvent(KeyEnter, 0, ModNone);
    return root->HandleKey(enter);
  }
  return root->HandleKey(ev);
}

void UiScreen::Draw() { DrawTree(*root, ui->Surface()); }

bool UiScreen::Exit() {
  ui->stop();
  return true;
}

}  // namespace demo
