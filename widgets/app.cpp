#include "widgets/app.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "widgets/term/ncurses_screen.h"
#include "widgets/tree.h"

namespace widgets {

namespace {

using std::chrono::milliseconds;
using Ticks = TimePoint::duration;

// The longest delay a TimePoint can hold, in whole milliseconds.
const milliseconds kLongestDelay = std::chrono::duration_cast<milliseconds>(Ticks::max());

// t + d, d >= 0, clamped to the last time a TimePoint holds: a timer that far
// off never comes due within the program's life.
TimePoint SaturatedAdd(TimePoint t, Ticks d) {
  if (t.time_since_epoch() > Ticks::max() - d) return TimePoint::max();
  return t + d;
}

TimePoint SaturatedAdd(TimePoint t, milliseconds d) {
  if (d >= kLongestDelay) return TimePoint::max();
  return SaturatedAdd(t, std::chrono::duration_cast<Ticks>(d));
}

// The first tick of a timer (start + n periods) after `now`, clamped.
TimePoint NextTick(TimePoint start, milliseconds period, TimePoint now) {
  if (period >= kLongestDelay) return TimePoint::max();
  const Ticks step = std::chrono::duration_cast<Ticks>(period);
  const auto ticks = std::max<Ticks::rep>((now - start) / step, 0) + 1;
  if (ticks > Ticks::max() / step) return TimePoint::max();
  return SaturatedAdd(start, ticks * step);
}

// A quit key matches by code (and by character for a typed one), whatever
// the modifiers.
bool IsQuitKey(const std::optional<KeyEvent>& quit, const KeyEvent& key) {
  return quit && key.key == quit->key && (key.key != KeyRune || key.ch == quit->ch);
}

}  // namespace

App::App(std::unique_ptr<TermScreen> surface)
    : surface_(std::move(surface)), quitKey_(NewKeyEvent(KeyCtrlC, 3, ModNone)) {}

App::~App() = default;

// ---- the loop ----

int App::Run(Widget& root) {
  try {
    SetRoot(root);
    while (Running()) pass(true);
  } catch (...) {
    giveBack();
    throw;
  }
  surface_->End();
  std::lock_guard lock(mutex_);
  return status_;
}

bool App::Step() {
  try {
    pass(false);
  } catch (...) {
    giveBack();
    throw;
  }
  return Running();
}

void App::giveBack() {
  quit_.store(true, std::memory_order_release);
  surface_->End();
}

// Input that is already waiting is all taken before the frame, so that a
// burst costs one frame; then the tasks posted so far, then the due timers.
// While a pop-up lies on the keys' way (a menu that has the keyboard), each
// key of a burst finds the grid drawn (not shown) after the one before, as a
// frame after each would leave it.
void App::pass(bool wait) {
  if (wait && !frameDue_) waitForEvent();
  while (Running() && surface_->EventPending()) {
    if (frameDue_ && root_ != nullptr && PopupOnFocusPath(*root_)) drawGrid();
    handleEvent(surface_->NextEvent());
  }
  if (Running()) runPosted();
  if (Running()) runDueTimers();
  if (Running() && frameDue_) drawFrame();
}

// The surface waits in real time; a test clock's deadline is turned into one.
// No event before the deadline means the surface was ended under the loop
// (a task called End): nothing will come any more, so the loop ends too.
void App::waitForEvent() {
  const TimePoint deadline = waitDeadline();
  Event ev = surface_->NextEventUntil(deadline);
  if (std::holds_alternative<std::monostate>(ev) && Clock::now() < deadline) {
    quit_.store(true, std::memory_order_release);
  }
  handleEvent(std::move(ev));
}

// The next timer's due time on the surface's clock; none, or one that never
// comes due, waits without a deadline.
TimePoint App::waitDeadline() const {
  if (schedule_.empty() || schedule_.begin()->first == TimePoint::max()) return TimePoint::max();
  const Ticks left = std::max(schedule_.begin()->first - Now(), Ticks::zero());
  return SaturatedAdd(Clock::now(), left);
}

// Any key, paste, mouse, size or time event counts as a change; the wake-ups of Post and
// Quit (OtherEvent) and a wait that timed out do not.
void App::handleEvent(Event ev) {
  if (auto* key = std::get_if<KeyEvent>(&ev)) {
    frameDue_ = true;
    handleKey(*key);
  } else if (auto* paste = std::get_if<PasteEvent>(&ev)) {
    frameDue_ = true;
    if (root_ != nullptr) root_->HandlePaste(*paste);
  } else if (const auto* mouse = std::get_if<MouseEvent>(&ev)) {
    frameDue_ = true;
    if (root_ != nullptr) {
      const auto [width, height] = surface_->Dimensions();
      mouse_.Deliver(*root_, *mouse, {width, height});
    }
  } else if (const auto* size = std::get_if<SizeEvent>(&ev)) {
    frameDue_ = resyncDue_ = true;
    if (root_ != nullptr) root_->HandleResize(*size);
  } else if (const auto* time = std::get_if<TimeEvent>(&ev)) {
    frameDue_ = true;
    if (root_ != nullptr) root_->HandleTime(*time);
  }
}

// The filter runs from a copy, so that it may replace or clear itself.
void App::handleKey(KeyEvent& key) {
  if (const KeyFilter filter = keyFilter_; filter && filter(key)) return;
  if (IsQuitKey(quitKey_, key)) {
    Quit(0);
    return;
  }
  if (root_ != nullptr) root_->HandleKey(key);
}

void App::drawGrid() {
  if (root_ == nullptr) return;
  surface_->ClearCells();
  DrawTree(*root_, *surface_);
}

// After a size change the frame repaints the whole terminal (Resync), once
// for a burst of them; without a root there is nothing to draw, but a
// repaint is still owed.
void App::drawFrame() {
  frameDue_ = false;
  drawGrid();
  if (cursorFollowsFocus_) placeCursor();
  if (std::exchange(resyncDue_, false)) {
    surface_->Resync();
  } else if (root_ != nullptr) {
    surface_->Present();
  }
}

// The focused widget's place, when it lies on the grid.
void App::placeCursor() {
  std::optional<std::pair<std::int64_t, std::int64_t>> at;
  if (const auto place = root_ != nullptr ? FocusCursor(*root_) : std::nullopt) {
    const auto [width, height] = surface_->Dimensions();
    if (place->X >= 0 && place->Y >= 0 && place->X < width && place->Y < height) {
      at = {place->X, place->Y};
    }
  }
  surface_->SetCursor(at);
}

void App::SetCursorFollowsFocus(bool follow) {
  cursorFollowsFocus_ = follow;
  if (!follow) surface_->SetCursor(std::nullopt);
  frameDue_ = true;
}

void App::EnableMouse(bool on, MouseMotion motion) { surface_->SetMouse(on, motion); }

void App::SetRoot(Widget& root) {
  root_ = &root;
  if (!root.Active()) root.SetActive(true);
  const auto [width, height] = surface_->Dimensions();
  root.HandleResize(NewSizeEvent(width, height));
  frameDue_ = true;
}

void App::SetKeyFilter(KeyFilter filter) { keyFilter_ = std::move(filter); }

void App::SetQuitKey(std::optional<KeyEvent> key) { quitKey_ = key; }

void App::SetQuitKey(KeyCode key) { quitKey_ = NewKeyEvent(key, 0, ModNone); }

// ---- posting and quitting, from any thread ----

void App::Quit(int status) {
  {
    std::lock_guard lock(mutex_);
    if (Running()) status_ = status;
    quit_.store(true, std::memory_order_release);
  }
  surface_->PostEvent(OtherEvent{Clock::now()});
}

// One wake-up is enough for all the tasks posted until the loop takes them.
void App::Post(Task task) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(task));
    wake = !std::exchange(wakePosted_, true);
  }
  if (wake) surface_->PostEvent(OtherEvent{Clock::now()});
}

