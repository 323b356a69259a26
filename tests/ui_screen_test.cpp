/*
 * Drives the example program's screen end to end: keys and resizes go in as events, and widget
 * state, the trace log and the drawn cells are compared with what is expected. A memory screen
 * takes the terminal's place; it is handed over to the Ui while the fixture keeps a plain pointer
 * for resizing it and reading cells. Each test calls Start first, because the fixture has no Ui
 * until then. An event takes one Step, and a further Step with an empty event lets the loop draw
 * before a picture is read.
 */
#include "example/ui_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "example/ui.h"
#include "widgets/term/memory_screen.h"

namespace {

using namespace widgets;

class UiScreenTest : public ::testing::Test {
 protected:
  void Start(std::int64_t width, std::int64_t height) {
    auto surface = std::make_unique<MemoryScreen>(width, height);
    // The pointer is taken before the move, which leaves surface null. A second Start in the same
    // test replaces both mem and ui.
    mem = surface.get();
    ui = demo::Ui::NewUiWith(std::move(surface));
    // Inside a helper, ASSERT_NE returns only from Start; the test that called it would still go
    // on.
    ASSERT_NE(ui, nullptr);
    ui->Start();
    ui->Step(std::monostate{});  // the first picture
  }
  demo::UiScreen& screen() { return ui->Screen(); }
  std::vector<std::string> rawLog() { return screen().Console().RawLog().ToVector(); }
  // Feeds a key and runs one pass of the loop, as the real loop would.
  void Press(KeyCode key, char32_t ch = 0, KeyMod mod = ModNone) {
    ui->Step(NewKeyEvent(key, ch, mod));
    ui->Step(std::monostate{});
  }

