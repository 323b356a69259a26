#pragma once

// The loop an ncurses program would write for itself to do what App does in
// the benchmarks: tasks from other threads through a queue and a self-pipe,
// one periodic timer as poll's timeout, and a frame (the letter of `seq` in
// the top left cell, then refresh) after every pass that changed something.
// Kept apart from app_bench.cpp because the curses header's macros clash with
// ordinary C++ names.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace reference {

class Loop {
 public:
  // Takes the terminal (/dev/tty) as an ncurses program does.
  Loop();
  ~Loop();
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  // Any thread.
  void Post(std::function<void()> task);
  void Quit();
  // The loop's thread, before Run: one timer, due every `period` from now.
  void Every(std::chrono::milliseconds period, std::function<void()> task);
  // Draws `seq`'s letter (one of `letters` Greek letters from alpha) after
  // every change, until Quit; gives the terminal back.
  void Run(const std::int64_t& seq, int letters);
  // The frames drawn so far.
  std::int64_t Frames() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace reference
