#include "widgets/term/ncurses_screen.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "widgets/term/detail/color_match.h"
#include "widgets/term/detail/input_decoder.h"
#include "widgets/term/detail/terminal_restore.h"
#include "widgets/term/detail/terminal_size.h"
#include "widgets/term/unicode.h"

// Last: the curses and terminfo headers define macros for many plain words.
#include <curses.h>
#include <term.h>

namespace widgets {

namespace {

// A terminal type as it may appear in a message: printable and short.
std::string Printable(std::string_view s) {
  std::string out;
  for (char c : s.substr(0, 64)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  if (s.size() > 64) out += "...";
  return out;
}

ScreenError Error(std::string text) { return ScreenError{std::move(text)}; }

std::string SystemError(std::string_view what, int err) {
  return std::string(what) + ": " + std::strerror(err);
}

// A string capability of the current terminal, or nullptr when it has none.
const char* Capability(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1) || *s == '\0') return nullptr;
  return s;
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

// A flag (two regional indicators) as the two letters of its region code,
// which any character set holds: "FR" for the French flag.
bool FlagLetters(std::string_view cluster, wchar_t& first, wchar_t& second) {
  constexpr char32_t kA = 0x1F1E6, kZ = 0x1F1FF;
  const auto letter = [](char32_t cp) { return static_cast<wchar_t>(L'A' + (cp - kA)); };
  std::size_t pos = 0;
  const unicode::Decoded a = unicode::DecodeUtf8(cluster, pos);
  pos += a.length;
  if (!a.valid || a.cp < kA || a.cp > kZ || pos >= cluster.size()) return false;
  const unicode::Decoded b = unicode::DecodeUtf8(cluster, pos);
  if (!b.valid || b.cp < kA || b.cp > kZ || pos + b.length != cluster.size()) return false;
  first = letter(a.cp);
  second = letter(b.cp);
  return true;
}

// The line-drawing character that stands for a box-drawing character
// U+2500..U+257F (light, heavy, double, dashed and rounded alike), or nullptr.
const cchar_t* LineDrawing(char32_t ch) {
  // The letters are the VT100 line-drawing codes that name WACS_HLINE ('q'),
  // WACS_VLINE ('x'), the corners ('l', 'k', 'm', 'j'), the tees ('t', 'u',
  // 'w', 'v') and WACS_PLUS ('n').
  struct Range {
    char32_t from, to;
    char acs;
  };
  static constexpr Range kRanges[] = {
      {0x2500, 0x2501, 'q'}, {0x2502, 0x2503, 'x'}, {0x2504, 0x2505, 'q'}, {0x2506, 0x2507, 'x'},
      {0x2508, 0x2509, 'q'}, {0x250A, 0x250B, 'x'}, {0x250C, 0x250F, 'l'}, {0x2510, 0x2513, 'k'},
      {0x2514, 0x2517, 'm'}, {0x2518, 0x251B, 'j'}, {0x251C, 0x2523, 't'}, {0x2524, 0x252B, 'u'},
      {0x252C, 0x2533, 'w'}, {0x2534, 0x253B, 'v'}, {0x253C, 0x254B, 'n'}, {0x254C, 0x254D, 'q'},
      {0x254E, 0x254F, 'x'}, {0x2550, 0x2550, 'q'}, {0x2551, 0x2551, 'x'}, {0x2552, 0x2554, 'l'},
      {0x2555, 0x2557, 'k'}, {0x2558, 0x255A, 'm'}, {0x255B, 0x255D, 'j'}, {0x255E, 0x2560, 't'},
      {0x2561, 0x2563, 'u'}, {0x2564, 0x2566, 'w'}, {0x2567, 0x2569, 'v'}, {0x256A, 0x256C, 'n'},
      {0x256D, 0x256D, 'l'}, {0x256E, 0x256E, 'k'}, {0x256F, 0x256F, 'j'}, {0x2570, 0x2570, 'm'},
      {0x2574, 0x2574, 'q'}, {0x2575, 0x2575, 'x'}, {0x2576, 0x2576, 'q'}, {0x2577, 0x2577, 'x'},
      {0x2578, 0x2578, 'q'}, {0x2579, 0x2579, 'x'}, {0x257A, 0x257A, 'q'}, {0x257B, 0x257B, 'x'},
      {0x257C, 0x257C, 'q'}, {0x257D, 0x257D, 'x'}, {0x257E, 0x257E, 'q'}, {0x257F, 0x257F, 'x'},
  };
  for (const auto& r : kRanges) {
    // An address into the table ncurses fills at newterm.
    if (ch >= r.from && ch <= r.to) return NCURSES_WACS(r.acs);
  }
  return nullptr;
}

// Milliseconds from now to `t`, rounded up (a wait never ends early), >= 0.
int MillisecondsUntil(TimePoint t) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(t - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, 24 * 3600 * 1000));
}

