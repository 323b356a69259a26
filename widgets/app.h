#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "widgets/export.h"
#include "widgets/term/events.h"
#include "widgets/term/term_screen.h"
#include "widgets/tree.h"
#include "widgets/widget.h"

/// @file
/// App: the application loop, with tasks posted from any thread and timers.

namespace widgets {

/// Names a timer made by App::After or App::Every, for App::Cancel. The
/// default value names no timer.
struct WIDGETS_API TimerId {
  std::uint64_t value = 0;  ///< 0 for no timer; App numbers its timers from 1.
  /// Equal when they name the same timer.
  bool operator==(const TimerId&) const = default;
};

/// The application loop over one surface: it hands the surface's events to a
/// root widget, runs tasks posted from any thread and timers, and draws a frame
/// whenever something may have changed.
///
/// @code
/// auto [app, error] = OpenApp();
/// if (error) return 1;
/// app->Every(std::chrono::seconds(1), [&] { clock->SetText(TimeOfDay()); });
/// std::thread worker([&] { app->Post([&] { console->Log("%s", "hello"); }); });
/// int status = app->Run(*root);  // until Ctrl-C or Quit
/// worker.join();
/// @endcode
///
/// Run waits without a timer of its own: it wakes for input, a post, Quit, or
/// the next timer that is due, and draws a frame only after one of them. The
/// input that is already waiting is all handled before the next frame, so a
/// burst of keys or posts costs one frame (while a menu has the keyboard, the
/// grid is drawn but not shown between the keys, since a menu gives its
/// entries their focus as it draws). A size change is handed to the root at
/// once, and the frame after it repaints the whole terminal (Resync).
///
/// Quit and Post may be called from any thread at any time; everything else
/// belongs to the loop's thread (the one that calls Run or Step), tasks and
/// timers included. Threads that post must be done before the App is destroyed.
class WIDGETS_API App {
 public:
  /// A unit of work for the loop's thread.
  using Task = std::function<void()>;
  /// Sees each key before the root; true when it consumed the key.
  using KeyFilter = std::function<bool(KeyEvent&)>;
  /// Where the App reads the time: Clock::now by default, a test's own clock otherwise.
  using TimeSource = std::function<TimePoint()>;

  /// An application over a surface that has begun (the terminal from
  /// OpenTermScreen after Begin, or a MemoryScreen). Ctrl-C quits with status 0.
  explicit App(std::unique_ptr<TermScreen> surface);
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  ~App();

  /// Sets `root` (as SetRoot does) and loops until Quit: waits for input, a
  /// post or a timer, handles all that is ready, and draws a frame when
  /// something may have changed. Gives the terminal back (End) before it
  /// returns, also when a task or a widget throws; the exception then goes on.
  /// Returns the status given to Quit (0 when a task ended the surface under
  /// the loop, which ends it too).
  int Run(Widget& root);
  /// Ends the loop once the current event, task or timer is done; what is
  /// still queued then is not run. Any thread, any time, also before Run; the
  /// first call's status is the one Run returns.
  void Quit(int status = 0);
  /// Queues `task` to run on the loop's thread and wakes the loop at once; a
  /// frame follows. Tasks run in the order they were posted. Any thread, any time.
  void Post(Task task);

  /// Runs `task` once, `delay` from now (a negative delay counts as 0).
  TimerId After(std::chrono::milliseconds delay, Task task);
  /// Runs `task` every `period` (1 ms at the least): tick n is due at the call's
  /// time plus n periods, so lateness does not add up. Ticks missed while the
  /// loop was busy are dropped: a late timer runs once and goes on at the next
  /// tick still ahead.
  TimerId Every(std::chrono::milliseconds period, Task task);
  /// Stops a timer, also from inside its own task; an unknown or ended one is ignored.
  void Cancel(TimerId id);
  /// Calls the root's HandleTime with a TimeEvent every `period` (a frame
  /// follows each); 0 or less turns it off, which is how the App starts.
  void SetTick(std::chrono::milliseconds period);

