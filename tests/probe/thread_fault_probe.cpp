// The thread fault probe: begins the terminal surface, shows "ready", and on
// the key 'o' starts a worker thread that takes an alternate signal stack
// (UseSignalStack) and then recurses until its stack runs out; on 'c' the
// worker writes through a null pointer instead. Either ends the process by
// SIGSEGV on the worker thread, which must still give the terminal back.
// Ctrl-C ends the probe with status 0.

#include <memory>
#include <thread>
#include <variant>

#include "begun_surface.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/term/signal_stack.h"

namespace {

volatile bool bottomOut = false;  // never set: the recursion has no end the compiler can see

int Deeper(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (bottomOut) return frame[0];
  return Deeper(depth + 1) + frame[0];
}

void Crash() {
  volatile int* volatile target = nullptr;  // both volatile: the write must happen
  *target = 1;
}

}  // namespace

int main() {
  const std::unique_ptr<widgets::TermScreen> surface = probe::BegunSurface();
  if (!surface) return 1;
  widgets::TermScreen& screen = *surface;
  widgets::helpers::DrawText(0, 0, "thread fault probe: ready", widgets::CellStyle{}, screen);
  screen.Present();
  for (;;) {
    const widgets::Event ev = screen.NextEvent();
    const auto* key = std::get_if<widgets::KeyEvent>(&ev);
    if (std::holds_alternative<std::monostate>(ev) || (key && key->key == widgets::KeyCtrlC)) break;
    if (!key || (key->ch != U'o' && key->ch != U'c')) continue;
    const bool overflow = key->ch == U'o';
    std::thread worker([overflow] {
      widgets::UseSignalStack();
      if (overflow) {
        static_cast<void>(Deeper(0));
      } else {
        Crash();
      }
    });
    worker.join();
  }
  screen.End();
  return 0;
}