// Empties the eventfd the posts count up; the queue says what came.
void ResetCounter(int fd) {
  std::uint64_t count = 0;
  const ssize_t n = read(fd, &count, sizeof count);
  static_cast<void>(n);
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
  const char* on = Capability("BE");
  const char* off = Capability("BD");
  if (on && off) return {Unpadded(on), Unpadded(off)};
  if (XtermLike(term)) return {"\x1b[?2004h", "\x1b[?2004l"};
  return {};
}

}  // namespace

struct NcursesScreen::Impl {
  // What the program was, to go back to.
  std::string termName;
  std::optional<std::string> localeToRestore;
  termios savedModes{};

  // The terminal while begun.
  bool begun = false;
  bool ended = false;
  bool armed = false;  // holds the signal handlers
  SCREEN* screen = nullptr;
  FILE* out = nullptr;  // owns the output descriptor
  int outFd = -1;
  int inFd = -1;  // a second, non-blocking descriptor for reading
  int wakeRead = -1, wakeWrite = -1;
  bool utf8 = true;
  bool ascii = false;             // neither: another character set, shown through wcrtomb
  std::string pasteOn, pasteOff;  // bracketed paste; empty when the terminal has none
  std::string takeOver;           // what puts the terminal back in our modes after a stop
  NcursesScreen* owner = nullptr;

  // Input.
  detail::InputDecoder decoder;
  std::deque<Event> queue;
  enum class Dead { No, Lost, Reported, Raised } dead = Dead::No;

  // Events posted from any thread; postFd (an eventfd, open for the object's
  // whole life) wakes the wait.
  std::mutex postMutex;
  std::deque<Event> posted;  // guarded by postMutex
  int postFd = -1;

  // The grid; what changed in it since the last Present goes into stdscr.
  Grid grid{0, 0};
  CellStyle defaultStyle{};
  std::vector<cchar_t> run;  // one run of cells on its way to stdscr

  // Colour pairs, set up only once a cell has a colour.
  // Colour pairs come from ncurses' alloc_pair, which reuses the least
  // recently used one when all are taken.
  bool colorsTried = false, colorsOk = false, defaultColorsOk = false, directColor = false;
  int colorCount = 0;

  bool active() const { return begun && !ended; }

  std::optional<ScreenError> begin();
  void chooseLocale();
  std::optional<ScreenError> openTerminal();
  std::optional<ScreenError> startCurses();
  void setInputModes();
  void prepareSequences();
  std::pair<std::int64_t, std::int64_t> terminalSize() const;
  void takeSize();
  void teardown();
  void writeRaw(std::string_view bytes);
  void takeKeys();
  void takePosted();
  Event nextEvent(std::optional<TimePoint> deadline);
  bool eventPending();
  void waitForInput(std::optional<TimePoint> deadline);
  void pollOnce(int timeoutMs);
  void readInput(bool hungUp);
  void resized();
  void resumed();
  void resizeGrid(std::int64_t w, std::int64_t h);
  Event deadEvent(std::optional<TimePoint> deadline);
  void putRun(std::int64_t y, std::int64_t x, std::span<const Grid::Slot> slots);
  static attr_t attrsOf(const Grid::Slot& c);
  int glyph(const Grid::Slot& c, wchar_t (&text)[CCHARW_MAX + 1], attr_t& attrs, wchar_t& second);
  bool shows(const wchar_t* text, std::size_t n, int width, bool whole) const;
  int pairFor(CellStyle s);
};

