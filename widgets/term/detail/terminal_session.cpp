#include "widgets/term/detail/terminal_session.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "widgets/term/detail/terminal_restore.h"
#include "widgets/term/detail/terminal_size.h"

// Last: the terminfo header defines macros for many plain words.
#include <curses.h>
#include <term.h>

namespace widgets::detail {

namespace {

ScreenError Error(std::string text) { return ScreenError{std::move(text)}; }

std::string SystemError(std::string_view what, int err) {
  return std::string(what) + ": " + std::strerror(err);
}

// A capability with its padding ("$<5>") taken out, for writing without tputs.
std::string Unpadded(const char* s) {
  std::string out;
  if (!s) return out;
  for (std::string_view v = s; !v.empty();) {
    if (v.size() >= 2 && v[0] == '$' && v[1] == '<') {
      const auto end = v.find('>');
      if (end != std::string_view::npos) {
        v.remove_prefix(end + 1);
        continue;
      }
    }
    out += v[0];
    v.remove_prefix(1);
  }
  return out;
}

bool SameCodeset(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Whether `term` names a terminal that speaks xterm's dialect of private
// modes (and so takes bracketed paste as mode 2004) without saying so in its
// description.
bool XtermLike(std::string_view term) {
  static constexpr std::string_view kFamilies[] = {"xterm", "tmux",  "screen",  "rxvt",
                                                   "vte",   "gnome", "konsole", "alacritty",
                                                   "foot",  "kitty", "wezterm", "st-"};
  return term == "st" || std::any_of(std::begin(kFamilies), std::end(kFamilies),
                                     [&](std::string_view f) { return term.starts_with(f); });
}

// The strings that turn bracketed paste on and off: the description's BE
// and BD, else xterm's mode 2004 where that is known to work; empty for a
// terminal that has no bracketed paste.
std::pair<std::string, std::string> BracketedPaste(std::string_view term) {
  const char* on = TerminalSession::Capability("BE");
  const char* off = TerminalSession::Capability("BD");
  if (on && off) return {Unpadded(on), Unpadded(off)};
  if (XtermLike(term)) return {"\x1b[?2004h", "\x1b[?2004l"};
  return {};
}

}  // namespace

std::string PrintableTerm(std::string_view term) {
  std::string out;
  for (char c : term.substr(0, 64)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  if (term.size() > 64) out += "...";
  return out;
}

TerminalSession::TerminalSession(std::string termName) : termName_(std::move(termName)) {}

TerminalSession::~TerminalSession() { End(); }

// Begin's steps, in order; a failing one leaves the clean-up to teardown().
std::optional<ScreenError> TerminalSession::Begin() {
  if (begun_) return std::nullopt;
  chooseLocale();
  std::optional<ScreenError> error = openTerminal();
  // Blocked until the handlers and the terminal are all set up.
  SignalBlock block;
  if (!error) {
    armed_ = ArmTerminalRestore(outFd_, savedModes_, wakeWrite_);
    if (!armed_) error = Error("another terminal surface is already active");
  }
  if (!error) error = readDescription();
  if (error) {
    teardown();
    return error;
  }
  setInputModes();
  prepareSequences();
  Write(screenOn_);
  begun_ = true;
  return std::nullopt;
}

void TerminalSession::End() {
  if (!begun_) return;
  SignalBlock block;
  Write(mouseOff_ + screenOff_);
  begun_ = false;
  teardown();
}

// The shell has put its own modes back while the program was stopped.
void TerminalSession::Resume() {
  if (!begun_) return;
  ApplyModes();
  Write(screenOn_ + mouseOn_);
}

void TerminalSession::ApplyModes() const { tcsetattr(outFd_, TCSADRAIN, &rawModes_); }

// The character set: the environment's, unless the program chose a locale.
void TerminalSession::chooseLocale() {
  const char* cur = std::setlocale(LC_CTYPE, nullptr);
  const std::string before = cur ? cur : "C";
  if (before == "C" || before == "POSIX") {
    if (std::setlocale(LC_CTYPE, "") != nullptr) localeToRestore_ = before;
  }
  const std::string codeset = nl_langinfo(CODESET);
  utf8_ = SameCodeset(codeset, "UTF-8") || SameCodeset(codeset, "utf8");
  ascii_ = SameCodeset(codeset, "ANSI_X3.4-1968") || SameCodeset(codeset, "ASCII") ||
           SameCodeset(codeset, "US-ASCII");
}

// The controlling terminal, twice: a blocking descriptor for the output and
// a non-blocking one for reading; and the pipe the signal handlers wake the
// wait through.
std::optional<ScreenError> TerminalSession::openTerminal() {
  outFd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (outFd_ < 0) return Error(SystemError("cannot open the controlling terminal /dev/tty", errno));
  inFd_ = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (inFd_ < 0 || tcgetattr(outFd_, &savedModes_) != 0)
    return Error(SystemError("cannot use the controlling terminal /dev/tty", errno));
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0)
    return Error(SystemError("cannot create a pipe", errno));
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  return std::nullopt;
}

// The terminal's description, current from now on (the output reads it).
std::optional<ScreenError> TerminalSession::readDescription() {
  use_extended_names(TRUE);
  int err = 0;
  if (setupterm(termName_.c_str(), outFd_, &err) != OK)
    return Error("cannot start the terminal of type \"" + PrintableTerm(termName_) + "\" (TERM)");
  description_ = cur_term;
  return std::nullopt;
}

// The input modes the decoder relies on, whatever the terminal had: 8-bit
// bytes as they come, CR kept apart from NL, Ctrl-S/Ctrl-Q and Ctrl-C as keys,
// no echo; and output without NL turned into CR NL, so that a line feed only
// moves down.
void TerminalSession::setInputModes() {
  rawModes_ = savedModes_;
  rawModes_.c_iflag &=
      ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP | IXON | BRKINT | PARMRK | INPCK);
  rawModes_.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  rawModes_.c_cflag = (rawModes_.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
  rawModes_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  rawModes_.c_cc[VMIN] = 1;
  rawModes_.c_cc[VTIME] = 0;
  ApplyModes();
}

// What takes the terminal and what gives it back (also for the signal
// handlers), from the terminal's description.
void TerminalSession::prepareSequences() {
  const auto [pasteOn, pasteOff] = BracketedPaste(termName_);
  screenOn_.clear();
  for (const char* cap : {"smcup", "smkx", "civis"}) screenOn_ += Unpadded(Capability(cap));
  screenOn_ += pasteOn;
  screenOff_ = pasteOff;
  for (const char* cap : {"sgr0", "op", "rmkx", "cnorm", "rmcup"})
    screenOff_ += Unpadded(Capability(cap));
  mouseOn_.clear();
  mouseOff_.clear();
  armSequences();
}

// The signal restore gives back what is on now.
void TerminalSession::armSequences() { SetRestoreSequence(mouseOff_ + screenOff_); }

// xterm's modes: 1000 presses and releases, 1002 drags, 1003 any motion,
// 1006 the SGR encoding (no limit on coordinates, releases name the button).
void TerminalSession::SetMouse(bool on, bool allMotion) {
  if (!begun_) return;
  SignalBlock block;
  Write(mouseOff_);
  mouseOn_ =
      on ? std::string("\x1b[?1000h\x1b[?1002h") + (allMotion ? "\x1b[?1003h" : "") + "\x1b[?1006h"
         : "";
  mouseOff_ =
      on ? std::string(allMotion ? "\x1b[?1003l" : "") + "\x1b[?1006l\x1b[?1002l\x1b[?1000l" : "";
  armSequences();
  Write(mouseOn_);
}

std::pair<std::int64_t, std::int64_t> TerminalSession::Size() const {
  winsize ws{};
  if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    return ClampTerminalSize(ws.ws_col, ws.ws_row);
  // No size from the terminal: LINES and COLUMNS, else the description's.
  const auto side = [](const char* env, const char* cap) -> std::int64_t {
    const char* v = std::getenv(env);
    if (const auto n = ParseTerminalSide(v ? v : "")) return *n;
    const int n = tigetnum(cap);
    return n > 0 ? n : 0;
  };
  std::int64_t w = side("COLUMNS", "cols"), h = side("LINES", "lines");
  if (w <= 0 || h <= 0) std::tie(w, h) = std::pair<std::int64_t, std::int64_t>{80, 24};
  return ClampTerminalSize(w, h);
}

const char* TerminalSession::Capability(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1) || *s == '\0') return nullptr;
  return s;
}

void TerminalSession::Write(std::string_view bytes) const {
  while (!bytes.empty() && outFd_ >= 0) {
    const ssize_t n = write(outFd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Undoes whatever Begin got to, in reverse; safe on a partial Begin.
void TerminalSession::teardown() {
  SignalBlock block;
  if (outFd_ >= 0) tcsetattr(outFd_, TCSADRAIN, &savedModes_);
  if (armed_) DisarmTerminalRestore();
  armed_ = false;
  if (description_) {
    if (cur_term == description_) set_curterm(nullptr);
    del_curterm(description_);
    description_ = nullptr;
  }
  for (int* fd : {&outFd_, &inFd_, &wakeRead_, &wakeWrite_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  if (localeToRestore_) std::setlocale(LC_CTYPE, localeToRestore_->c_str());
  localeToRestore_.reset();
}

}  // namespace widgets::detail
