/*
 * Tests how a spinner picks its frame from the time carried by tick events, and what it draws for
 * that frame. Most tests build ticks by hand from one start time, so no test has to sleep. The
 * first tick after Start sets the time origin, and later ticks choose the frame by the time
 * elapsed since then. The last two tests send ticks through containers and through an app driven
 * by a Pilot.
 */
#include "widgets/wdgt_spinner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "drawn_widget.h"
#include "widgets/app.h"
#include "widgets/term/memory_screen.h"
#include "widgets/testing.h"
#include "widgets/wdgt_label.h"
#include "widgets/wdgt_linear_layout.h"

namespace widgets {
namespace {

using std::chrono::milliseconds;
using testing::Draw;
using Rows = std::vector<std::string>;

// Builds a tick `ms` milliseconds after `start`; only the differences between ticks matter, so any
// start time will do.
TimeEvent At(TimePoint start, int ms) { return TimeEvent{start + milliseconds(ms)}; }

TEST(Spinner, StoppedItDrawsABlankAndTicksChangeNothing) {
  MemoryScreen screen(3, 1);
  auto spinner = NewSpinner("busy", StyleDefault);
  const TimePoint t0 = Clock::now();
  spinner->HandleTime(At(t0, 0));
  // In a running spinner 500 ms would be five frames on.
  spinner->HandleTime(At(t0, 500));
  EXPECT_EQ(spinner->Frame(), 0);
  EXPECT_FALSE(spinner->Running());
  EXPECT_EQ(Draw(*spinner, screen, {1, 0}, {1, 1}), Rows{"   "});
}

TEST(Spinner, AFrameLastsTheIntervalFromTheFirstTickAfterStart) {
  MemoryScreen screen(3, 1);
  auto spinner = NewSpinner("busy", StyleDefault);
  spinner->SetFrames({"a", "b", "c"});
  spinner->Start();
  const TimePoint t0 = Clock::now();
  std::string shown;
  // Ticks at uneven times: the frame follows the time, not the count of ticks.
  for (int ms : {0, 40, 99, 100, 250, 330, 700}) {
    spinner->HandleTime(At(t0, ms));
    shown += Draw(*spinner, screen, {1, 0}, {1, 1})[0][1];
  }
  // With the default interval of 100 ms and three frames, the frame is the elapsed time / 100,
  // modulo 3: 250 gives 2 (c), 330 gives 3 and so a again, 700 gives 7 and so b.
  EXPECT_EQ(shown, "aaabcab");
  spinner->Stop();
  spinner->HandleTime(At(t0, 800));
  EXPECT_EQ(Draw(*spinner, screen, {1, 0}, {1, 1}), Rows{"   "});
  spinner->Start();  // from the first frame again
  // This tick is the new origin and shows frame 0. Counted from t0, 820 ms would be frame 8, which
  // is c.
  spinner->HandleTime(At(t0, 820));
  EXPECT_EQ(Draw(*spinner, screen, {1, 0}, {1, 1}), Rows{" a "});
}

TEST(Spinner, TheIntervalIsSettableAndAtLeastAMillisecond) {
  auto spinner = NewSpinner("busy", StyleDefault);
  spinner->SetInterval(milliseconds(0));
  EXPECT_EQ(spinner->Interval(), milliseconds(1));
  spinner->SetInterval(milliseconds(50));
  spinner->Start();
  const TimePoint t0 = Clock::now();
  spinner->HandleTime(At(t0, 0));
  spinner->HandleTime(At(t0, 120));
  // 120 / 50 rounded down.
  EXPECT_EQ(spinner->Frame(), 2);
}

TEST(Spinner, DefaultFramesForUnicodeAndAscii) {
  MemoryScreen screen(1, 1);
  auto spinner = NewSpinner("busy", StyleDefault);
  spinner->Start();
  const TimePoint t0 = Clock::now();
  spinner->HandleTime(At(t0, 0));
  EXPECT_EQ(Draw(*spinner, screen, {0, 0}, {1, 1}), Rows{"⠋"});
  // The frame set follows the screen at draw time, so the running spinner changes to ASCII without
  // a restart.
  screen.SetShowsUnicode(false);
  spinner->HandleTime(At(t0, 100));
  EXPECT_EQ(Draw(*spinner, screen, {0, 0}, {1, 1}), Rows{"/"});
}

TEST(Spinner, OnlyTheFirstCharacterOfAFrameAndWideOnesNeedTwoColumns) {
  MemoryScreen screen(3, 1);
  auto spinner = NewSpinner("busy", StyleDefault);
  spinner->SetFrames({"xyz", "界", ""});
  spinner->Start();
  const TimePoint t0 = Clock::now();
  spinner->HandleTime(At(t0, 0));
  EXPECT_EQ(Draw(*spinner, screen, {0, 0}, {3, 1}), Rows{"x  "});
  spinner->HandleTime(At(t0, 100));
  // The wide character fills two cells, so this row is two characters long but three columns wide.
  // Given one column, it is left out whole.
  EXPECT_EQ(Draw(*spinner, screen, {0, 0}, {2, 1}), Rows{"界 "});
  EXPECT_EQ(Draw(*spinner, screen, {0, 0}, {1, 1}), Rows{"   "});
  spinner->HandleTime(At(t0, 200));
  EXPECT_EQ(Draw(*spinner, screen, {0, 0}, {1, 1}), Rows{"   "});
  EXPECT_EQ(Draw(*spinner, screen, {0, 0}, {0, 1}), Rows{"   "});
  EXPECT_FALSE(spinner->Focusable());
}

// A container of its own, reached only through ForEachChild.
class Holder : public WidgetBase {
 public:
  explicit Holder(Widget& c) : child(&c) {}
  void Init(std::string_view newId, CellStyle s) override { InitBase(newId, s); }
  void Draw(TermScreen&) override {}
  bool HandleKey(KeyEvent&) override { return false; }
  // HandleTime is not overridden here, so the base class has to pass ticks on by way of this
  // visit.
  void ForEachChild(const std::function<void(Widget&)>& visit) override { visit(*child); }

