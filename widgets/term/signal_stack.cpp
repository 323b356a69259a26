#include "widgets/term/signal_stack.h"

#include <cstddef>
#include <memory>
#include <span>

#include "widgets/term/detail/terminal_restore.h"

namespace widgets {

namespace {

// A thread's own alternate stack; it is taken away before its memory goes,
// as the thread ends.
class ThreadStack {
 public:
  static constexpr std::size_t kSize = 64 * 1024;

  bool Use() {
    if (stack_) return true;
    auto stack = std::make_unique<char[]>(kSize);
    switch (detail::UseAltStack(std::span<char>(stack.get(), kSize))) {
      case detail::AltStack::Installed:
        stack_ = std::move(stack);
        return true;
      case detail::AltStack::Had:
        return true;
      case detail::AltStack::Failed:
        break;
    }
    return false;
  }
  ~ThreadStack() {
    if (stack_) detail::DropAltStack(std::span<char>(stack_.get(), kSize));
  }

 private:
  std::unique_ptr<char[]> stack_;
};

}  // namespace

bool UseSignalStack() {
  thread_local ThreadStack stack;
  return stack.Use();
}

}  // namespace widgets
