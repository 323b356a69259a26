// A list, two buttons and a console that shows the layouts' trace lines.
// Tab moves the focus, Enter presses a button, Ctrl-C ends the program.
#include <widgets/wdgt_button.h>
#include <widgets/wdgt_cli.h>
#include <widgets/wdgt_linear_layout.h>
#include <widgets/wdgt_list.h>
#include <cstdio>
#include <variant>

using namespace widgets;

int main() {
  auto [screen, error] = OpenTermScreen();
  if (!error) error = screen->Begin();
  if (error) {
    std::printf("%s\n", error->text.c_str());
    return 1;
  }
  try {
    screen->SetDefaultStyle(StyleDefault);
    auto console = NewCli("console", StyleDefault);
    auto list = NewList("fruit", StyleDefault);
    for (const char* fruit : {"Apples", "Pears", "Plums"}) list->Add(fruit);
    auto pick = NewButton("pick", StyleDefault), clear = NewButton("clear", StyleDefault);
    pick->SetLabel("Pick");
    pick->SetOnPressed([&] {
      console->Log("Picked: %s", list->Items()[list->GetIdx()]);
      return true;
    });
    clear->SetLabel("Clear");
    clear->SetOnPressed([&] {
      console->Clear();
      return true;
    });
    auto row = NewLinearLayout("buttons", StyleDefault);
    row->SetOrientation(LinLayH);
    row->Add(pick.get());
    row->Add(clear.get());
    auto column = NewLinearLayout("column", StyleDefault);
    column->Add(list.get());
    column->Add(row.get());
    column->Add(console.get());
    column->SetWeight(console.get(), 3);  // list 1/5, buttons 1/5, console 3/5 of the height
    row->SetLogger(console->Logger());
    column->SetLogger(console->Logger());
    column->SetActive(true);  // the focus goes to the child at the cursor: the list
    const auto [width, height] = screen->Dimensions();
    column->HandleResize(NewSizeEvent(width, height));
    while (true) {
      screen->ClearCells();
      column->Draw(*screen);
      screen->Present();
      Event ev = screen->NextEvent();
      if (const auto* size = std::get_if<SizeEvent>(&ev)) {
        screen->Resync();
        column->HandleResize(*size);
      }
      auto* key = std::get_if<KeyEvent>(&ev);
      if ((key && key->key == KeyCtrlC) || std::holds_alternative<OtherEvent>(ev)) break;
      if (key) column->HandleKey(*key);
    }
  } catch (...) {
    screen->End();  // give the terminal back before the failure goes on
    throw;
  }
  screen->End();
}