 private:
  // Borrowed: the child must outlive the holder.
  Widget* child;
};

TEST(Spinner, TheTickReachesItThroughContainers) {
  auto spinner = NewSpinner("busy", StyleDefault);
  Holder inner(*spinner);
  // The cast selects the constructor that takes a Widget&. Without it, overload resolution would
  // prefer the copy constructor, and `outer` would not be a holder around `inner`.
  Holder outer(static_cast<Widget&>(inner));
  spinner->Start();
  const TimePoint t0 = Clock::now();
  outer.HandleTime(At(t0, 0));
  outer.HandleTime(At(t0, 300));
  EXPECT_EQ(spinner->Frame(), 3);
}

TEST(Spinner, TheAppsTickAnimatesItInsideALayout) {
  auto column = NewLinearLayout("column", StyleDefault);
  auto label = NewLabel("label", StyleDefault);
  label->SetText("Working");
  auto spinner = NewSpinner("busy", StyleDefault);
  spinner->SetFrames({"1", "2", "3"});
  column->Add(label.get());
  column->Add(spinner.get());
  // The label keeps one row, which leaves the second of the two rows to the spinner.
  column->SetFixedSize(label.get(), 1);
  Pilot pilot(*column, 8, 2);
  pilot.Application().SetTick(milliseconds(100));
  spinner->Start();
  pilot.Advance(milliseconds(100));  // the first tick: the first frame
  EXPECT_EQ(pilot.Screen(), (Rows{"Working ", "1       "}));
  pilot.Advance(milliseconds(200));
  EXPECT_EQ(pilot.Screen(), (Rows{"Working ", "3       "}));
  spinner->Stop();
  pilot.Advance(milliseconds(100));
  EXPECT_EQ(pilot.Screen(), (Rows{"Working ", "        "}));
}

}  // namespace
}  // namespace widgets