// Begin's steps, in order; a failing one leaves the clean-up to teardown().
std::optional<ScreenError> NcursesScreen::Impl::begin() {
  chooseLocale();
  std::optional<ScreenError> error = openTerminal();
  // Blocked until the handlers and the terminal are all set up.
  detail::SignalBlock block;
  if (!error) error = startCurses();
  if (error) {
    teardown();
    return error;
  }
  setInputModes();
  prepareSequences();
  decoder = detail::InputDecoder(detail::KeySequencesFromTerminfo(Capability), utf8);
  takeSize();
  queue.clear();
  dead = Dead::No;
  begun = true;
  ended = false;
  // Into full-screen mode now: alternate screen, cleared, cursor hidden.
  wnoutrefresh(stdscr);
  doupdate();
  writeRaw(pasteOn);
  return std::nullopt;
}

// The character set: the environment's, unless the program chose a locale.
void NcursesScreen::Impl::chooseLocale() {
  const char* cur = std::setlocale(LC_CTYPE, nullptr);
  const std::string before = cur ? cur : "C";
  if (before == "C" || before == "POSIX") {
    if (std::setlocale(LC_CTYPE, "") != nullptr) localeToRestore = before;
  }
  const std::string codeset = nl_langinfo(CODESET);
  utf8 = SameCodeset(codeset, "UTF-8") || SameCodeset(codeset, "utf8");
  ascii = SameCodeset(codeset, "ANSI_X3.4-1968") || SameCodeset(codeset, "ASCII") ||
          SameCodeset(codeset, "US-ASCII");
}

// The controlling terminal, twice: a blocking descriptor for ncurses' output
// and a non-blocking one for reading; and the pipe the signal handlers wake
// the wait through.
std::optional<ScreenError> NcursesScreen::Impl::openTerminal() {
  outFd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (outFd < 0) return Error(SystemError("cannot open the controlling terminal /dev/tty", errno));
  inFd = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (inFd < 0 || tcgetattr(outFd, &savedModes) != 0)
    return Error(SystemError("cannot use the controlling terminal /dev/tty", errno));
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0)
    return Error(SystemError("cannot create a pipe", errno));
  wakeRead = wake[0];
  wakeWrite = wake[1];
  return std::nullopt;
}

// The signal handlers, then ncurses on the terminal. The handlers go in
// before newterm, which then leaves the signals alone (it only takes signals
// whose action is the default).
std::optional<ScreenError> NcursesScreen::Impl::startCurses() {
  if (!detail::ArmTerminalRestore(outFd, savedModes, wakeWrite))
    return Error("another terminal surface is already active");
  armed = true;
  out = fdopen(outFd, "w");
  if (!out) return Error(SystemError("cannot use the controlling terminal /dev/tty", errno));
  use_extended_names(TRUE);
  // ncurses starts at the description's size, whatever LINES/COLUMNS say
  // (30000x30000 would take gigabytes before any check); takeSize then sets
  // the terminal's, cut to what the surface holds.
  use_env(FALSE);
  screen = newterm(termName.c_str(), out, out);
  if (!screen) {
    return Error("cannot start the terminal of type \"" + Printable(termName) + "\" (TERM)");
  }
  set_term(screen);
  // Until a screen has once been ended and resumed, ncurses writes its output
  // out at every cursor move. Ended now, before anything is drawn, and resumed
  // by the first update below, every later update is a single write.
  endwin();
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  typeahead(-1);  // never cut an update short because input is waiting
  leaveok(stdscr, TRUE);
  curs_set(0);
  return std::nullopt;
}

