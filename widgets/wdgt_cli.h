#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/export.h"
#include "widgets/helpers/format.h"
#include "widgets/keymap.h"
#include "widgets/line_store.h"
#include "widgets/log_func.h"
#include "widgets/widget.h"

/// @file
/// Cli: the console, a log over a command prompt.

namespace widgets {

namespace detail {
class TextBuffer;
}

/// A command's handler: it gets the words of the line after the command name
/// and answers the Enter key (true when consumed).
using cliCommand = std::function<bool(std::span<const std::string> args)>;
/// A per-command completion: given the words typed so far, a completion text.
/// Kept for callers that register one; the console itself does not call it.
using cliGuess = std::function<std::string(std::span<const std::string> args)>;

/// The console: a bordered box whose upper inside rows show the log, newest
/// line at the bottom, and whose last inside row is a command prompt with a
/// cursor. The box covers columns x .. x + w - 1 and rows y .. y + h: one row
/// more than its height, unless SetBoxInside(true) keeps it to rows
/// y .. y + h - 1.
///
/// ~~~
///   ┌─title──────┐
///   │older line  │
///   │newest line │
///   │> ls█       │
///   └────────────┘
/// ~~~ Lines are wrapped when logged, at the width of the
/// moment, and never again; Draw reads only the lines in view.
///
/// Keys while active: printable ASCII (any printable character with
/// SetUnicodeInput) types at the cursor; Backspace deletes the character
/// before it; Left and Right move it by a character; Ctrl-U deletes up to it; Up and Down walk
/// the history; Tab completes a command name; Enter runs the line; PgUp and
/// PgDn page the log; Esc gives the focus up.
class WIDGETS_API Cli : public WidgetBase {
 public:
  Cli();
  ~Cli() override;
  Cli(const Cli&) = delete;
  Cli& operator=(const Cli&) = delete;

  /// Stores id and style; visible and tabbable, with the key bindings.
  void Init(std::string_view newId, CellStyle newStyle) override;
  /// Draws the box, the log lines in view and the prompt; dim while inactive.
  void Draw(TermScreen& screen) override;
  /// Edits, recalls and runs the input line, or pages the log, while active.
  /// Backspace edits the line but gives false, so its container sees it too.
  bool HandleKey(KeyEvent& ev) override;
  /// The wheel scrolls the log kWheelLines lines, from the newest line back
  /// to the oldest; a click is taken (the press gives the console the focus).
  bool HandleMouse(MouseEvent& ev) override;
  /// The log lines one step of the wheel scrolls.
  static constexpr std::int64_t kWheelLines = 3;
  /// Inserts a paste whole at the cursor while active: what typing takes of
  /// it, its line breaks as spaces.
  bool HandlePaste(PasteEvent& ev) override;
  /// The prompt's text cursor, on the last row inside the box; none when the
  /// line runs past the box.
  std::optional<Coord> CursorPos() const override;

  /// Formats in the printf manner and appends the message to the log.
  template <class... A>
  void Log(std::string_view format, const A&... args) {
    helpers::WithFormatArgs([&](helpers::FormatArgs list) { LogArgs(format, list); }, args...);
  }
  /// Log with the arguments already collected, as a LogFunc passes them.
  void LogArgs(std::string_view format, helpers::FormatArgs args);
  /// A logger bound to this console, for the layouts and the list. It holds
  /// the console by address: it must not be called once the console is gone.
  LogFunc Logger();
  /// Empties the log; the scroll position, input line and history stay.
  void Clear();

  /// Registers a command under `name` (the spelling callers know), or gives an
  /// already registered name a new handler while it keeps its place for
  /// completion. An empty handler answers Enter with false.
  void AddComamnd(std::string_view name, cliCommand cmd, cliGuess guess = {});
  /// The same as AddComamnd.
  void AddCommand(std::string_view name, cliCommand cmd, cliGuess guess = {}) {
    AddComamnd(name, std::move(cmd), std::move(guess));
  }
  /// Unregisters a command; false when no command has that name.
  bool RemoveCommand(std::string_view name);

