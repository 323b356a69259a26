/*
 * Runs one thread's ncurses loop, fed with tasks by other threads. Post queues a task under the
 * mutex and wakes poll through the pipe; Run takes the whole queue, runs it, then the timer's tick
 * if due, and redraws at the top of the next pass. Posts picked up in one pass therefore share one
 * frame.
 */
#include "bench/app_reference.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <mutex>
#include <vector>

namespace reference {

using Clock = std::chrono::steady_clock;

struct Loop::Impl {
  FILE* tty = nullptr;
  SCREEN* screen = nullptr;
  int pipe[2] = {-1, -1};
  std::mutex mutex;
  std::vector<std::function<void()>> tasks;
  bool running = true;
  std::chrono::milliseconds period{0};
  Clock::time_point next{};
  std::function<void()> tick;
  std::int64_t frames = 0;
};

Loop::Loop() : impl_(std::make_unique<Impl>()) {
  std::setlocale(LC_ALL, "");
  impl_->tty = std::fopen("/dev/tty", "r+");
  impl_->screen = newterm(nullptr, impl_->tty, impl_->tty);
  set_term(impl_->screen);
  raw();
  noecho();
  curs_set(0);
  nodelay(stdscr, TRUE);
  if (::pipe2(impl_->pipe, O_CLOEXEC | O_NONBLOCK) != 0) std::perror("pipe");
}

Loop::~Loop() {
  endwin();
  delscreen(impl_->screen);
  std::fclose(impl_->tty);
  close(impl_->pipe[0]);
  close(impl_->pipe[1]);
}

void Loop::Post(std::function<void()> task) {
  bool wake = false;
  {
    std::lock_guard lock(impl_->mutex);
    // Only the post that finds the queue empty writes a byte; later ones rely on that wake-up.
    wake = impl_->tasks.empty();
    impl_->tasks.push_back(std::move(task));
  }
  const char byte = 1;
  if (wake && write(impl_->pipe[1], &byte, 1) < 0) std::perror("write");
}

void Loop::Quit() {
  // Going through the queue keeps `running` on the loop's thread, so it needs no lock.
  Post([this] { impl_->running = false; });
}

void Loop::Every(std::chrono::milliseconds period, std::function<void()> task) {
  impl_->period = period;
  impl_->next = Clock::now() + period;
  impl_->tick = std::move(task);
}

void Loop::Run(const std::int64_t& seq, int letters) {
  Impl& m = *impl_;
  bool changed = true;
  while (m.running) {
    if (changed) {
      const wchar_t text[2] = {static_cast<wchar_t>(L'\u03b1' + seq % letters), 0};
      mvaddwstr(0, 0, text);
      refresh();
      ++m.frames;
      changed = false;
    }
    int timeout = -1;
    if (m.tick) {
      // Rounded up so poll does not wake early and spin: 0.4 ms left waits 1 ms.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(m.next - Clock::now());
      timeout = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
    }
    pollfd fds[2] = {{fileno(m.tty), POLLIN, 0}, {m.pipe[0], POLLIN, 0}};
    poll(fds, 2, timeout);
    if ((fds[0].revents & POLLIN) != 0) {
      while (getch() != ERR) {
      }
    }
    char buf[256];
    // Emptied before the swap: the other way round, a byte for a task queued in between would be
    // lost and the loop could sleep on it.
    while (read(m.pipe[0], buf, sizeof buf) > 0) {
    }
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard lock(m.mutex);
      batch.swap(m.tasks);
    }
    // Run without the lock, so a task may itself call Post.
    for (auto& task : batch) task();
    changed = changed || !batch.empty();
    if (m.tick && Clock::now() >= m.next) {
      while (m.next <= Clock::now()) m.next += m.period;
      m.tick();
      changed = true;
    }
  }
}

std::int64_t Loop::Frames() const { return impl_->frames; }

}  // namespace reference
