// The demo: a menu bar, a list, two buttons and a console showing the trace
// of the layouts. Ctrl-C or File > Exit ends it.
#include "example/ui.h"

int main() {
  auto ui = demo::Ui::NewUi();
  return demo::RunWithRecovery(*ui);
}
