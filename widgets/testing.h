#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/app.h"
#include "widgets/export.h"
#include "widgets/term/events.h"
#include "widgets/term/memory_screen.h"
#include "widgets/widget.h"

/// @file
/// Testing an application headlessly: Pilot drives an App on a MemoryScreen
/// with a clock of its own, ExpectScreen compares what it shows with a golden
/// file. Needs no test framework; widgets/testing_gtest.h adds a GoogleTest
/// matcher.

namespace widgets {

/// Drives an application as a user would, without a terminal: an App on a
/// MemoryScreen of a given size, whose clock moves only when told to. Each
/// call posts what a terminal would deliver, then lets the App handle it, run
/// the tasks posted meanwhile and draw its frames, so that what a test reads
/// afterwards is what a user would see.
///
/// @code
/// Pilot pilot(80, 24);
/// Gallery gallery(pilot.Application());  // a tree that needs the App
/// pilot.SetRoot(gallery.Root());
/// pilot.Press("Tab");
/// pilot.Type("Ada");
/// pilot.Press("Enter");
/// pilot.Advance(std::chrono::seconds(1));  // the timers due within it run
/// EXPECT_TRUE(ExpectScreen(pilot, "golden/hello.txt"));
/// @endcode
///
/// The mouse calls post the reports a terminal would send; the App hands
/// them to the widgets they land on.
class WIDGETS_API Pilot {
 public:
  /// An App on a `width` by `height` MemoryScreen, its clock stopped at a
  /// fixed start; no root yet.
  Pilot(std::int64_t width, std::int64_t height);
  /// The same, with `root` set (see SetRoot).
  Pilot(Widget& root, std::int64_t width, std::int64_t height);
  Pilot(const Pilot&) = delete;
  Pilot& operator=(const Pilot&) = delete;
  ~Pilot();

  /// Makes `root` the App's root (App::SetRoot: it gets the focus and the
  /// screen's size) and draws the first frame.
  void SetRoot(Widget& root);

  /// Presses the key `name` names, as KeyEvent::DisplayName writes it
  /// ("Enter", "Ctrl+C", "Alt+Rune[x]", "F5", or a lone character such as
  /// "a"; see ParseKeyName). "Shift+Tab" is delivered as terminals send it,
  /// as Backtab. Throws std::invalid_argument for a name no key has.
  void Press(std::string_view name);
  /// Presses `key` as given (its time becomes the pilot's).
  void Press(KeyEvent key);
  /// Types `text` (UTF-8) one key at a time, each a whole character, as a
  /// terminal's input decodes the bytes: printable characters as character
  /// keys, "\t" Tab, other control characters their control keys, an Esc
  /// sequence the key it stands for; "\n" and "\r" each press Enter. A byte
  /// that is no character types U+FFFD.
  void Type(std::string_view text);
  /// Pastes `text` whole, as one PasteEvent.
  void Paste(std::string_view text);
  /// Presses and releases the left button on the cell (x, y) of the screen.
  void Click(std::int64_t x, std::int64_t y);
  /// Turns the wheel over the cell (x, y): `lines` steps down, or up when
  /// negative, as one report per step.
  void Wheel(std::int64_t x, std::int64_t y, std::int64_t lines);
  /// Posts `ev` as the terminal would have delivered it (its time becomes
  /// the pilot's) and lets the App handle it.
  void Send(Event ev);
  /// Gives the screen a new size, as a terminal window that was resized.
  /// Throws std::length_error, as MemoryScreen::Resize, for a size no grid holds.
  void Resize(std::int64_t width, std::int64_t height);
  /// Moves the clock on by `span`, stopping at each timer that falls due
  /// within it, in order, so that a timer every 100 ms runs ten times in a
  /// second. A negative span counts as 0.
  void Advance(std::chrono::milliseconds span);
  /// Runs the tasks posted to the App (App::Post) until none is left, and
  /// draws. Throws std::runtime_error when tasks keep posting tasks for more
  /// than 10000 passes, instead of looping for ever.
  void Settle();

  /// What the screen shows, one text line per row (MemoryScreen::Dump).
  std::vector<std::string> Screen() const;
  /// The same with the style markers of MemoryScreen::DumpStyled.
  std::vector<std::string> StyledScreen() const;

  /// The App the pilot drives: for Post, After, Every, SetKeyFilter, ...
  App& Application() { return *app_; }
  /// The surface the App draws on.
  MemoryScreen& Surface() { return *screen_; }
  /// The surface the App draws on.
  const MemoryScreen& Surface() const { return *screen_; }
  /// The time on the pilot's clock.
  TimePoint Now() const { return now_; }
  /// Whether the application still runs (nothing has called App::Quit).
  bool Running() const { return app_->Running(); }

 private:
  void post(Event ev);

  MemoryScreen* screen_;  // owned by app_
  std::unique_ptr<App> app_;
  TimePoint now_;
};

/// What ExpectScreen found: whether the screen matched its golden file, and
/// if not, a diff that names the rows that differ.
struct WIDGETS_API GoldenResult {
  bool matched = false;  ///< The screen is the file's (or the file was written).
  std::string message;   ///< Why not, with the differing rows; what was written.
  /// Whether it matched.
  explicit operator bool() const { return matched; }
};

/// The golden-file text of what `screen` shows: a first line "screen WxH",
/// then each row as MemoryScreen::DumpStyled gives it, ended in the default
/// style ("{}" added where a row ends in another) and without trailing
/// blanks, so that the file reads like the screen and survives editors.
WIDGETS_API std::string GoldenText(const MemoryScreen& screen);

/// Compares what `screen` shows (GoldenText) with the golden file at `path`.
/// With WIDGETS_UPDATE_GOLDEN=1 in the environment it writes the file
/// instead (making its folders) and matches. A missing file does not match
/// and says how to write it. A relative `path` is from the working directory.
WIDGETS_API GoldenResult ExpectScreen(const MemoryScreen& screen, std::string_view path);
/// ExpectScreen on the pilot's surface.
WIDGETS_API GoldenResult ExpectScreen(const Pilot& pilot, std::string_view path);

}  // namespace widgets
