// The demo with extra console commands that fail: "throw" throws (a failure
// escaping the loop is reported only after the terminal has been given back),
// "crash" writes through a null pointer (SIGSEGV) and "abort" aborts
// (SIGABRT), both from inside a key handler. Used by the end-to-end tests.
#include <cstdlib>
#include <stdexcept>

#include "example/ui.h"
#include "example/ui_screen.h"

int main() {
  auto ui = demo::Ui::NewUi();
  auto& console = ui->Screen().Console();
  console.AddCommand(
      "throw", [](auto) -> bool { throw std::runtime_error("thrown from a console command"); });
  console.AddCommand("crash", [](auto) -> bool {
    volatile int* volatile target = nullptr;  // both volatile: the write must happen
    *target = 1;
    return true;
  });
  console.AddCommand("abort", [](auto) -> bool { std::abort(); });
  return demo::RunWithRecovery(*ui);
}
