#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "widgets/export.h"
#include "widgets/term/term_screen.h"

/// @file
/// NcursesScreen, the terminal surface on ncursesw, and OpenTermScreen.

namespace widgets {

/// The terminal surface. OpenTermScreen makes one for $TERM. It is three
/// parts behind narrow interfaces: a session that holds the terminal with the
/// library's own termios and terminfo calls (setupterm, tigetstr), an input
/// source that decodes what the terminal sends, and an output: the library's
/// own writer (one write a frame, clusters whole), or with WIDGETS_OUTPUT=ncurses
/// in the environment ncurses' screen layer as before, kept for one release as
/// the reference the writer is compared with. The curses headers stay inside
/// the implementation (their macros would clash with ordinary C++ names).
///
/// Begin:
///  - Locale: when the program has not chosen one (LC_CTYPE is still "C"),
///    Begin takes LC_CTYPE from the environment (setlocale(LC_CTYPE, "")) and
///    End puts "C" back; a locale the program set itself is used as it is.
///    UTF-8 works fully. In an ASCII locale (C, POSIX) characters outside
///    ASCII show as '?', except the box-drawing characters U+2500..U+257F,
///    which go through the terminal's line-drawing set (and whatever ASCII
///    stand-ins ncurses picks when the terminal has none). Any other character
///    set is an error.
///  - The terminal is /dev/tty, never standard input or output; standard
///    output stays the program's.
///  - Bracketed paste, where the terminal offers it (the BE and BD strings of
///    its description, or xterm's mode 2004 for the terminals of xterm's
///    family); End and the signal restore turn it off again. A paste then
///    arrives as one PasteEvent (see InputDecoder).
///  - Alternate screen, raw input (Ctrl-C is key 3), no echo, CR not turned
///    into NL (Enter is 13, Ctrl-J 10), keypad (application) mode, cursor
///    hidden. The meta mode string is never sent: on xterm it switches Alt to
///    8-bit characters, which a UTF-8 reader cannot tell from real ones; Alt stays
///    an Esc prefix.
///
///  - Size: the terminal's (TIOCGWINSZ), else LINES and COLUMNS, else its
///    description's. A terminal larger than the surface holds (more than
///    32767 columns or rows, or more than 2^21 cells) is used in its top-left
///    part, the rows cut first: 40000x24 works as 32767x24, 10000x10000 as
///    10000x209. Dimensions and SizeEvent give the part in use.
///
/// Input: the surface reads the terminal's bytes itself and decodes them with
/// InputDecoder, using the key sequences of the terminal description plus the
/// usual xterm forms. A lone Esc arrives after kEscDelayMs of silence.
///
/// NextEvent blocks in ppoll() (a deadline to the nanosecond) on the terminal, on a pipe that the
/// SIGWINCH handler writes to and on an eventfd that PostEvent counts up: no timer runs while idle
/// (a timeout is armed only while an Esc or a cut sequence waits for the rest, or NextEventUntil
/// has a deadline). A size change gives a SizeEvent with the size ncurses was resized to. Posted
/// events come in posting order, each after the input read before it was noticed.
///
/// A fatal signal on any thread gives the terminal back (see
/// detail/terminal_restore.h); a thread of the program's own that may
/// overflow its stack needs UseSignalStack (widgets/term/signal_stack.h).
///
/// Stop and resume: SIGTSTP gives the terminal back as End would and stops
/// the program; on SIGCONT (also after SIGSTOP) the surface takes it again as
/// Begin did (modes, keypad, alternate screen, cursor, bracketed paste), reads
/// the size, queues a SizeEvent when it changed while stopped, and repaints.
///
/// A terminal that goes away under the program (hang-up, EOF, read error): the
/// keys read before it come first, then NextEvent gives one OtherEvent. A
/// program that calls NextEvent again gets SIGHUP raised, which with its
/// default action restores what can be restored and ends the process — the
/// same as a hang-up normally does. Should the program ignore or handle SIGHUP,
/// NextEvent gives another OtherEvent and from then on blocks (without using
/// the processor), giving an OtherEvent each time a signal interrupts it.
class WIDGETS_API NcursesScreen final : public TermScreen {
 public:
  /// How long a lone Esc (or the start of a sequence) waits for more input.
  static constexpr int kEscDelayMs = 25;

  /// A surface for the terminal type `termName`, whose description must exist
  /// (OpenTermScreen checks that first).
  explicit NcursesScreen(std::string termName);
  /// Ends the surface if it is still begun.
  ~NcursesScreen() override;

  std::optional<ScreenError> Begin() override;
  void End() override;
  void SetDefaultStyle(CellStyle style) override;
  void ClearCells() override;
  void Present() override;
  void Resync() override;
  void SetCursor(std::optional<std::pair<std::int64_t, std::int64_t>> at) override;
  void SetMouse(bool on, MouseMotion motion = MouseMotion::Buttons) override;
  std::pair<std::int64_t, std::int64_t> Dimensions() const override;
  /// True in a UTF-8 locale, as chosen at Begin.
  bool ShowsUnicode() const override;
  Event NextEvent() override;
  Event NextEventUntil(TimePoint deadline) override;
  void PostEvent(Event ev) override;
  bool EventPending() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The result of OpenTermScreen: a surface, or the reason there is none.
struct WIDGETS_API OpenResult {
  std::unique_ptr<TermScreen> screen;  ///< The surface; null when opening failed.
  std::optional<ScreenError> error;    ///< Why there is no surface; empty on success.
};

/// The terminal surface on the controlling terminal, described by $TERM.
WIDGETS_API OpenResult OpenTermScreen();

}  // namespace widgets
