// An App whose console command "throw" posts a task that throws, from another
// thread: the failure must reach main only after the terminal has been given
// back, and is then reported there. Used by the end-to-end tests.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>

#include "widgets/app.h"
#include "widgets/wdgt_cli.h"

using namespace widgets;

int main() {
  // Named members, not a structured binding: clang 14 cannot capture one.
  OpenAppResult opened = OpenApp();
  if (opened.error) return 1;
  std::unique_ptr<App>& app = opened.app;
  auto console = NewCli("console", StyleDefault);
  console->SetActive(true);
  std::thread poster;
  console->AddCommand("throw", [&](auto) {
    poster = std::thread(
        [&] { app->Post([] { throw std::runtime_error("thrown from a posted task"); }); });
    return true;
  });
  console->Log("ready");
  try {
    return app->Run(*console);
  } catch (const std::exception& e) {
    poster.join();
    std::printf("caught after Run: %s\n", e.what());
    return 3;
  }
}
