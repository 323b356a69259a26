#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/term/events.h"

/// @file
/// InputDecoder: terminal input bytes to key events (the terminal surface's
/// own; not installed).

namespace widgets::detail {

/// One key sequence a terminal sends, and the key it stands for.
struct KeySequence {
  std::string bytes;     ///< What the terminal sends.
  KeyCode key = 0;       ///< The key it stands for.
  KeyMod mod = ModNone;  ///< The modifiers it carries.
};

/// Looks up a string capability of the terminal description by its terminfo
/// name ("kcuu1", "kUP5", "kf13", ...); nullptr when the terminal has none.
using CapabilityLookup = std::function<const char*(const char* name)>;

/// The key sequences a terminal description declares, for the decoder's table:
/// cursor and editing keys, their xterm-style modified forms (the extended
/// names kUP5, kLFT3, ...), Backtab, keypad Enter and kf1..kf63. Function keys
/// from kf13 on whose sequence carries an xterm modifier parameter become the
/// modified base key (on xterm-style terminals kf13 is Shift+F1, kf25 Ctrl+F1,
/// ...); the others stay F13 and up. Only multi-byte sequences that begin with
/// Esc are kept: single bytes already decode to the right key by themselves.
std::vector<KeySequence> KeySequencesFromTerminfo(const CapabilityLookup& lookup);

/// Turns the bytes a terminal sends into events: keys, pastes and mouse
/// reports. It needs no terminal: it is fed raw input bytes and told when the
/// input has paused long enough that a lone Esc (or an unfinished sequence)
/// should be taken as it is.
///
/// Decoding, in order of precedence at each point of the input:
///  - a sequence from the table (the longest match);
///  - terminal strings (OSC, DCS, SOS, PM, APC up to ST or BEL, such as
///    a colour reply) are dropped whole, however long, also when a pause cuts
///    them: one is held until its end, for at most kHoldLimit from its start
///    or kMaxString bytes, and only then do later bytes count as keys. The
///    string's opening pair alone at a pause is a key (Esc ] is Alt+']');
///  - mouse reports: SGR ones (ESC [ < b ; x ; y M or m) become a MouseEvent
///    with x and y from 0, as the terminal counts them (the surface's user
///    drops those outside the grid); malformed, unknown and legacy ones (X10
///    and 1005: ESC [ M and three coordinates) are dropped whole, and one cut
///    by a pause is held as a string is, then dropped;
///  - control sequences longer than any key are dropped whole;
///  - xterm-style CSI/SS3 sequences the table does not list (arrows, Home,
///    End, paging, F1..F20 with modifier parameters, Backtab, keypad keys in
///    application mode); complete CSI sequences of unknown meaning (terminal
///    replies, focus reports, 1015 mouse reports) are dropped whole;
///  - character keys in xterm's modifyOtherKeys form (ESC [ 27 ; m ; c ~) and
///    the CSI-u form (ESC [ c ; m u) as the key the plain bytes give (Ctrl+c
///    is key 3, Shift+a is 'A', Alt a modifier);
///  - Esc followed at once by a key: that key with Alt;
///  - control bytes by their code (Ctrl set except for 8, 9, 13 and 27),
///    127 as Backspace2, anything else as a character key.
/// What comes between the bracketed paste markers (ESC [ 200 ~ and ESC [ 201
/// ~) is one PasteEvent of its text, never keys: control bytes and Esc as they
/// came, ill-formed UTF-8 as U+FFFD. A paste longer than kMaxPasteChunk comes
/// as several PasteEvents in order, each ending at a character; one whose end
/// marker does not come within kHoldLimit of its last byte ends there.
/// Malformed sequences decode as Esc/Alt plus the bytes after them, and input
/// that is not valid UTF-8 (or not ASCII, when the decoder is told the input
/// is ASCII) gives U+FFFD; nothing after them is lost. The bytes held back
/// while a sequence is unfinished are bounded by kMaxPending.
class InputDecoder {
 public:
  /// The longest unfinished input the decoder holds back.
  static constexpr std::size_t kMaxPending = 64;
  /// How long a terminal string or a mouse report cut by a pause is held for
  /// its end, and a paste for its next bytes: far above any escape delay, far
  /// below what a user would take for a hang.
  static constexpr std::chrono::milliseconds kHoldLimit{1000};
  /// The most bytes of one terminal string dropped while waiting for its end.
  static constexpr std::size_t kMaxString = 64 * 1024;
  /// The most text one PasteEvent holds: a larger paste comes in pieces of
  /// this size rather than being held whole, so that memory stays bounded by
  /// what the caller keeps.
  static constexpr std::size_t kMaxPasteChunk = 4 * 1024 * 1024;