  /// Sets what sees each key before the root (and before the quit key); an
  /// empty one, the default, lets every key through. A paste is not a key:
  /// it goes to the root's HandlePaste, past the filter.
  void SetKeyFilter(KeyFilter filter);
  /// The key that quits with status 0 once the filter has let it through:
  /// Ctrl-C by default. It matches by key code (and character, for a typed
  /// one), whatever the modifiers; std::nullopt turns quitting by key off.
  void SetQuitKey(std::optional<KeyEvent> key);
  /// The same for a key code: SetQuitKey(KeyCtrlA + 16) for Ctrl-Q.
  void SetQuitKey(KeyCode key);

  /// Makes `root` the widget that gets the events and is drawn, gives it the
  /// focus when it does not have it (SetActive(true)), gives it the surface's
  /// size and asks for a frame. Frames are drawn with DrawTree, so open
  /// pop-ups are on top.
  void SetRoot(Widget& root);
  /// After each frame, shows the terminal's cursor where the widget with the
  /// focus has its own place (FocusCursor: a field's text cursor, a list's
  /// cursor row, a button's label), hidden where it has none; screen readers
  /// and magnifiers follow the cursor. Off by default: the cursor stays hidden.
  void SetCursorFollowsFocus(bool follow);
  /// Turns the terminal's mouse reports on or off (TermScreen::SetMouse),
  /// off by default so that the terminal's own text selection works. While
  /// on, each report goes to the widget it lands on (MouseRouter: open
  /// pop-ups first, then what is drawn on top), a press gives the focus, and
  /// a burst of reports costs one frame, as keys do.
  void EnableMouse(bool on, MouseMotion motion = MouseMotion::Buttons);
  /// One pass of the loop without waiting, for tests: handles the queued
  /// events, the posted tasks and the timers that are due, then draws a frame
  /// of the root if something changed (with no root it draws nothing). A
  /// throw gives the terminal back, as in Run, and goes on. Says whether the
  /// application still runs.
  bool Step();
  /// Reads the time from `source` from now on; an empty one restores
  /// Clock::now. With a clock of its own a test moves the time and calls Step,
  /// so that timers are tested without waiting.
  void SetClock(TimeSource source);
  /// The time as the App reads it.
  TimePoint Now() const;
  /// When the earliest timer is due (on the App's clock); none while there
  /// is no timer. A test clock moves to it to run the timers in order.
  std::optional<TimePoint> NextTimerDue() const;

  /// Whether Quit has not been called yet (and nothing has thrown).
  bool Running() const { return !quit_.load(std::memory_order_acquire); }
  /// The surface the App draws on.
  TermScreen& Surface() { return *surface_; }

 private:
  struct Timer {
    TimePoint start;
    TimePoint due;
    std::chrono::milliseconds period;  // 0 for a timer that runs once
    Task task;
  };

  void pass(bool wait);
  void waitForEvent();
  void handleEvent(Event ev);
  void runPosted();
  void runDueTimers();
  void fire(std::uint64_t id, TimePoint now);
  TimerId schedule(TimePoint start, TimePoint due, std::chrono::milliseconds period, Task task);
  void handleKey(KeyEvent& key);
  TimePoint waitDeadline() const;
  void drawFrame();
  void placeCursor();
  void drawGrid();
  void giveBack();

  std::unique_ptr<TermScreen> surface_;
  Widget* root_ = nullptr;
  KeyFilter keyFilter_;
  std::optional<KeyEvent> quitKey_;
  TimeSource clock_;
  bool frameDue_ = false;
  bool resyncDue_ = false;
  bool cursorFollowsFocus_ = false;
  MouseRouter mouse_;

  std::mutex mutex_;  // guards posted_, wakePosted_ and status_
  std::vector<Task> posted_;
  bool wakePosted_ = false;  // a wake-up is on its way to the loop
  int status_ = 0;
  std::atomic<bool> quit_{false};

  std::unordered_map<std::uint64_t, Timer> timers_;
  std::set<std::pair<TimePoint, std::uint64_t>> schedule_;  // (due, id): earliest first
  std::uint64_t lastTimerId_ = 0;
  TimerId tick_;
};

/// The result of OpenApp: an application, or the reason there is none.
struct WIDGETS_API OpenAppResult {
  std::unique_ptr<App> app;          ///< The application; null when the terminal could not be had.
  std::optional<ScreenError> error;  ///< Why there is no application; empty on success.
};

/// An application on the terminal: OpenTermScreen and Begin, with their errors.
WIDGETS_API OpenAppResult OpenApp();

}  // namespace widgets
