// The demo with one extra console command, "throw", whose handler throws: it
// shows that a failure escaping the loop is reported only after the terminal
// has been given back. Used by the end-to-end tests.
#include <stdexcept>

#include "example/ui.h"
#include "example/ui_screen.h"

int main() {
  auto ui = demo::Ui::NewUi();
  ui->Screen().Console().AddCommand(
      "throw", [](auto) -> bool { throw std::runtime_error("thrown from a console command"); });
  return demo::RunWithRecovery(*ui);
}