// Tasks posted while these run wait for the next pass, which comes at once.
void App::runPosted() {
  std::vector<Task> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(posted_);
    wakePosted_ = false;
  }
  for (Task& task : batch) {
    if (!Running()) return;
    frameDue_ = true;
    if (task) task();
  }
}

// ---- timers ----

TimePoint App::Now() const { return clock_ ? clock_() : Clock::now(); }

void App::SetClock(TimeSource source) { clock_ = std::move(source); }

std::optional<TimePoint> App::NextTimerDue() const {
  if (schedule_.empty()) return std::nullopt;
  return schedule_.begin()->first;
}

TimerId App::After(std::chrono::milliseconds delay, Task task) {
  const TimePoint now = Now();
  return schedule(now, SaturatedAdd(now, std::max(delay, milliseconds(0))), milliseconds(0),
                  std::move(task));
}

TimerId App::Every(std::chrono::milliseconds period, Task task) {
  period = std::max(period, milliseconds(1));
  const TimePoint now = Now();
  return schedule(now, SaturatedAdd(now, period), period, std::move(task));
}

TimerId App::schedule(TimePoint start, TimePoint due, std::chrono::milliseconds period, Task task) {
  const std::uint64_t id = ++lastTimerId_;
  timers_.emplace(id, Timer{start, due, period, std::move(task)});
  schedule_.emplace(due, id);
  return TimerId{id};
}

void App::Cancel(TimerId id) {
  const auto it = timers_.find(id.value);
  if (it == timers_.end()) return;
  schedule_.erase({it->second.due, id.value});
  timers_.erase(it);
}

void App::SetTick(std::chrono::milliseconds period) {
  Cancel(tick_);
  tick_ = {};
  if (period <= std::chrono::milliseconds(0)) return;
  tick_ = Every(period, [this] {
    if (root_ != nullptr) root_->HandleTime(TimeEvent{Now()});
  });
}

// The timers due now run in the order of their due times (then of their
// making); those made or rescheduled meanwhile wait for the next pass, so
// that a timer cannot keep a pass going for ever.
void App::runDueTimers() {
  const TimePoint now = Now();
  std::vector<std::uint64_t> due;
  for (const auto& [when, id] : schedule_) {
    if (when > now) break;
    due.push_back(id);
  }
  for (const std::uint64_t id : due) {
    if (!Running()) return;
    fire(id, now);
  }
}

// A periodic timer moves on to its first tick after now before its task runs,
// so that the task may cancel it; the task is a copy, so that cancelling does
// not destroy the function while it runs.
void App::fire(std::uint64_t id, TimePoint now) {
  const auto it = timers_.find(id);
  if (it == timers_.end()) return;  // cancelled by a task that ran before it
  Timer& timer = it->second;
  schedule_.erase({timer.due, id});
  frameDue_ = true;
  if (timer.period.count() == 0) {
    Task task = std::move(timer.task);
    timers_.erase(it);
    if (task) task();
    return;
  }
  timer.due = NextTick(timer.start, timer.period, now);
  schedule_.emplace(timer.due, id);
  Task task = timer.task;
  if (task) task();
}

OpenAppResult OpenApp() {
  auto [screen, error] = OpenTermScreen();
  if (!error) error = screen->Begin();
  if (error) return {nullptr, error};
  return {std::make_unique<App>(std::move(screen)), std::nullopt};
}

}  // namespace widgets
