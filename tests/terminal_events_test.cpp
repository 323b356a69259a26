// The terminal surface's events on a real pseudo-terminal: posting from other
// threads, deadlines, input that is ready, and cut key sequences after the
// program was busy. Each case runs in a child process whose controlling
// terminal is a new pseudo-terminal; the parent plays the terminal: it takes
// what the child draws and types what the child asks for.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "widgets/term/ncurses_screen.h"

namespace widgets {
namespace {

using namespace std::chrono_literals;

// The child's side: asks the parent to type bytes, `afterMs` from now.
class Terminal {
 public:
  explicit Terminal(int channel) : channel_(channel) {}
  void Type(std::string_view bytes, std::uint32_t afterMs = 0) {
    const std::uint32_t header[2] = {afterMs, static_cast<std::uint32_t>(bytes.size())};
    WriteAll(header, sizeof header);
    WriteAll(bytes.data(), bytes.size());
  }

 private:
  void WriteAll(const void* p, std::size_t n) {
    const char* c = static_cast<const char*>(p);
    while (n > 0) {
      const ssize_t w = write(channel_, c, n);
      if (w <= 0) std::_Exit(3);
      c += w;
      n -= static_cast<std::size_t>(w);
    }
  }
  int channel_;
};

// Runs `body` in a child on a new 80x24 pseudo-terminal with TERM=xterm and
// gives whether it passed (its failures are printed by the child itself).
bool RunOnTerminal(const std::function<void(TermScreen&, Terminal&)>& body) {
  int master = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  int channel[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) return false;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return false;
  if (pid == 0) {
    close(channel[0]);
    setenv("TERM", "xterm", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    Terminal terminal(channel[1]);
    auto opened = OpenTermScreen();
    if (!opened.screen || opened.screen->Begin()) std::_Exit(2);
    body(*opened.screen, terminal);
    opened.screen->End();
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  close(channel[1]);
  // Play the terminal until the child is done: drain its output, type on request.
  std::string request;
  for (bool open = true; open;) {
    pollfd fds[2] = {{master, POLLIN, 0}, {channel[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    char buf[4096];
    if (fds[0].revents != 0 && read(master, buf, sizeof buf) <= 0) open = false;
    if (fds[1].revents != 0) {
      const ssize_t n = read(channel[0], buf, sizeof buf);
      if (n <= 0) open = false;
      if (n > 0) request.append(buf, static_cast<std::size_t>(n));
    }
    std::uint32_t header[2];
    while (request.size() >= sizeof header) {
      std::memcpy(header, request.data(), sizeof header);
      if (request.size() < sizeof header + header[1]) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(header[0]));
      const std::string bytes = request.substr(sizeof header, header[1]);
      request.erase(0, sizeof header + header[1]);
      if (write(master, bytes.data(), bytes.size()) < 0) open = false;
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  close(channel[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The next key event, skipping anything else; a KeyEvent of key 0 if none.
KeyEvent NextKey(TermScreen& screen) {
  for (int i = 0; i < 100; ++i) {
    const Event ev = screen.NextEventUntil(Clock::now() + 10s);
    if (const auto* key = std::get_if<KeyEvent>(&ev)) return *key;
  }
  return KeyEvent{};
}

TEST(TerminalEventsTest, APostFromAnotherThreadWakesTheWait) {
  EXPECT_TRUE(RunOnTerminal([](TermScreen& screen, Terminal&) {
    std::atomic<bool> waiting{false};
    std::thread poster([&] {
      while (!waiting.load()) std::this_thread::yield();
      for (int i = 0; i < 100; ++i) screen.PostEvent(TimeEvent{Clock::now()});
      screen.PostEvent(OtherEvent{Clock::now()});
    });
    waiting.store(true);
    int times = 0;
    for (;;) {
      const Event ev = screen.NextEvent();  // only the posts can end these waits
      if (std::holds_alternative<OtherEvent>(ev)) break;
      ASSERT_TRUE(std::holds_alternative<TimeEvent>(ev));
      ++times;
    }
    poster.join();
    EXPECT_EQ(times, 100);
  }));
}

TEST(TerminalEventsTest, DeadlinesAndReadyInput) {
  EXPECT_TRUE(RunOnTerminal([](TermScreen& screen, Terminal& terminal) {
    EXPECT_FALSE(screen.EventPending());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(screen.NextEventUntil(Clock::now() + 5ms)));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(screen.NextEventUntil(TimePoint{})));
    terminal.Type("xy");
    bool pending = false;
    const auto giveUp = Clock::now() + 10s;
    while (!pending && Clock::now() < giveUp) pending = screen.EventPending();
    EXPECT_TRUE(pending);
    // Ready input comes even with a deadline long past.
    const Event x = screen.NextEventUntil(TimePoint{});
    ASSERT_TRUE(std::holds_alternative<KeyEvent>(x));
    EXPECT_EQ(std::get<KeyEvent>(x).ch, U'x');
    EXPECT_TRUE(screen.EventPending());
    EXPECT_EQ(NextKey(screen).ch, U'y');
    EXPECT_FALSE(screen.EventPending());
    // A post made before End is kept; End and Begin again deliver it.
    screen.PostEvent(OtherEvent{Clock::now()});
    screen.End();
    EXPECT_TRUE(std::holds_alternative<std::monostate>(screen.NextEvent()));
    screen.PostEvent(TimeEvent{Clock::now()});
    ASSERT_FALSE(screen.Begin().has_value());
    EXPECT_TRUE(std::holds_alternative<OtherEvent>(screen.NextEvent()));
    EXPECT_TRUE(std::holds_alternative<TimeEvent>(screen.NextEvent()));
  }));
}

// A key cut in two while the program is busy: its rest comes a few
// milliseconds after the program waits again. The escape delay counts from
// that wait, so the key is whole.
TEST(TerminalEventsTest, ACutKeyAfterBusyWorkIsWhole) {
  EXPECT_TRUE(RunOnTerminal([](TermScreen& screen, Terminal& terminal) {
    struct Case {
      std::string_view head, rest;
      KeyCode key;
      KeyMod mod;
    };
    const Case cases[] = {
        {"a\x1b[", "B", KeyDown, ModNone},
        {"a\x1b", "OA", KeyUp, ModNone},
        {"a\x1b[1;", "5C", KeyRight, ModCtrl},
        {"a\x1b", "x", KeyRune, ModAlt},
    };
    for (const Case& c : cases) {
      terminal.Type(c.head);
      EXPECT_EQ(NextKey(screen).ch, U'a');
      std::this_thread::sleep_for(100ms);  // busy, far beyond the escape delay
      terminal.Type(c.rest, 3);
      const KeyEvent k = NextKey(screen);
      EXPECT_EQ(k.key, c.key) << c.head.substr(1) << c.rest;
      EXPECT_EQ(k.mod, c.mod) << c.head.substr(1) << c.rest;
      EXPECT_FALSE(screen.EventPending());
    }
  }));
}

// The rest that has come while the program was busy is taken before the held
// back part is judged: no wait at all.
TEST(TerminalEventsTest, TheRestThatCameWhileBusyIsTakenFirst) {
  EXPECT_TRUE(RunOnTerminal([](TermScreen& screen, Terminal& terminal) {
    terminal.Type("a\x1b[");
    EXPECT_EQ(NextKey(screen).ch, U'a');
    terminal.Type("A");
    std::this_thread::sleep_for(100ms);
    const KeyEvent k = NextKey(screen);
    EXPECT_EQ(k.key, KeyUp);
    EXPECT_EQ(k.mod, ModNone);
  }));
}

TEST(TerminalEventsTest, ALoneEscStillComesAfterTheDelay) {
  EXPECT_TRUE(RunOnTerminal([](TermScreen& screen, Terminal& terminal) {
    terminal.Type("a\x1b");
    EXPECT_EQ(NextKey(screen).ch, U'a');
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(NextKey(screen).key, KeyEsc);
    terminal.Type("\x1b");
    EXPECT_EQ(NextKey(screen).key, KeyEsc);
  }));
}

}  // namespace
}  // namespace widgets
