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

/// Turns the bytes a terminal sends into key events. It needs no terminal: it
/// is fed raw input bytes and told when the input has paused long enough that
/// a lone Esc (or an unfinished sequence) should be taken as it is.
///
/// Decoding, in order of precedence at each point of the input:
///  - a sequence from the table (the longest match);
///  - terminal strings (OSC, DCS, SOS, PM, APC up to ST or BEL, such as
///    a colour reply) and control sequences longer than any key are dropped
///    whole, however long; a string start cut short by a pause is keys;
///  - xterm-style CSI/SS3 sequences the table does not list (arrows, Home,
///    End, paging, F1..F20 with modifier parameters, Backtab, keypad keys in
///    application mode); complete CSI sequences of unknown meaning (terminal
///    replies, paste markers, focus reports) are dropped whole;
///  - character keys in xterm's modifyOtherKeys form (ESC [ 27 ; m ; c ~) and
///    the CSI-u form (ESC [ c ; m u) as the key the plain bytes give (Ctrl+c
///    is key 3, Shift+a is 'A', Alt a modifier);
///  - Esc followed at once by a key: that key with Alt;
///  - control bytes by their code (Ctrl set except for 8, 9, 13 and 27),
///    127 as Backspace2, anything else as a character key.
/// Between the bracketed paste markers (ESC [ 200 ~ and ESC [ 201 ~, which
/// give no key) every byte is text: characters and control keys by their
/// code, Esc as the Esc key, no sequences.
/// Malformed sequences decode as Esc/Alt plus the bytes after them, and input
/// that is not valid UTF-8 (or not ASCII, when the decoder is told the input
/// is ASCII) gives U+FFFD; nothing after them is lost. The bytes held back
/// while a sequence is unfinished are bounded by kMaxPending.
class InputDecoder {
 public:
  /// The longest unfinished input the decoder holds back.
  static constexpr std::size_t kMaxPending = 64;

  /// A decoder that knows the sequences of `table` (besides the xterm forms);
  /// `utf8` false takes every byte above 127 as invalid.
  explicit InputDecoder(std::vector<KeySequence> table = {}, bool utf8 = true);

  /// Adds input bytes; the keys they complete become available from Next.
  void Feed(std::string_view bytes);
  /// The input paused: whatever is pending is decoded as it stands (a lone Esc
  /// becomes Esc, Esc + '[' becomes Alt+'[', a cut UTF-8 character U+FFFD).
  void Timeout();
  /// True while bytes are held back waiting for the rest of a sequence; the
  /// caller should then call Timeout once the input has paused.
  bool Pending() const { return !pending_.empty() || skip_ != Skip::None; }
  /// How many bytes are held back.
  std::size_t PendingBytes() const { return pending_.size(); }

  /// The escape delay, counted from when the program begins to wait rather
  /// than from when the bytes came (time spent busy is no silence of the
  /// input). The program is about to wait at `now`: gives when what is held
  /// back is to be judged complete, `delay` after the first wait since the
  /// last Feed; nullopt when nothing is held back.
  std::optional<TimePoint> WaitDeadline(TimePoint now, std::chrono::milliseconds delay);
  /// Whether the delay runs (a wait began since the last Feed).
  bool DelayRunning() const { return deadline_.has_value(); }
  /// Calls Timeout when what is held back has waited out its delay by `now`;
  /// true when it did.
  bool ExpireAt(TimePoint now);

  /// The oldest decoded key, if any.
  std::optional<KeyEvent> Next();
  /// Whether Next has a key to give.
  bool HasEvents() const { return !events_.empty(); }

 private:
  enum class Skip { None, String, Csi };
  void decode(bool final);
  std::size_t skip(std::string_view b, bool final);
  std::size_t swallow(std::string_view b, bool final, bool& needMore);

  std::vector<KeySequence> table_;
  bool utf8_;
  std::string pending_;
  std::deque<KeyEvent> events_;
  bool inPaste_ = false;               // between the bracketed paste markers
  Skip skip_ = Skip::None;             // dropping the rest of a long string or sequence
  std::optional<TimePoint> deadline_;  // of the escape delay, once a wait began
};

}  // namespace widgets::detail