  MemoryScreen* mem = nullptr;
  std::unique_ptr<demo::Ui> ui;
};

TEST_F(UiScreenTest, BuildsTheTreeWithItsIds) {
  Start(80, 24);
  auto& root = screen().Root();
  EXPECT_EQ(root.Id(), "menu");
  EXPECT_EQ(root.Menu().Id(), "menu.mainmenu");
  EXPECT_EQ(root.Menu().Label(), "Widget Example");
  // ASSERT rather than EXPECT, so that an empty list stops the test before element 0 is read.
  ASSERT_EQ(root.Menu().Items().size(), 1u);
  const auto& file = *root.Menu().Items()[0];
  EXPECT_EQ(file.Id(), "menuitem-File");
  ASSERT_EQ(file.Items().size(), 1u);
  EXPECT_EQ(file.Items()[0]->Id(), "menuitem-Exit");

  std::vector<std::string> ids;
  for (const Widget* w : screen().Main().Widgets()) ids.push_back(w->Id());
  EXPECT_EQ(ids, (std::vector<std::string>{"test-list", "btn-ll", "log"}));
  ids.clear();
  for (const Widget* w : screen().ButtonRow().Widgets()) ids.push_back(w->Id());
  EXPECT_EQ(ids, (std::vector<std::string>{"btn-cancel", "btn-ok"}));
  EXPECT_EQ(screen().Main().Orientation(), LinLayV);
  EXPECT_EQ(screen().ButtonRow().Orientation(), LinLayH);
}

TEST_F(UiScreenTest, StartsWithTheListFocusedAndThreeTraceLines) {
  Start(80, 24);
  EXPECT_TRUE(screen().ItemList().Active());
  EXPECT_FALSE(screen().Cancel().Active());
  EXPECT_FALSE(screen().Ok().Active());
  EXPECT_FALSE(screen().Console().Active());
  EXPECT_FALSE(screen().Root().Menu().Active());
  // The log also has a line for btn-cancel, which the checks above show as inactive, so a trace
  // line does not by itself mean that a widget has the focus.
  EXPECT_EQ(rawLog(), (std::vector<std::string>{"LL: Setting Active: test-list", "LL: Not Active",
                                                "LL: Setting Active: btn-cancel"}));
}

TEST_F(UiScreenTest, FirstPictureAt80x24) {
  Start(80, 24);
  const auto rows = mem->Dump(0, 0, 80, 24);
  EXPECT_EQ(rows[0].substr(0, 14), "Widget Example");
  EXPECT_EQ(rows[2].substr(0, 8), " Item 0 ");
  EXPECT_EQ(rows[3].substr(0, 8), " Item 1 ");
  // The console: top border on row 4, the log's newest line just above the prompt.
  EXPECT_EQ(
      rows[4], "┌" + [] {
        // A dash takes three bytes in UTF-8, so the row is built by appending strings; 80 columns
        // less two corners leave 78.
        std::string s;
        for (int i = 0; i < 78; ++i) s += "─";
        return s;
      }() + "┐");
  EXPECT_EQ(mem->Dump(0, 20, 33, 1)[0], "│LL: Setting Active: test-list   ");
  EXPECT_EQ(mem->Dump(0, 21, 17, 1)[0], "│LL: Not Active  ");
  EXPECT_EQ(mem->Dump(0, 22, 33, 1)[0], "│LL: Setting Active: btn-cancel  ");
  EXPECT_EQ(mem->Dump(0, 23, 5, 1)[0], "│>   ");
  // The list's cursor row is reversed; the unfocused console is dim.
  EXPECT_TRUE(mem->At(1, 2).style.IsReverse());
  EXPECT_FALSE(mem->At(1, 3).style.IsReverse());
  EXPECT_TRUE(mem->At(0, 4).style.IsDim());
  EXPECT_FALSE(mem->At(3, 23).style.IsReverse());
}

TEST_F(UiScreenTest, PlacesTheConsoleOverTheBottomAfterEveryResize) {
  Start(80, 24);
  struct Case {
    std::int64_t w, h;
  };
  // On a short screen y goes negative: 10 rows give -11, and the prompt must still land on row 9.
  // The position is one less than the screen row: 24 rows give y = 3, while the border is drawn on
  // row 4.
  for (const Case c : {Case{100, 40}, Case{80, 24}, Case{10, 10}, Case{200, 60}}) {
    mem->Resize(c.w, c.h);
    ui->Step(mem->NextEvent());
    auto& console = screen().Console();
    EXPECT_EQ(console.GetPos(), (Coord{0, c.h - 21})) << c.w << "x" << c.h;
    EXPECT_EQ(console.GetW(), c.w);
    EXPECT_EQ(console.GetH(), 20);
    ui->Step(std::monostate{});
    // The prompt is on the last row of the screen.
    EXPECT_EQ(mem->Dump(0, c.h - 1, 3, 1)[0], "│> ") << c.w << "x" << c.h;
  }
  EXPECT_GE(mem->ResyncCount(), 4);
}

TEST_F(UiScreenTest, CtrlJActsAsAFreshEnter) {
  Start(80, 24);
  const auto before = rawLog().size();
  Press(KeyCtrlJ, 10, ModCtrl);
  const auto lines = rawLog();
  ASSERT_EQ(lines.size(), before + 4);
  EXPECT_EQ(lines[before + 2], "LL: Handling Event: Enter");
}

TEST_F(UiScreenTest, DownMovesTheListAndTracesTheRoute) {
  Start(80, 24);
  const auto before = rawLog().size();
  Press(KeyDown);
  EXPECT_EQ(screen().ItemList().GetIdx(), 1);
  const auto lines = rawLog();
  EXPECT_EQ(
      std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
      (std::vector<std::string>{"Looking for widget to pass too...",
                                "Passing through to widget: test", "LL: Handling Event: Down",
                                "LL: Pushing to Widget: test-list"}));
}

TEST_F(UiScreenTest, CtrlCEndsTheLoopWhateverItsModifiers) {
  for (const KeyMod mod :
       {ModNone, ModCtrl, KeyMod(ModCtrl | ModShift), KeyMod(ModCtrl | ModAlt)}) {
    Start(80, 24);
    const auto before = rawLog().size();
    // Step is called directly, since Press would run another pass after the loop has ended and
    // drop the result checked here.
    EXPECT_FALSE(ui->Step(NewKeyEvent(KeyCtrlC, 3, mod)));
    EXPECT_FALSE(ui->Running());
    EXPECT_EQ(rawLog().size(), before) << "Ctrl-C reached the tree";
  }
}

TEST_F(UiScreenTest, EscThenEnterRunsExit) {
  Start(80, 24);
  Press(KeyEsc);
  EXPECT_TRUE(screen().Root().Menu().Active());
  EXPECT_TRUE(ui->Step(NewKeyEvent(KeyEnter, 0, ModNone)) == false);
  EXPECT_FALSE(ui->Running());
}

}  // namespace
