// A list, two buttons and a console that shows the layouts' trace lines.
// Tab moves the focus, Ctrl-C ends the program.
#include <widgets/app.h>
#include <widgets/wdgt_button.h>
#include <widgets/wdgt_cli.h>
#include <widgets/wdgt_linear_layout.h>
#include <widgets/wdgt_list.h>
#include <cstdio>

using namespace widgets;

int main() {
  auto [app, error] = OpenApp();
  if (error) {
    std::puts(error->text.c_str());
    return 1;
  }
  auto console = NewCli("console", StyleDefault);
  auto list = NewList("fruit", StyleDefault);
  for (const char* fruit : {"Apples", "Pears", "Plums"}) list->Add(fruit);
  auto ok = NewButton("ok", StyleDefault), cancel = NewButton("cancel", StyleDefault);
  ok->SetLabel("Ok");
  cancel->SetLabel("Cancel");
  auto row = NewLinearLayout("buttons", StyleDefault);
  row->SetOrientation(LinLayH);
  row->Add(ok.get());
  row->Add(cancel.get());
  auto column = NewLinearLayout("column", StyleDefault);
  column->Add(list.get());
  column->Add(row.get());
  column->Add(console.get());
  row->SetLogger(console->Logger());
  column->SetLogger(console->Logger());
  column->SetActive(true);   // the focus goes to the child at the cursor: the list
  return app->Run(*column);  // until Ctrl-C; the terminal is given back, also after a throw
}
