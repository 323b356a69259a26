// The demo with extra console commands that fail: "throw" throws (a failure
// escaping the loop is reported only after the terminal has been given back),
// "crash" writes through a null pointer (SIGSEGV), "overflow" recurses until
// the stack runs out (SIGSEGV with no stack left for a handler) and "abort"
// aborts (SIGABRT), all from inside a key handler; "digest WORDS..." logs
// the length and FNV-1a hash of its words joined by single spaces, so that a
// test can check that a long pasted line arrived whole. Used by the
// end-to-end tests.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>

#include "example/ui.h"
#include "example/ui_screen.h"

namespace {

volatile bool bottomOut = false;  // never set: the recursion has no end the compiler can see

int Deeper(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (bottomOut) return frame[0];
  return Deeper(depth + 1) + frame[0];
}

}  // namespace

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
  console.AddCommand("overflow", [](auto) -> bool { return Deeper(0) != 0; });
  console.AddCommand("abort", [](auto) -> bool { std::abort(); });
  console.AddCommand("digest", [&console](std::span<const std::string> words) -> bool {
    std::uint64_t hash = 0xcbf29ce484222325u;
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::string word = (i > 0 ? " " : "") + words[i];
      for (const char c : word) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
      bytes += word.size();
    }
    console.Log("digest: %d bytes, hash %d", static_cast<std::int64_t>(bytes),
                static_cast<std::int64_t>(hash));
    return true;
  });
  return demo::RunWithRecovery(*ui);
}