  /// Sets the title of the top border; empty for a plain border.
  void SetTitle(std::string_view text) { title = std::string(text); }
  /// The title of the top border.
  const std::string& Title() const { return title; }
  /// Keeps at most `lines` display lines in the log: past it the oldest go,
  /// and with them the messages none of whose lines is left. 0 (the
  /// default) keeps every line, as the console is written.
  void SetLogLimit(std::size_t lines);
  /// The limit of SetLogLimit; 0 for none.
  std::size_t LogLimit() const { return logLimit; }
  /// Whether the box stays inside the area (its bottom border on row
  /// y + h - 1, one log row fewer) rather than one row below it (the
  /// default, as the console is written).
  void SetBoxInside(bool on) { boxInside = on; }
  /// Whether the box stays inside the area.
  bool BoxInside() const { return boxInside; }
  /// Replaces the input line, with the cursor at its end.
  void SetValue(std::string_view text);

  /// Whether keys may type any printable character, not only printable
  /// ASCII (the default, off). Editing keys always step over whole
  /// characters (a letter with its marks, a wide character, an emoji).
  void SetUnicodeInput(bool on) { unicodeInput = on; }
  /// Whether any printable character may be typed; see SetUnicodeInput.
  bool UnicodeInput() const { return unicodeInput; }

  /// The input line.
  const std::string& Value() const;
  /// The cursor's position in the input line, in bytes, between two
  /// characters.
  std::int64_t Cursor() const;
  /// The lines of the commands run, oldest first.
  const std::vector<std::string>& History() const { return history; }
  /// The history entry last recalled; -1 for a fresh line.
  std::int64_t HistoryPosition() const { return historyPosition; }
  /// The command names, in the order of registration.
  const std::vector<std::string>& Commands() const { return commands; }
  /// The display lines, oldest first: each a piece of a message of RawLog.
  const LinePieces& LogLines() const { return log; }
  /// The formatted messages, unwrapped, oldest first.
  const LineStore& RawLog() const { return rawLog; }
  /// How many lines the view is scrolled back from the newest; 0 shows it.
  std::int64_t LogPosition() const { return logPosition; }

 private:
  void initKeyMap();
  std::string findBestGuess() const;
  bool isTypeable(const KeyEvent& ev) const;
  bool moveCursor(std::int64_t by);
  bool historyUp();
  bool historyDown();
  bool complete();
  bool runLine();
  bool pageUp();
  bool scrollLog(std::int64_t back);
  bool pageDown();
  void showHistory(std::int64_t index);
  struct RawPiece {
    std::size_t start, length;
  };
  static RawPiece FindRow(std::string_view raw, std::size_t from, std::string_view row);
  void trimLog();
  // The rows the box covers below its top row: h, or h - 1 kept inside.
  std::int64_t boxRows() const { return boxInside ? (h > 0 ? h - 1 : 0) : h; }
  // The log's rows on the grid: lines first .. end - 1 back from the newest
  // (at newestRow, going up), each `inner` columns wide.
  struct LogRows {
    std::int64_t first = 0, end = 0, newestRow = 0, inner = 0;
  };
  LogRows logRows(const TermScreen& screen) const;
  void drawBox(const LogRows& rows, CellStyle s, TermScreen& screen) const;
  void drawLog(const LogRows& rows, CellStyle s, TermScreen& screen) const;
  void drawPrompt(CellStyle s, TermScreen& screen) const;

  std::string title;
  LineStore rawLog;
  LinePieces log{rawLog};
  std::string logScratch;  // the message being logged, its room kept
  std::int64_t logPosition = 0;
  std::unique_ptr<detail::TextBuffer> input;  // the input line, edited by whole characters
  std::vector<std::string> history;
  std::int64_t historyPosition = 0;
  std::vector<std::string> commands;
  std::map<std::string, cliCommand, std::less<>> commandMap;
  std::map<std::string, cliGuess, std::less<>> commandGuessMap;
  KeyMap keyMap;
  bool unicodeInput = false;
  bool boxInside = false;
  std::size_t logLimit = 0;
};

/// A console initialised with `id` and `style`.
inline std::unique_ptr<Cli> NewCli(std::string_view id, CellStyle style) {
  return Make<Cli>(id, style);
}

}  // namespace widgets
