#include "widgets/term/detail/terminal_restore.h"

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

// Every signal whose default action ends the process, besides the real-time
// ones (SIGRTMIN..SIGRTMAX, which glibc numbers at run time).
constexpr std::array kEndingSignals = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGSEGV, SIGABRT,
                                       SIGBUS,  SIGFPE,    SIGILL,  SIGPIPE, SIGUSR1, SIGUSR2,
                                       SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGTRAP,
                                       SIGSYS,  SIGSTKFLT, SIGPWR,  SIGIO};

// Calls `f(sig)` for every ending signal, the real-time ones included.
template <typename F>
void ForEachEndingSignal(F f) {
  for (int sig : kEndingSignals) f(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}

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
  // By signal number: the action before ours, and whether ours is in.
  std::array<struct sigaction, NSIG> previous{};
  std::array<bool, NSIG> installed{};
  struct sigaction stopAction {};  // ours for SIGTSTP, put back after each stop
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

// The prepared restore sequence and the saved modes, from a handler.
void GiveTerminalBack(const RestoreState& s) {
  WriteAll(s.ttyFd, s.seq.data(), s.seqLen);
  tcsetattr(s.ttyFd, TCSANOW, &s.modes);
}

void SetDefaultAction(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
}

void OnEndingSignal(int sig) {
  const int savedErrno = errno;
  RestoreState& s = State();
  if (s.armed.exchange(false)) GiveTerminalBack(s);
  // The signal's normal course: it is blocked while this handler runs, so the
  // raised one is delivered, with the default action, as the handler returns.
  SetDefaultAction(sig);
  raise(sig);
  errno = savedErrno;
}

// One byte to the wake-up descriptor: 'w' a size change, 'c' a resume. A full
// pipe already holds a wake-up, so a failed write loses nothing.
void Wake(char what) {
  const int fd = State().wakeFd;
  if (fd >= 0) {
    const ssize_t r = write(fd, &what, 1);
    static_cast<void>(r);
  }
}

void OnWinch(int) {
  const int savedErrno = errno;
  Wake('w');
  errno = savedErrno;
}

void OnContinue(int) {
  const int savedErrno = errno;
  Wake('c');
  errno = savedErrno;
}

// A stop (Ctrl-Z): the terminal is given back, then the process stops as the
// signal's default action would; once it continues, the handler goes back in
// and the surface is told to take the terminal again.
void OnStop(int sig) {
  const int savedErrno = errno;
  RestoreState& s = State();
  if (s.armed.load()) GiveTerminalBack(s);
  SetDefaultAction(sig);
  // Blocked while this handler runs: raised, then let through, it stops the
  // process here; the process goes on from here when it is continued.
  raise(sig);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  pthread_sigmask(SIG_BLOCK, &only, nullptr);
  sigaction(sig, &s.stopAction, nullptr);
  Wake('c');
  errno = savedErrno;
}

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  ForEachEndingSignal([&](int sig) { sigaddset(&set, sig); });
  for (int sig : {SIGWINCH, SIGTSTP, SIGCONT}) sigaddset(&set, sig);
  return set;
}

// Installs `act` for `sig` when the signal has its default action, keeping
// the action it replaces; `always` takes signals whose default is harmless
// (SIGWINCH) whatever their action.
void Install(RestoreState& s, int sig, const struct sigaction& act, bool always = false) {
  s.installed[static_cast<std::size_t>(sig)] = false;
  struct sigaction cur {};
  if (sigaction(sig, nullptr, &cur) != 0) return;
  if (!always && (cur.sa_handler != SIG_DFL || (cur.sa_flags & SA_SIGINFO) != 0)) return;
  if (sigaction(sig, &act, &s.previous[static_cast<std::size_t>(sig)]) == 0)
    s.installed[static_cast<std::size_t>(sig)] = true;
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
  s.altStackInstalled = UseAltStack(gAltStack) == AltStack::Installed;
  ForEachEndingSignal([&](int sig) { Install(s, sig, act); });

  struct sigaction winch {};
  winch.sa_handler = OnWinch;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_RESTART;
  Install(s, SIGWINCH, winch, true);
  struct sigaction cont = winch;
  cont.sa_handler = OnContinue;
  Install(s, SIGCONT, cont);
  // While a stop gives the terminal back, the ending signals wait too.
  s.stopAction = act;
  s.stopAction.sa_handler = OnStop;
  s.stopAction.sa_flags = SA_ONSTACK | SA_RESTART;
  Install(s, SIGTSTP, s.stopAction);

  s.armed.store(true);
  return true;
}

void SetRestoreSequence(std::string_view bytes) {
  RestoreState& s = State();
  const std::size_t n = std::min(bytes.size(), s.seq.size());
  std::memcpy(s.seq.data(), bytes.data(), n);
  s.seqLen = n;
}

AltStack UseAltStack(std::span<char> stack) {
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0) return AltStack::Failed;
  if ((current.ss_flags & SS_DISABLE) == 0) return AltStack::Had;
  stack_t mine{};
  mine.ss_sp = stack.data();
  mine.ss_size = stack.size();
  return sigaltstack(&mine, nullptr) == 0 ? AltStack::Installed : AltStack::Failed;
}

void DropAltStack(std::span<char> stack) {
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || current.ss_sp != stack.data()) return;
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  sigaltstack(&off, nullptr);
}

void DisarmTerminalRestore() {
  RestoreState& s = State();
  if (!s.inUse.load()) return;
  s.armed.store(false);
  for (int sig = 1; sig < NSIG; ++sig) {
    const auto i = static_cast<std::size_t>(sig);
    if (s.installed[i]) sigaction(sig, &s.previous[i], nullptr);
    s.installed[i] = false;
  }
  if (s.altStackInstalled) DropAltStack(gAltStack);
  s.altStackInstalled = false;
  s.wakeFd = -1;
  s.ttyFd = -1;
  s.inUse.store(false);
}

}  // namespace widgets::detail
