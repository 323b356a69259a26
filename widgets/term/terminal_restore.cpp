#include "widgets/term/terminal_restore.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace widgets::detail {

namespace {

constexpr std::array<int, 9> kEndingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                               SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Everything a handler may read. Written only with the signals blocked (or
// before the handlers exist); `armed` tells the handlers whether to act.
struct RestoreState {
  std::atomic<bool> armed{false};
  std::atomic<bool> inUse{false};  // a surface holds this state
  int ttyFd = -1;
  int wakeFd = -1;
  termios modes{};
  std::array<char, 512> seq{};
  std::size_t seqLen = 0;
  std::array<struct sigaction, kEndingSignals.size()> previous{};
  std::array<bool, kEndingSignals.size()> installed{};
  struct sigaction previousWinch {};
  bool winchInstalled = false;
};

static_assert(std::atomic<bool>::is_always_lock_free, "handlers need a lock-free flag");

RestoreState& State() {
  static RestoreState state;
  return state;
}

void WriteAll(int fd, const char* p, std::size_t n) {
  // Bounded: a terminal that takes nothing must not keep a dying process.
  for (int tries = 0; n > 0 && tries < 64; ++tries) {
    const ssize_t w = write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<std::size_t>(w);
    } else if (w < 0 && errno != EINTR && errno != EAGAIN) {
      return;
    }
  }
}

void OnEndingSignal(int sig) {
  const int savedErrno = errno;
  RestoreState& s = State();
  if (s.armed.exchange(false)) {
    WriteAll(s.ttyFd, s.seq.data(), s.seqLen);
    tcsetattr(s.ttyFd, TCSANOW, &s.modes);
  }
  // The signal's normal course: it is blocked while this handler runs, so the
  // raised one is delivered, with the default action, as the handler returns.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
  errno = savedErrno;
}

void OnWinch(int) {
  const int savedErrno = errno;
  const int fd = State().wakeFd;
  // A full pipe already holds a wake-up, so a failed write loses nothing.
  if (fd >= 0) {
    const ssize_t r = write(fd, "w", 1);
    static_cast<void>(r);
  }
  errno = savedErrno;
}

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  sigaddset(&set, SIGWINCH);
  return set;
}

}  // namespace

SignalBlock::SignalBlock() {
  const sigset_t set = HandledSignals();
  pthread_sigmask(SIG_BLOCK, &set, &old_);
}

SignalBlock::~SignalBlock() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

bool ArmTerminalRestore(int ttyFd, const termios& modes, int wakeFd) {
  RestoreState& s = State();
  if (s.inUse.exchange(true)) return false;
  s.ttyFd = ttyFd;
  s.wakeFd = wakeFd;
  s.modes = modes;
  s.seqLen = 0;

  struct sigaction act {};
  act.sa_handler = OnEndingSignal;
  sigemptyset(&act.sa_mask);
  act.sa_flags = 0;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    s.installed[i] = false;
    struct sigaction cur {};
    if (sigaction(kEndingSignals[i], nullptr, &cur) != 0) continue;
    if (cur.sa_handler != SIG_DFL || (cur.sa_flags & SA_SIGINFO) != 0) continue;
    if (sigaction(kEndingSignals[i], &act, &s.previous[i]) == 0) s.installed[i] = true;
  }

  struct sigaction winch {};
  winch.sa_handler = OnWinch;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_RESTART;
  s.winchInstalled = sigaction(SIGWINCH, &winch, &s.previousWinch) == 0;

  s.armed.store(true);
  return true;
}

void SetRestoreSequence(std::string_view bytes) {
  RestoreState& s = State();
  const std::size_t n = std::min(bytes.size(), s.seq.size());
  std::memcpy(s.seq.data(), bytes.data(), n);
  s.seqLen = n;
}

void DisarmTerminalRestore() {
  RestoreState& s = State();
  if (!s.inUse.load()) return;
  s.armed.store(false);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (s.installed[i]) sigaction(kEndingSignals[i], &s.previous[i], nullptr);
    s.installed[i] = false;
  }
  if (s.winchInstalled) sigaction(SIGWINCH, &s.previousWinch, nullptr);
  s.winchInstalled = false;
  s.wakeFd = -1;
  s.ttyFd = -1;
  s.inUse.store(false);
}

}  // namespace widgets::detail