// The input modes the decoder relies on, whatever the terminal had: 8-bit
// bytes as they come, CR kept apart from NL, Ctrl-S/Ctrl-Q and Ctrl-C as keys.
void NcursesScreen::Impl::setInputModes() {
  termios modes{};
  if (tcgetattr(outFd, &modes) != 0) return;
  modes.c_iflag &=
      ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP | IXON | BRKINT | PARMRK | INPCK);
  modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  tcsetattr(outFd, TCSADRAIN, &modes);
  def_prog_mode();
}

// What gives the terminal back (for the signal handlers) and what takes it
// again after a stop, from the terminal's description.
void NcursesScreen::Impl::prepareSequences() {
  std::tie(pasteOn, pasteOff) = BracketedPaste(termName);
  takeOver.clear();
  for (const char* cap : {"smcup", "smkx", "civis"}) takeOver += Unpadded(Capability(cap));
  takeOver += pasteOn;
  std::string restore = pasteOff;
  for (const char* cap : {"sgr0", "op", "rmkx", "cnorm", "rmcup"})
    restore += Unpadded(Capability(cap));
  detail::SetRestoreSequence(restore);
}

// The terminal's size: what the terminal says, else LINES and COLUMNS, else
// its description's; cut to the area the surface holds (the top-left part).
std::pair<std::int64_t, std::int64_t> NcursesScreen::Impl::terminalSize() const {
  winsize ws{};
  if (ioctl(outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    return detail::ClampTerminalSize(ws.ws_col, ws.ws_row);
  const auto side = [](const char* env, const char* cap) -> std::int64_t {
    const char* v = std::getenv(env);
    if (const auto n = detail::ParseTerminalSide(v ? v : "")) return *n;
    const int n = tigetnum(cap);
    return n > 0 ? n : 0;
  };
  std::int64_t w = side("COLUMNS", "cols"), h = side("LINES", "lines");
  if (w <= 0 || h <= 0) std::tie(w, h) = std::pair<std::int64_t, std::int64_t>{80, 24};
  return detail::ClampTerminalSize(w, h);
}

// ncurses and the grid at the terminal's size.
void NcursesScreen::Impl::takeSize() {
  const auto [w, h] = terminalSize();
  // Shrunk first, then grown: resizeterm passes through the larger of both
  // sides, which for 32767x24 to 80x26214 would be billions of cells.
  const int rows0 = std::min(LINES, static_cast<int>(h)),
            cols0 = std::min(COLS, static_cast<int>(w));
  if (rows0 != LINES || cols0 != COLS) resizeterm(rows0, cols0);
  if (w != COLS || h != LINES) resizeterm(static_cast<int>(h), static_cast<int>(w));
  int rows = 0, cols = 0;
  getmaxyx(stdscr, rows, cols);
  resizeGrid(std::max(cols, 0), std::max(rows, 0));
}

// Bytes for the terminal outside ncurses' updates (which have all been
// flushed when this runs).
void NcursesScreen::Impl::writeRaw(std::string_view bytes) {
  if (out) std::fflush(out);
  while (!bytes.empty() && outFd >= 0) {
    const ssize_t n = write(outFd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Undoes whatever begin() got to, in reverse; safe on a partial begin.
void NcursesScreen::Impl::teardown() {
  detail::SignalBlock block;
  if (screen) {
    if (begun) writeRaw(pasteOff);
    curs_set(1);
    keypad(stdscr, FALSE);
    endwin();
    delscreen(screen);
    screen = nullptr;
  }
  if (outFd >= 0) tcsetattr(outFd, TCSADRAIN, &savedModes);
  if (armed) detail::DisarmTerminalRestore();
  armed = false;
  if (out) {
    std::fclose(out);
    out = nullptr;
  } else if (outFd >= 0) {
    close(outFd);
  }
  outFd = -1;
  for (int* fd : {&inFd, &wakeRead, &wakeWrite}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  if (localeToRestore) std::setlocale(LC_CTYPE, localeToRestore->c_str());
  localeToRestore.reset();
  queue.clear();
}

void NcursesScreen::Impl::takeKeys() {
  while (auto k = decoder.Next()) queue.emplace_back(*k);
}

void NcursesScreen::Impl::takePosted() {
  const std::lock_guard lock(postMutex);
  while (!posted.empty()) {
    queue.push_back(std::move(posted.front()));
    posted.pop_front();
  }
}

Event NcursesScreen::Impl::nextEvent(std::optional<TimePoint> deadline) {
  bool waited = false;
  while (active()) {
    takePosted();
    if (!queue.empty()) {
      Event ev = std::move(queue.front());
      queue.pop_front();
      return ev;
    }
    if (dead != Dead::No) return deadEvent(deadline);
    // A deadline already past still takes what is ready: one wait of no time.
    if (deadline && waited && Clock::now() >= *deadline) break;
    waitForInput(deadline);
    waited = true;
  }
  return std::monostate{};
}

bool NcursesScreen::Impl::eventPending() {
  if (!active()) return false;
  takePosted();
  if (queue.empty() && dead == Dead::No) pollOnce(0);
  takePosted();
  return !queue.empty() || dead == Dead::Lost;
}

// One wait for input, a size change, a post, the end of the escape delay or
// the caller's deadline; whatever it brings goes into the queue.
void NcursesScreen::Impl::waitForInput(std::optional<TimePoint> deadline) {
  if (decoder.Pending() && !decoder.DelayRunning()) {
    // The rest of a cut sequence may have come while the program was busy:
    // take what is there before the delay starts.
    pollOnce(0);
    if (!queue.empty() || !decoder.Pending() || dead != Dead::No) return;
  }
  int timeoutMs = deadline ? MillisecondsUntil(*deadline) : -1;
  if (const auto esc = decoder.WaitDeadline(Clock::now(), std::chrono::milliseconds(kEscDelayMs))) {
    const int escMs = MillisecondsUntil(*esc);
    timeoutMs = timeoutMs < 0 ? escMs : std::min(timeoutMs, escMs);
  }
  pollOnce(timeoutMs);
  if (queue.empty() && decoder.ExpireAt(Clock::now())) takeKeys();
}

void NcursesScreen::Impl::pollOnce(int timeoutMs) {
  pollfd fds[3] = {{inFd, POLLIN, 0}, {wakeRead, POLLIN, 0}, {postFd, POLLIN, 0}};
  const int r = poll(fds, 3, timeoutMs);
  if (r < 0) {
    // Interrupted: go round again. Any other failure would repeat at once, so
    // it counts as losing the terminal rather than a reason to spin.
    if (errno != EINTR && errno != EAGAIN) dead = Dead::Lost;
    return;
  }
  if (r == 0) return;
  if (fds[0].revents != 0) readInput((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0);
  if (fds[1].revents != 0) {
    bool resume = false;
    char buf[64];
    for (ssize_t n; (n = read(wakeRead, buf, sizeof buf)) > 0;)
      resume = resume || std::string_view(buf, static_cast<std::size_t>(n)).find('c') !=
                             std::string_view::npos;
    if (dead == Dead::No) resume ? resumed() : resized();
  }
  if (fds[2].revents != 0) {
    ResetCounter(postFd);
  }
}

void NcursesScreen::Impl::readInput(bool hungUp) {
  char buf[4096];
  const ssize_t n = read(inFd, buf, sizeof buf);
  if (n > 0) {
    decoder.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
    takeKeys();
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN) && !hungUp) return;
  // EOF, a read error, or a hang-up with nothing left to read.
  decoder.Timeout();
  takeKeys();
  dead = Dead::Lost;
}

void NcursesScreen::Impl::resized() {
  // Input read before the size changed comes out before the size event: a
  // lone Esc still waiting for a follower is complete by now.
  if (decoder.Pending()) {
    decoder.Timeout();
    takeKeys();
  }
  takeSize();
  queue.emplace_back(SizeEvent{Clock::now(), grid.Width(), grid.Height()});
}

// Continued after a stop, which gave the terminal back: take it again as
// Begin did (the shell has put its own modes back), read the size, which may
// have changed meanwhile, and repaint everything.
void NcursesScreen::Impl::resumed() {
  reset_prog_mode();
  writeRaw(takeOver);
  const auto before = std::pair{grid.Width(), grid.Height()};
  takeSize();
  if (std::pair{grid.Width(), grid.Height()} != before)
    queue.emplace_back(SizeEvent{Clock::now(), grid.Width(), grid.Height()});
  owner->Resync();
}

// Every cell counts as changed afterwards: stdscr was cut and extended by
// ncurses (or is new), so everything goes into it again.
void NcursesScreen::Impl::resizeGrid(std::int64_t w, std::int64_t h) {
  grid.Resize(w, h, defaultStyle);
}

Event NcursesScreen::Impl::deadEvent(std::optional<TimePoint> deadline) {
  switch (dead) {
    case Dead::No:
      break;
    case Dead::Lost:
      dead = Dead::Reported;
      return OtherEvent{Clock::now()};
    case Dead::Reported:
      // What a hang-up does: with SIGHUP's default action (or our handler) the
      // process ends here. A program that ignores or handles it gets control
      // back, and one more event so that it can look at what its handler did.
      dead = Dead::Raised;
      raise(SIGHUP);
      return OtherEvent{Clock::now()};
    case Dead::Raised: {
      // Nothing will come from the terminal again: sleep until a signal, a
      // post or the deadline.
      pollfd fds[2] = {{wakeRead, POLLIN, 0}, {postFd, POLLIN, 0}};
      if (poll(fds, 2, deadline ? MillisecondsUntil(*deadline) : -1) == 0) break;
      char buf[64];
      while (read(wakeRead, buf, sizeof buf) > 0) {
      }
      if (fds[1].revents != 0) {
        ResetCounter(postFd);
        takePosted();
        if (!queue.empty()) {
          Event ev = std::move(queue.front());
          queue.pop_front();
          return ev;
        }
      }
      return OtherEvent{Clock::now()};
    }
  }
  return std::monostate{};
}

int NcursesScreen::Impl::pairFor(CellStyle s) {
  if (s.fg == ColorDefault && s.bg == ColorDefault) return 0;
  if (!colorsTried) {
    colorsTried = true;
    colorsOk = has_colors() && start_color() == OK;
    defaultColorsOk = colorsOk && use_default_colors() == OK;
    colorCount = colorsOk ? COLORS : 0;
    // A direct-colour description (xterm-direct) says RGB, as a flag or a number.
    directColor = colorCount >= 0x1000000 && (tigetflag("RGB") > 0 || tigetnum("RGB") > 0);
  }
  if (!colorsOk) return 0;
  const auto shown = [&](Color c, int fallback) {
    const int n = detail::TerminalColor(c, colorCount, directColor);
    return n < 0 && !defaultColorsOk ? fallback : n;
  };
  const int pair = alloc_pair(shown(s.fg, COLOR_WHITE), shown(s.bg, COLOR_BLACK));
  return pair < 0 ? 0 : pair;
}

attr_t NcursesScreen::Impl::attrsOf(const Grid::Slot& c) {
  attr_t attrs = A_NORMAL;
  if (c.attrs & AttrBold) attrs |= A_BOLD;
  if (c.attrs & AttrDim) attrs |= A_DIM;
  if (c.attrs & AttrReverse) attrs |= A_REVERSE;
  if (c.attrs & AttrItalic) attrs |= A_ITALIC;
  return attrs;
}

// The characters that show cell `c` on this terminal, into `text` (ended by
// a 0), and the columns they take: its own cluster where the character set
// holds it and ncurses gives it the grid's width, else a stand-in. A wide
// cell shown in one column gets `second` in its continuation.
int NcursesScreen::Impl::glyph(const Grid::Slot& c, wchar_t (&text)[CCHARW_MAX + 1], attr_t& attrs,
                               wchar_t& second) {
  const int width = c.Width();
  std::string buf;
  const std::string_view cluster = grid.Text(c, buf);
  std::size_t n = 0;
  std::size_t pos = 0;
  while (pos < cluster.size() && n < CCHARW_MAX) {
    const unicode::Decoded d = unicode::DecodeUtf8(cluster, pos);
    const auto wc = static_cast<wchar_t>(d.cp);
    // The first character takes the columns; ncurses holds only marks that
    // take none after it.
    if (n > 0 && wcwidth(wc) != 0) break;
    if (n == 0 && (!d.valid || !unicode::IsPrintable(d.cp))) {
      text[n++] = L'\uFFFD';
      break;
    }
    text[n++] = wc;
    pos += d.length;
  }
  const bool whole = pos == cluster.size();
  // Part of a cluster (a ZWJ sequence, a skin tone) would join whatever the
  // terminal gets next: such a cluster shows as its first character alone.
  if (!whole) n = 1;
  text[n] = L'\0';
  if (width == 2 && FlagLetters(cluster, text[0], second)) {
    text[1] = L'\0';
    return 1;
  }
  if (!shows(text, n, width, whole)) {
    if (const cchar_t* line = width == 1 ? LineDrawing(text[0]) : nullptr) {
      attr_t lineAttrs = A_NORMAL;
      short linePair = 0;
      if (getcchar(line, text, &lineAttrs, &linePair, nullptr) == ERR) text[0] = L'+';
      text[1] = L'\0';
      attrs |= lineAttrs & A_ALTCHARSET;
      return 1;
    }
    // One '?' a column, so that the columns stay the grid's.
    text[0] = L'?';
    text[1] = L'\0';
    return 1;
  }
  return width;
}

// Whether the terminal shows these characters in `width` columns: the
// character set holds each of them (`whole`: they are the whole cluster) and
// ncurses counts the same width. UTF-8 may drop what ncurses cannot hold
// after the first character.
bool NcursesScreen::Impl::shows(const wchar_t* text, std::size_t n, int width, bool whole) const {
  if (n == 0 || wcwidth(text[0]) != width) return false;
  if (utf8) return true;
  if (!whole) return false;
  if (ascii) return n == 1 && text[0] >= 0x20 && text[0] < 0x7F;
  char bytes[MB_LEN_MAX];
  for (std::size_t i = 0; i < n; ++i) {
    std::mbstate_t state{};
    if (std::wcrtomb(bytes, text[i], &state) == static_cast<std::size_t>(-1)) return false;
  }
  return true;
}

// One call for the whole run. add_wchnstr neither moves the cursor nor wraps,
// so the bottom-right cell is no special case here. A wide character is one
// entry that ncurses gives two columns; shown by a stand-in, its continuation
// gets one of its own.
void NcursesScreen::Impl::putRun(std::int64_t y, std::int64_t x,
                                 std::span<const Grid::Slot> slots) {
  run.resize(slots.size());
  std::size_t n = 0;
  // Printable ASCII, most of what is drawn, copies a blank of its style made
  // once per style in the run and puts its character in.
  std::optional<CellStyle> asciiStyle;
  cchar_t asciiBlank{};
  bool skipContinuation = false;
  wchar_t second = L'?';  // the stand-in of the next continuation
  for (const Grid::Slot& c : slots) {
    cchar_t& cc = run[n];
    if (c.ch >= 0x20 && c.ch < 0x7F && !(c.meta & Grid::kPooled)) {
      if (asciiStyle != c.Style()) {
        asciiStyle = c.Style();
        const int pair = pairFor(c.Style());
        setcchar(&asciiBlank, L" ", attrsOf(c), 0, &pair);
      }
      cc = asciiBlank;
      cc.chars[0] = static_cast<wchar_t>(c.ch);
      ++n;
      continue;
    }
    if ((c.meta & Grid::kContinuation) && skipContinuation) {
      skipContinuation = false;
      continue;
    }
    wchar_t text[CCHARW_MAX + 1] = {L'?', L'\0'};
    attr_t attrs = attrsOf(c);
    int taken = 1;
    if (c.meta & Grid::kContinuation) {
      text[0] = second;
    } else {
      second = L'?';
      taken = glyph(c, text, attrs, second);
    }
    skipContinuation = taken == 2;
    const int pair = pairFor(c.Style());
    if (setcchar(&cc, text, attrs, 0, &pair) == ERR) {
      setcchar(&cc, L"?", attrs, 0, &pair);
    }
    ++n;
  }
  mvwadd_wchnstr(stdscr, static_cast<int>(y), static_cast<int>(x), run.data(), static_cast<int>(n));
}

NcursesScreen::NcursesScreen(std::string termName) : impl_(std::make_unique<Impl>()) {
  impl_->termName = std::move(termName);
  impl_->owner = this;
  impl_->postFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

NcursesScreen::~NcursesScreen() {
  End();
  if (impl_->postFd >= 0) close(impl_->postFd);
}

std::optional<ScreenError> NcursesScreen::Begin() {
  if (impl_->active()) return Error("the terminal surface has already begun");
  impl_->ended = false;
  impl_->begun = false;
  auto error = impl_->begin();
  if (!error) SetCellGrid(&impl_->grid);
  return error;
}

void NcursesScreen::End() {
  Impl& s = *impl_;
  if (!s.active()) return;
  SetCellGrid(nullptr);
  s.ended = true;
  s.teardown();
}

void NcursesScreen::SetDefaultStyle(CellStyle style) { impl_->defaultStyle = style; }

void NcursesScreen::ClearCells() {
  if (impl_->ended) return;
  impl_->grid.Clear(impl_->defaultStyle);
}

void NcursesScreen::Present() {
  Impl& s = *impl_;
  if (!s.active()) return;
  s.grid.TakeChanges([&s](std::int64_t y, std::int64_t x, std::span<const Grid::Slot> slots) {
    s.putRun(y, x, slots);
  });
  wnoutrefresh(stdscr);
  doupdate();
}

void NcursesScreen::Resync() {
  Impl& s = *impl_;
  if (!s.active()) return;
  s.grid.MarkAllChanged();
  clearok(curscr, TRUE);
  Present();
}

std::pair<std::int64_t, std::int64_t> NcursesScreen::Dimensions() const {
  return {impl_->grid.Width(), impl_->grid.Height()};
}

bool NcursesScreen::ShowsUnicode() const { return impl_->utf8; }

Event NcursesScreen::NextEvent() { return impl_->nextEvent(std::nullopt); }

Event NcursesScreen::NextEventUntil(TimePoint deadline) { return impl_->nextEvent(deadline); }

void NcursesScreen::PostEvent(Event ev) {
  Impl& s = *impl_;
  {
    const std::lock_guard lock(s.postMutex);
    s.posted.push_back(std::move(ev));
  }
  // A full counter already holds a wake-up, so a failed write loses nothing.
  const std::uint64_t one = 1;
  if (s.postFd >= 0) {
    const ssize_t n = write(s.postFd, &one, sizeof one);
    static_cast<void>(n);
  }
}

bool NcursesScreen::EventPending() { return impl_->eventPending(); }

OpenResult OpenTermScreen() {
  const char* env = std::getenv("TERM");
  if (env == nullptr || *env == '\0') {
    return {nullptr, Error("the terminal type is not set (TERM is empty)")};
  }
  const std::string term = env;
  // setupterm with an error pointer prints nothing; it leaves the description
  // in cur_term, which is put back as it was.
  const int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  TERMINAL* previous = cur_term;
  int err = 0;
  const int rc = setupterm(term.c_str(), fd >= 0 ? fd : STDERR_FILENO, &err);
  if (fd >= 0) close(fd);
  std::optional<ScreenError> problem;
  if (rc != OK) {
    problem =
        err == -1
            ? Error("no terminal description database was found (TERM \"" + Printable(term) + "\")")
            : Error("terminal type \"" + Printable(term) + "\" has no description (TERM)");
  } else if (Capability("cup") == nullptr) {
    problem = Error("terminal type \"" + Printable(term) + "\" cannot move the cursor (TERM)");
  }
  if (rc == OK) {
    TERMINAL* mine = set_curterm(previous);
    if (mine != previous) del_curterm(mine);
  }
  if (problem) return {nullptr, problem};
  return {std::make_unique<NcursesScreen>(term), std::nullopt};
}

}  // namespace widgets
