#include "widgets/term/terminal_restore.h"

#include <fcntl.h>
#include <poll.h>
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
  bool altStackInstalled = false;
};

// The stack the handlers run on. A SIGSEGV from a stack overflow leaves no
// stack for a handler: without one of its own the process dies on the spot,
// with the terminal still taken.
alignas(16) constinit std::array<char, 64 * 1024> gAltStack{};

static_assert(std::atomic<bool>::is_always_lock_free, "handlers need a lock-free flag");

// Constant-initialised, so that a handler never runs a guarded first-use
// initialisation (which takes a lock).
constinit RestoreState gState;

RestoreState& State() { return gState; }

// Writes from a signal handler without ever blocking: the descriptor is made
// non-blocking first (it is the surface's own, opened for it, and the process
// is ending), and a terminal that takes nothing gets a short while, then the
// rest is dropped. A blocking write to a pseudo-terminal that nobody reads
// would otherwise keep a dying process alive for good.
void WriteAll(int fd, const char* p, std::size_t n) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  // Every try that writes nothing counts, so the loop ends whatever write()
  // answers: at most 10 waits of 20 ms.
  for (int stalls = 0; n > 0 && stalls < 10;) {
    const ssize_t w = write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<std::size_t>(w);
      continue;
    }
    if (w < 0 && errno != EINTR && errno != EAGAIN) return;  // gone (EIO after a hang-up)
    ++stalls;
    if (w == 0 || errno == EAGAIN) {
      pollfd out{fd, POLLOUT, 0};
      poll(&out, 1, 20);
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

  // While one handler gives the terminal back, the other ending signals wait:
  // a second one (SIGTERM during a SIGHUP, say) would otherwise cut the
  // restore short and end the process with the terminal half given back.
  struct sigaction act {};
  act.sa_handler = OnEndingSignal;
  act.sa_mask = HandledSignals();
  act.sa_flags = SA_ONSTACK;
  // An alternate stack for this thread, unless it has one already (the
  // sanitizers, say, set up their own).
  stack_t current{};
  s.altStackInstalled = false;
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t mine{};
    mine.ss_sp = gAltStack.data();
    mine.ss_size = gAltStack.size();
    s.altStackInstalled = sigaltstack(&mine, nullptr) == 0;
  }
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
  if (s.altStackInstalled) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
  }
  s.altStackInstalled = false;
  s.wakeFd = -1;
  s.ttyFd = -1;
  s.inUse.store(false);
}

}  // namespace widgets::detail
