#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "widgets/term/term_screen.h"

// The terminfo type, without the curses headers' macros.
struct term;

namespace widgets::detail {

// A terminal type as it may appear in a message: printable and short.
std::string PrintableTerm(std::string_view term);

// The terminal session: the controlling terminal (/dev/tty) and everything
// the program changes on it and must give back. Begin takes the locale's
// character set, opens the terminal, reads its description (setupterm),
// arms the signal restore (terminal_restore.h), sets raw input modes with
// termios and takes the screen: alternate screen, keypad transmit mode, cursor
// hidden, bracketed paste. End, the signal restore and a stop give all of it
// back; Resume takes it again after a stop. The session draws nothing and
// reads nothing: the input source and the output use its descriptors.
class TerminalSession {
 public:
  explicit TerminalSession(std::string termName);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Takes the terminal; on failure nothing is left changed.
  std::optional<ScreenError> Begin();
  // Gives everything back; safe to call when not begun.
  void End();
  // Continued after a stop, which gave the terminal back: takes it again.
  void Resume();
  // Sets the session's input modes again (after a library that set its own).
  void ApplyModes() const;
  bool Begun() const { return begun_; }
  // Turns the terminal's mouse reports on (SGR encoding, buttons and drags;
  // `allMotion` also motion without a button) or off. Kept across a stop:
  // given back with the rest, taken again on resume.
  void SetMouse(bool on, bool allMotion);

  // The terminal's size, cut to what a surface holds (terminal_size.h).
  std::pair<std::int64_t, std::int64_t> Size() const;
  // A string capability of the description (padding left in), or nullptr.
  // For use while setting up: it reads the description that is current.
  static const char* Capability(const char* name);
  // Writes `bytes` to the terminal whole (EINTR and partial writes handled).
  void Write(std::string_view bytes) const;

  const std::string& TermName() const { return termName_; }
  int OutputFd() const { return outFd_; }
  int InputFd() const { return inFd_; }
  // Readable when a signal came: 'w' a size change, 'c' a resume.
  int SignalFd() const { return wakeRead_; }
  bool Utf8() const { return utf8_; }
  bool Ascii() const { return ascii_; }

 private:
  void chooseLocale();
  std::optional<ScreenError> openTerminal();
  std::optional<ScreenError> readDescription();
  void setInputModes();
  void prepareSequences();
  void teardown();

  std::string termName_;
  std::optional<std::string> localeToRestore_;
  termios savedModes_{};
  termios rawModes_{};
  bool begun_ = false;
  bool armed_ = false;
  term* description_ = nullptr;  // ours, from setupterm
  int outFd_ = -1;
  int inFd_ = -1;  // a second, non-blocking descriptor for reading
  int wakeRead_ = -1, wakeWrite_ = -1;
  bool utf8_ = true;
  bool ascii_ = false;                // neither: another character set
  std::string screenOn_, screenOff_;  // the screen's modes, from the description
  std::string mouseOn_, mouseOff_;    // the mouse's, while it is on
  void armSequences();
};

}  // namespace widgets::detail
