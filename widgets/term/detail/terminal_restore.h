#pragma once

#include <signal.h>
#include <termios.h>

#include <span>
#include <string_view>

namespace widgets::detail {

// Gives the terminal back when the process is ended by a signal while a
// surface has it: every signal whose default action ends the process (SIGTERM,
// SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
// SIGPROF, SIGXCPU, SIGXFSZ, SIGSTKFLT, SIGPWR, SIGIO, the real-time signals,
// and the crash signals SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP,
// SIGSYS). The handler does only async-signal-safe work: it writes a prepared
// string (bracketed paste off, reset attributes and keypad mode, show the
// cursor, leave the alternate screen) to the terminal, puts back the saved
// terminal modes with tcsetattr, then resets the signal to its default action
// and raises it again, so the signal takes its normal course. It runs on a
// stack of its own (a stack overflow is covered too), with the other ending
// signals held back until it is done, and its write never blocks: a terminal
// that takes no output gets a fifth of a second. A handler is installed only
// where the signal still has its default action: a program that ignores SIGHUP
// (nohup) or handles SIGINT itself keeps that.
//
// SIGTSTP (with its default action) gives the terminal back the same way and
// then stops the process; once continued, it writes 'c' to the wake-up
// descriptor, as SIGCONT does (also after a SIGSTOP, which no handler sees),
// so that the surface takes the terminal again. SIGWINCH is taken over while
// armed and written as 'w' to the wake-up descriptor, so that a poll() on it
// sees the size change.
//
// One terminal can be armed at a time; this is the only process-wide state
// the surface keeps, because signal handlers can reach nothing else.

// Installs the handlers for the terminal `ttyFd` whose modes before the
// program took it are `modes`. False (and nothing done) when another surface
// is armed already.
bool ArmTerminalRestore(int ttyFd, const termios& modes, int wakeFd);
// The bytes the handler writes (at most a few hundred; longer is cut).
// Call with the signals blocked (SignalBlock) so no handler sees half of it.
void SetRestoreSequence(std::string_view bytes);
// Puts the previous handlers back; after it no handler touches the terminal.
void DisarmTerminalRestore();

// What UseAltStack did for the calling thread.
enum class AltStack { Installed, Had, Failed };
// Makes `stack` the calling thread's alternate signal stack, so that the
// handlers above run even when the thread's own stack is used up; a thread
// that has one already (the sanitizers set up their own) keeps it.
AltStack UseAltStack(std::span<char> stack);
// Takes `stack` away again if it is the calling thread's alternate stack.
void DropAltStack(std::span<char> stack);

// Blocks the signals above (SIGWINCH, SIGTSTP and SIGCONT too) in the calling thread while it
// lives, so that setting up or tearing down is not cut in the middle; signals
// that arrive meanwhile are delivered when it ends.
class SignalBlock {
 public:
  SignalBlock();
  ~SignalBlock();
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t old_;
};

}  // namespace widgets::detail