  /// A decoder that knows the sequences of `table` (besides the xterm forms);
  /// `utf8` false takes every byte above 127 as invalid.
  explicit InputDecoder(std::vector<KeySequence> table = {}, bool utf8 = true);

  /// Adds input bytes; the events they complete become available from Next.
  void Feed(std::string_view bytes);
  /// The escape delay passed: what is pending for a key is decoded as it
  /// stands (a lone Esc becomes Esc, Esc + '[' becomes Alt+'[', a cut UTF-8
  /// character U+FFFD). A terminal string, mouse report or paste cut short
  /// stays held: its limit is kHoldLimit, not the escape delay.
  void Timeout();
  /// The input ended (or the hold limit passed): everything held is decided
  /// now: a cut paste is delivered, a cut string or mouse report dropped.
  void Finish();
  /// True while bytes are held back waiting for the rest of a sequence, a
  /// string or a paste; the caller waits until WaitDeadline, then calls
  /// ExpireAt.
  bool Pending() const { return !pending_.empty() || skip_ != Skip::None || inPaste_; }
  /// How many bytes are held back (a paste's text aside).
  std::size_t PendingBytes() const { return pending_.size(); }

  /// The delay, counted from when the program begins to wait rather than
  /// from when the bytes came (time spent busy is no silence of the input).
  /// The program is about to wait at `now`: gives when what is held back is
  /// to be judged complete: `delay` (the escape delay) after the first wait
  /// since the last Feed; for a cut string kHoldLimit after the first wait
  /// since it began, for a cut mouse report or paste after the first wait
  /// since the last Feed. nullopt when nothing is held back.
  std::optional<TimePoint> WaitDeadline(TimePoint now, std::chrono::milliseconds delay);
  /// Whether the delay runs (a wait began since it started).
  bool DelayRunning() const;
  /// Calls Timeout (or, past the hold limit, Finish) when what is held back
  /// has waited out its delay by `now`; true when it did.
  bool ExpireAt(TimePoint now);

  /// The oldest decoded event (KeyEvent, PasteEvent or MouseEvent), if any.
  std::optional<Event> Next();
  /// Whether Next has an event to give.
  bool HasEvents() const { return !events_.empty(); }

 private:
  enum class Skip { None, String, Csi };
  // How far a decode may decide: not at all (more may come), what waits for
  // the escape delay, or everything.
  enum class Pause { None, Escape, Hold };
  bool holdsLong() const;
  void decode(Pause pause);
  std::size_t skip(std::string_view b, Pause pause);
  std::size_t swallow(std::string_view b, Pause pause, bool& needMore);
  void endString();
  std::size_t paste(std::string_view b, Pause pause);
  void endPaste();

  TimePoint stamp();

  std::vector<KeySequence> table_;
  bool utf8_;
  std::string pending_;
  std::deque<Event> events_;
  bool inPaste_ = false;  // between the bracketed paste markers
  std::string pasted_;    // the text of the paste so far

  Skip skip_ = Skip::None;                 // dropping the rest of a long string or sequence
  std::size_t stringBytes_ = 0;            // of the string being dropped
  bool reportHeld_ = false;                // pending_ is the start of a mouse report
  std::optional<TimePoint> deadline_;      // of the escape delay, once a wait began
  std::optional<TimePoint> holdDeadline_;  // of a long hold, once a wait began
  std::optional<TimePoint> stamp_;         // of the events of this decoding
};

}  // namespace widgets::detail
