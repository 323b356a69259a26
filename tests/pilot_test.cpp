/*
 * Drives widgets through a Pilot, which sends keys and text, moves its own clock and runs posted
 * tasks, then checks what the widgets received and what the screen shows. Key and timer tests
 * mostly use a Recorder that logs its input, while frame tests use a small Form with real widgets.
 * The widget is passed to the Pilot by reference, so it is declared first and outlives it. The
 * golden tests compare a screen with a text file, or write that file when WIDGETS_UPDATE_GOLDEN is
 * 1, so they use scoped helpers to keep the variable and their files to one test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/test_support.h"
#include "widgets/app.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/testing.h"
#include "widgets/testing_gtest.h"
#include "widgets/wdgt_button.h"
#include "widgets/wdgt_checkbox.h"
#include "widgets/wdgt_label.h"
#include "widgets/wdgt_linear_layout.h"
#include "widgets/wdgt_text_input.h"

namespace widgets {
namespace {

using std::chrono::milliseconds;

// A leaf that keeps the names of the keys and the pastes it is given and
// shows the last one on its first row.
class Recorder : public WidgetBase {
 public:
  // A virtual call in a constructor reaches this class's own Init, which is the one wanted here.
  Recorder() { Init("recorder", StyleDefault); }
  void Init(std::string_view newId, CellStyle newStyle) override {
    InitBase(newId, newStyle);
    visible = focusable = tabbable = true;
  }
  bool HandleKey(KeyEvent& ev) override {
    seen.push_back(ev.DisplayName());
    // The event's own time is kept, so that a test can compare it with the Pilot's clock.
    times.push_back(ev.time);
    return true;
  }
  bool HandlePaste(PasteEvent& ev) override {
    seen.push_back("paste:" + ev.text);
    return true;
  }
  void Draw(TermScreen& screen) override {
    // The whole rectangle is filled first, or a short name such as "Tab" would leave the tail of a
    // longer one behind it.
    helpers::Fill(x, y, x + w - 1, y + h - 1, U' ', style, screen);
    if (!seen.empty()) helpers::DrawText(x, y, seen.back(), style, screen);
  }

  std::vector<std::string> seen;
  std::vector<TimePoint> times;
};

std::string Golden(std::string_view name) {
  return std::string(WIDGETS_TESTS_DIR) + "/golden/" + std::string(name);
}

// Sets an environment variable for one test and puts it back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The value is copied before setenv, which may invalidate the pointer getenv returned. An
    // empty `old_` means the variable was not set, which differs from its being set to an empty
    // text.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

// A fresh folder under the system's temporary one, removed at the end.
class TempDir {
 public:
  TempDir() {
    // The process id and the test's name keep parallel runs apart. current_test_info is null
    // outside a running test, so a TempDir can only be made inside one.
    path_ = std::filesystem::temp_directory_path() /
            ("widgets_pilot_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder left by a run that died may have the same name.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A file that cannot be opened reads as an empty text, so a comparison with the expected content
// still fails.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream is closed at the end of the statement, so the file is complete on return.
// Missing folders are not created.
void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// ---- keys ----

TEST(PilotKeys, NamesArriveAsTheKeysTheyName) {
  Recorder recorder;
  Pilot pilot(recorder, 20, 2);
  // A bare "a" and the form Rune[x] both name characters; the recorder gets "a" as Rune[a].
  for (const char* name : {"Tab", "Enter", "Alt+Rune[x]", "F5", "a", "Ctrl+Up", "Ctrl+A"}) {
    pilot.Press(name);
  }
  EXPECT_THAT(recorder.seen, ::testing::ElementsAre("Tab", "Enter", "Alt+Rune[x]", "F5", "Rune[a]",
                                                    "Ctrl+Up", "Ctrl+A"));
}

TEST(PilotKeys, ShiftTabArrivesAsBacktabAsTerminalsSendIt) {
  Recorder recorder;
  Pilot pilot(recorder, 20, 2);
  pilot.Press("Shift+Tab");
  EXPECT_THAT(recorder.seen, ::testing::ElementsAre("Backtab"));
}

TEST(PilotKeys, CtrlCQuitsThroughTheDefaultFilter) {
  Recorder recorder;
  Pilot pilot(recorder, 20, 2);
  EXPECT_TRUE(pilot.Running());
  // The recorder accepts whatever key it is given, so its empty list shows that the filter took
  // this one before the widget.
  pilot.Press("Ctrl+C");
  EXPECT_FALSE(pilot.Running());
  EXPECT_TRUE(recorder.seen.empty());
  pilot.Press("a");  // after Quit nothing is handled any more
  EXPECT_TRUE(recorder.seen.empty());
}

TEST(PilotKeys, UnknownNameThrowsAndSendsNothing) {
  Recorder recorder;
  Pilot pilot(recorder, 20, 2);
  EXPECT_THROW(pilot.Press("Hyper+Q"), std::invalid_argument);
  EXPECT_THROW(pilot.Press(""), std::invalid_argument);
  EXPECT_TRUE(recorder.seen.empty());
}

TEST(PilotKeys, TypeSendsWholeCharactersAndControlKeys) {
  Recorder recorder;
  Pilot pilot(recorder, 20, 2);
  // In order: a, the two bytes of é, the three of 界, tab, line feed, 0x01, 0x7F and a byte that is
  // not valid UTF-8. The last one arrives as the replacement character instead of being dropped.
  pilot.Type("a\xC3\xA9\xE7\x95\x8C\t\n\x01\x7F\xFF");
  EXPECT_THAT(recorder.seen,
              ::testing::ElementsAre("Rune[a]", "Rune[é]", "Rune[界]", "Tab", "Enter", "Ctrl+A",
                                     "Backspace2", "Rune[\uFFFD]"));
}

TEST(PilotKeys, KeysCarryThePilotsTime) {
  Recorder recorder;
  Pilot pilot(recorder, 20, 2);
  pilot.Press("a");
  pilot.Advance(milliseconds(1500));
  pilot.Type("b");
  ASSERT_EQ(recorder.times.size(), 2u);
  // The difference is exact because the clock moves by what Advance is given, not by the time the
  // test takes.
  EXPECT_EQ(recorder.times[1] - recorder.times[0], milliseconds(1500));
  EXPECT_EQ(recorder.times[1], pilot.Now());
  EXPECT_EQ(pilot.Application().Now(), pilot.Now());
}

// ---- frames ----

// A small form, its field focused, drawn by the App after each call without the test drawing.
struct Form {
  std::unique_ptr<LinearLayout> column = NewLinearLayout("column", StyleDefault);
  std::unique_ptr<Label> title = NewLabel("title", StyleDefault);
  std::unique_ptr<TextInput> name = NewTextInput("name", StyleDefault);
  std::unique_ptr<Checkbox> bold = NewCheckbox("bold", StyleDefault);
  std::unique_ptr<Button> ok = NewButton("ok", StyleDefault);

  Form() {
    title->SetText("Who are you?");
    bold->SetLabel("Bold");
    // The callbacks hold `this`, so a Form has to stay where it was built and must not be moved.
    bold->SetOnToggle([this](bool on) { title->SetStyle(StyleDefault.Bold(on)); });
    ok->SetLabel("Ok");
    name->SetOnSubmit(
        [this](std::string_view text) { title->SetText("Hello, " + std::string(text)); });
    // The casts give the list one element type. The order sets the rows from the top, and Tab goes
    // from the name field to the checkbox.
    for (Widget* row : {static_cast<Widget*>(title.get()), static_cast<Widget*>(name.get()),
                        static_cast<Widget*>(bold.get()), static_cast<Widget*>(ok.get())}) {
      column->Add(row);
      // One row each puts the title on row 0 and, in the 5 rows the tests use, leaves the last row
      // empty.
      column->SetFixedSize(row, 1);
    }
    column->SetActive(true);
    // Typed text goes to the name field without a Tab first.
    column->Focus(name.get());
  }
};

TEST(PilotFrames, EveryCallEndsWithTheFrameDrawn) {
  Form form;
  Pilot pilot(*form.column, 24, 5);
  // Building the Pilot already draws the first frame.
  EXPECT_EQ(pilot.Surface().PresentCount(), 1);
  EXPECT_EQ(pilot.Screen()[0], "Who are you?            ");
  pilot.Type("Ada");
  // Enter submits the field, and its callback puts the name into the title.
  pilot.Press("Enter");
  EXPECT_EQ(pilot.Screen()[0], "Hello, Ada              ");
  pilot.Press("Tab");
  // The space reaches the checkbox, whose callback makes the title bold.
  pilot.Press(" ");
  // Only the text is marked bold; the blanks that pad the row to 24 columns are outside the marks.
  EXPECT_EQ(pilot.StyledScreen()[0], "{b}Hello, Ada{}              ");
}

TEST(PilotFrames, ResizeGivesTheRootTheNewSize) {
  Form form;
  Pilot pilot(*form.column, 24, 5);
  // The title is exactly 12 characters long, so at this width its row has no padding.
  pilot.Resize(12, 3);
  EXPECT_EQ(form.column->GetW(), 12);
  EXPECT_EQ(form.column->GetH(), 3);
  ASSERT_EQ(pilot.Screen().size(), 3u);
  EXPECT_EQ(pilot.Screen()[0], "Who are you?");
  EXPECT_EQ(pilot.Surface().ResyncCount(), 1);
  // One column more than the largest side a grid may have.
  EXPECT_THROW(pilot.Resize(Grid::kMaxSide + 1, 1), std::length_error);
}

TEST(PilotFrames, WorksBeforeARootIsSet) {
  Pilot pilot(4, 1);
  // With no root there is nothing to receive the key, and the call must still end normally with a
  // blank screen.
  pilot.Press("a");
  pilot.Advance(milliseconds(10));
  EXPECT_EQ(pilot.Screen(), std::vector<std::string>{"    "});
}

// ---- time and tasks ----

TEST(PilotTime, AdvanceRunsEachTimerAtItsDueTime) {
  Recorder recorder;
  Pilot pilot(recorder, 20, 2);
  App& app = pilot.Application();
  const TimePoint start = pilot.Now();
  std::vector<milliseconds> ticks;
  app.Every(milliseconds(100),
            [&] { ticks.push_back(std::chrono::duration_cast<milliseconds>(app.Now() - start)); });
  bool once = false;
  app.After(milliseconds(250), [&] { once = true; });

  // One millisecond short of the single timer. The repeating one has fired at 100 and 200.
  pilot.Advance(milliseconds(249));
  EXPECT_FALSE(once);
  EXPECT_EQ(ticks.size(), 2u);
  pilot.Advance(milliseconds(1));
  EXPECT_TRUE(once);
  // 250 + 750 = 1000, so the repeating timer has now fired ten times.
  pilot.Advance(milliseconds(750));
  ASSERT_EQ(ticks.size(), 10u);
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    // Inside a callback Now() is the time the timer was due, not the end of the step: the single
    // step of 750 still gives 300, 400 and so on up to 1000.
    EXPECT_EQ(ticks[i], milliseconds(100 * static_cast<int>(i + 1))) << i;
  }
  EXPECT_EQ(pilot.Now() - start, milliseconds(1000));
  pilot.Advance(milliseconds(-5));  // counts as 0
  EXPECT_EQ(pilot.Now() - start, milliseconds(1000));
}

TEST(PilotTime, ATimerShowsOnTheScreen) {
  Form form;
  Pilot pilot(*form.column, 24, 5);
  int seconds = 0;
  pilot.Application().Every(std::chrono::seconds(1),
                            [&] { form.title->SetText("Up " + std::to_string(++seconds) + " s"); });
  // One step of three seconds fires the timer three times, and the frame drawn afterwards shows
  // the last text.
  pilot.Advance(std::chrono::seconds(3));
  EXPECT_EQ(pilot.Screen()[0], "Up 3 s                  ");
}

TEST(PilotTime, SettleRunsPostedTasksAndWhatTheyPost) {
  Recorder recorder;
  Pilot pilot(recorder, 20, 2);
  App& app = pilot.Application();
  std::vector<std::string> ran;
  app.Post([&] {
    ran.push_back("first");
    // A task posted while a pass is running waits for the next pass, but the timer of 0 ms is
    // already due in this one and so runs first.
    app.Post([&] { ran.push_back("posted by first"); });
    app.After(milliseconds(0), [&] { ran.push_back("timer of first"); });
  });
  EXPECT_TRUE(ran.empty());
  pilot.Settle();
  // The App runs a pass's due timers after its posted tasks.
  EXPECT_THAT(ran, ::testing::ElementsAre("first", "timer of first", "posted by first"));
}

TEST(PilotTime, TasksThatNeverStopPostingAreAnErrorNotAHang) {
  Recorder recorder;
  Pilot pilot(recorder, 20, 2);
  App& app = pilot.Application();
  // Each run posts a copy of itself, so the queue never empties. The task refers to `again` by
  // reference, so `again` must live as long as a task can still run.
  std::function<void()> again = [&] { app.Post(again); };
  app.Post(again);
  EXPECT_THROW(pilot.Settle(), std::runtime_error);
  app.Quit();  // the last task stays queued; Quit drops it
}

TEST(PilotTime, ATaskThatThrowsReachesTheTest) {
  Recorder recorder;
  Pilot pilot(recorder, 20, 2);
  pilot.Application().Post([] { throw std::logic_error("task"); });
  // The exception comes out of Settle to the caller, and by then the App has stopped and the
  // screen has ended.
  EXPECT_THROW(pilot.Settle(), std::logic_error);
  EXPECT_FALSE(pilot.Running());
  EXPECT_TRUE(pilot.Surface().Ended());
}

// ---- golden screens ----

TEST(GoldenScreens, FormMatchesItsFile) {
  Form form;
  Pilot pilot(*form.column, 24, 5);
  // Enter is not pressed, so the title keeps its question, while the space on the checkbox makes
  // it bold.
  pilot.Type("Ada");
  pilot.Press("Tab");
  pilot.Press(" ");
  // The file is checked through the plain function and through the matcher, which must agree.
  EXPECT_TRUE(ExpectScreen(pilot, Golden("pilot_form.txt")));
  EXPECT_THAT(pilot, MatchesGolden(Golden("pilot_form.txt")));
}

TEST(GoldenScreens, TextIsTheStyledRowsUnderTheirSize) {
  MemoryScreen screen(6, 3);
  screen.WriteAscii(0, 0, "ab", StyleDefault);
  screen.WriteAscii(4, 1, "cd", StyleDefault.Reverse(true));
  screen.WriteAscii(3, 2, "  ", StyleDefault.Reverse(true));
  // Blanks at the end of a row are cut only in the default style. The two reversed ones on row 2
  // are visible and stay, while column 5 after them is dropped.
  EXPECT_EQ(GoldenText(screen), "screen 6x3\nab\n    {r}cd{}\n   {r}  {}\n");
}

TEST(GoldenScreens, MismatchNamesTheRowsThatDiffer) {
  TempDir dir;
  const std::string path = dir.File("screen.txt");
  MemoryScreen screen(6, 3);
  screen.WriteAscii(0, 0, "top", StyleDefault);
  WriteAll(path, "screen 6x3\ntop\n");  // blank rows at the end may be left out
  EXPECT_TRUE(ExpectScreen(screen, path));
  screen.WriteAscii(0, 2, "low", StyleDefault.Bold(true));
  const GoldenResult result = ExpectScreen(screen, path);
  EXPECT_FALSE(result);
  // The file ends after row 0, so its side of row 2 is empty. Rows are counted from 0 below the
  // size line.
  EXPECT_THAT(result.message, ::testing::HasSubstr("row 2:\n    file   ||\n    screen |{b}low{}|"));
  EXPECT_THAT(result.message, ::testing::Not(::testing::HasSubstr("row 0")));

  std::ostringstream why;
  EXPECT_FALSE(MatchesGolden(path).MatchAndExplain(screen, &why));
  // The matcher gives the same explanation as the function, so a failure reads alike either way.
  EXPECT_EQ(why.str(), result.message);
}

TEST(GoldenScreens, SizeIsNamed) {
  TempDir dir;
  const std::string path = dir.File("screen.txt");
  // The text agrees and only the height differs, so the message must name the size and no row.
  WriteAll(path, "screen 4x1\nab\n");
  MemoryScreen screen(4, 2);
  screen.WriteAscii(0, 0, "ab", StyleDefault);
  const GoldenResult result = ExpectScreen(screen, path);
  EXPECT_FALSE(result);
  EXPECT_THAT(result.message, ::testing::HasSubstr("size:\n    file   |screen 4x1|\n    screen "
                                                   "|screen 4x2|"));
  EXPECT_THAT(result.message, ::testing::Not(::testing::HasSubstr("row")));
}

TEST(GoldenScreens, TrailingBlanksAndLineEndsOfTheFileDoNotCount) {
  TempDir dir;
  const std::string path = dir.File("screen.txt");
  // Windows line ends, blanks after the size and after the text, and one more empty row.
  WriteAll(path, "screen 4x2  \r\nab   \r\n\r\n");
  MemoryScreen screen(4, 2);
  screen.WriteAscii(0, 0, "ab", StyleDefault);
  EXPECT_TRUE(ExpectScreen(screen, path));
}

TEST(GoldenScreens, MissingFileSaysHowToWriteIt) {
  TempDir dir;
  MemoryScreen screen(2, 1);
  const GoldenResult result = ExpectScreen(screen, dir.File("none.txt"));
  EXPECT_FALSE(result);
  // The message names the variable that would write the file and shows the screen's text, so the
  // reader can judge it first.
  EXPECT_THAT(result.message, ::testing::HasSubstr("WIDGETS_UPDATE_GOLDEN=1"));
  EXPECT_THAT(result.message, ::testing::HasSubstr("screen 2x1"));
}

TEST(GoldenScreens, UpdateVariableWritesTheFile) {
  TempDir dir;
  // Neither folder exists yet, so writing the file has to create both.
  const std::string path = dir.File("new/folder/screen.txt");
  MemoryScreen screen(4, 1);
  screen.WriteAscii(0, 0, "ab", StyleDefault.Dim(true));
  {
    // Set only inside this block, so the checks after it compare with the file instead of writing
    // it again.
    const ScopedEnv update("WIDGETS_UPDATE_GOLDEN", "1");
    const GoldenResult written = ExpectScreen(screen, path);
    EXPECT_TRUE(written);
    EXPECT_THAT(written.message, ::testing::HasSubstr("wrote"));
  }
  EXPECT_EQ(ReadAll(path), "screen 4x1\n{d}ab{}\n");
  EXPECT_TRUE(ExpectScreen(screen, path));
  // The changed screen has to fail, which shows that the file is no longer being replaced.
  screen.WriteAscii(0, 0, "cd", StyleDefault);
  EXPECT_FALSE(ExpectScreen(screen, path));
  {
    const ScopedEnv other("WIDGETS_UPDATE_GOLDEN", "0");  // only 1 writes
    EXPECT_FALSE(ExpectScreen(screen, path));
  }
}

TEST(GoldenScreens, UnwritableFileIsAnError) {
  TempDir dir;
  // A plain file stands where the folder would have to be, so the path below it cannot be created.
  WriteAll(dir.File("plain"), "a file, not a folder");
  MemoryScreen screen(2, 1);
  const ScopedEnv update("WIDGETS_UPDATE_GOLDEN", "1");
  const GoldenResult result = ExpectScreen(screen, dir.File("plain/screen.txt"));
  EXPECT_FALSE(result);
  EXPECT_THAT(result.message, ::testing::HasSubstr("could not write"));
}

}  // namespace
}  // namespace widgets
