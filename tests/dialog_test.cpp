/*
 * Checks a dialog that wraps one child widget. While closed it passes size, focus and keys through
 * to the child; while open it draws a centred box over the child, takes the focus away from it and
 * consumes the keys itself. Enter closes the dialog and then runs the focused button's action,
 * while Esc closes it without one. Most tests start from a shared fixture of 24 by 7 cells with
 * two buttons that log their presses. The rest cover wrapping, boxes larger than the grid,
 * ownership of the child and styles.
 */
#include "widgets/wdgt_dialog.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "drawn_widget.h"
#include "fake_widget.h"
#include "widgets/term/memory_screen.h"
#include "widgets/wdgt_checkbox.h"

namespace widgets {
namespace {

using testing::Draw;
using testing::DrawStyled;
using testing::FakeWidget;
using testing::Key;
using testing::Rune;
using Rows = std::vector<std::string>;

// Takes the event by value so that a temporary can be passed, which HandleKey's non-const
// reference would not accept.
bool Press(Widget& w, KeyEvent ev) { return w.HandleKey(ev); }

// A dialog over a child that fills its area with '#'.
struct Fixture {
  // Declared before the dialog, so it is destroyed after it and the dialog's pointer to it stays
  // valid throughout.
  FakeWidget child{"child"};
  std::unique_ptr<Dialog> dialog = NewDialog("dialog", StyleDefault);
  std::vector<std::string> pressed;

  Fixture() {
    dialog->SetWidget(&child);
    dialog->SetTitle("Delete");
    dialog->SetText("Delete it?");
    // The actions capture the fixture's address, so a Fixture must not be moved once built.
    // Returning true is part of the action's form here; actions without a result are tested
    // separately.
    dialog->AddButton("Yes", [this] { return pressed.emplace_back("yes"), true; });
    dialog->AddButton("No", [this] { return pressed.emplace_back("no"), true; });
    dialog->HandleResize(Coord{24, 7}.ResizeEvent());
    // The dialog is still closed, so the focus goes on to the child.
    dialog->SetActive(true);
  }
};

TEST(Dialog, ButtonsTakeActionsThatReturnNothing) {
  Fixture f;
  int runs = 0;
  f.dialog->AddButton("Count", [&runs] { ++runs; });
  f.dialog->Open();
  // Shift+Tab on the first button wraps round, here from 0 to 2, the button just added.
  Press(*f.dialog, Key(KeyBacktab));  // the last button
  EXPECT_TRUE(Press(*f.dialog, Key(KeyEnter)));
  EXPECT_EQ(runs, 1);
}

// Close on a dialog that is not open leaves the focus where it is.
TEST(Dialog, CloseWhileClosedChangesNothing) {
  Fixture f;
  f.dialog->SetActive(false);
  f.child.SetActive(true);  // given by hand, as a container might
  f.dialog->Close();
  // Closing normally hands the focus back, so a Close that did its work regardless could disturb a
  // focus it never took.
  EXPECT_TRUE(f.child.Active());
  EXPECT_FALSE(f.dialog->IsOpen());
  EXPECT_EQ(f.dialog->PopupOrder(), 0u);
}

TEST(Dialog, ClosedItIsItsChild) {
  Fixture f;
  MemoryScreen screen(24, 7);
  EXPECT_FALSE(f.dialog->IsOpen());
  EXPECT_TRUE(f.child.Active());
  EXPECT_EQ(f.child.GetPos(), (Coord{0, 0}));
  EXPECT_EQ(f.child.GetW(), 24);
  EXPECT_EQ(f.child.GetH(), 7);
  // The fake child handles only the keys listed here; the dialog must return the child's answer,
  // true for Up and false for Tab.
  f.child.consumes = {KeyUp};
  EXPECT_TRUE(Press(*f.dialog, Key(KeyUp)));
  EXPECT_FALSE(Press(*f.dialog, Key(KeyTab)));
  EXPECT_EQ(f.child.keysSeen, (std::vector<KeyCode>{KeyUp, KeyTab}));
}

TEST(Dialog, OpenDrawsACentredBoxOverTheChild) {
  Fixture f;
  MemoryScreen screen(24, 7);
  f.dialog->Open();
  EXPECT_FALSE(f.child.Active());
  // The button row is 7 + 1 + 6 = 14 columns wide; padding and border add 4, so the box is 18 wide
  // and starts at column (24 - 18) / 2 = 3. Text, blank row, buttons and two borders make 5 rows,
  // starting at row (7 - 5) / 2 = 1.
  EXPECT_EQ(Draw(*f.dialog, screen, {0, 0}, {24, 7}), (Rows{
                                                          "########################",
                                                          "###╭Delete──────────╮###",
                                                          "###│ Delete it?     │###",
                                                          "###│                │###",
                                                          "###│ [ Yes ] [ No ] │###",
                                                          "###╰────────────────╯###",
                                                          "########################",
                                                      }));
  // The first button is focused: bold.
  EXPECT_EQ(DrawStyled(*f.dialog, screen, {0, 0}, {24, 7})[4], "###│ {b}[ Yes ]{} [ No ] │###");
}

TEST(Dialog, WhileOpenItTakesEveryKeyAndTheChildGetsNone) {
  Fixture f;
  f.dialog->Open();
  // Keys that mean nothing to the dialog are still reported as handled, Ctrl+C included, so
  // nothing behind it reacts to them.
  for (KeyEvent ev : {Rune(U'a'), Key(KeyUp), Key(KeyF1), Key(KeyCtrlC)}) {
    EXPECT_TRUE(Press(*f.dialog, ev));
  }
  EXPECT_TRUE(f.child.keysSeen.empty());
  EXPECT_TRUE(f.dialog->IsOpen());
}

TEST(Dialog, TabAndArrowsMoveBetweenTheButtons) {
  Fixture f;
  f.dialog->Open();
  EXPECT_EQ(f.dialog->FocusedButton(), 0);
  Press(*f.dialog, Key(KeyTab));
  EXPECT_EQ(f.dialog->FocusedButton(), 1);
  Press(*f.dialog, Key(KeyTab));  // round to the first
  EXPECT_EQ(f.dialog->FocusedButton(), 0);
  Press(*f.dialog, Key(KeyBacktab));
  EXPECT_EQ(f.dialog->FocusedButton(), 1);
  Press(*f.dialog, Key(KeyRight));  // the arrows stop at the ends
  EXPECT_EQ(f.dialog->FocusedButton(), 1);
  Press(*f.dialog, Key(KeyLeft));
  // The first Left goes from button 1 to 0; this one has nowhere to go and, unlike Tab, does not
  // wrap.
  Press(*f.dialog, Key(KeyLeft));
  EXPECT_EQ(f.dialog->FocusedButton(), 0);
}

TEST(Dialog, EnterClosesAndRunsTheFocusedButton) {
  Fixture f;
  f.dialog->Open();
  Press(*f.dialog, Key(KeyRight));
  EXPECT_TRUE(Press(*f.dialog, Key(KeyEnter)));
  EXPECT_EQ(f.pressed, Rows{"no"});
  EXPECT_FALSE(f.dialog->IsOpen());
  EXPECT_TRUE(f.child.Active());
  f.dialog->Open();  // focus back on the first button
  Press(*f.dialog, Key(KeyEnter));
  EXPECT_EQ(f.pressed, (Rows{"no", "yes"}));
}

TEST(Dialog, AnActionMayOpenItAgain) {
  Fixture f;
  // Works only because the dialog closes before it runs the action: closing afterwards would shut
  // the dialog that the action has just opened.
  f.dialog->AddButton("Again", [&] {
    f.dialog->Open();
    return true;
  });
  f.dialog->Open();
  Press(*f.dialog, Key(KeyBacktab));  // the last button
  Press(*f.dialog, Key(KeyEnter));
  EXPECT_TRUE(f.dialog->IsOpen());
  EXPECT_FALSE(f.child.Active());
}

TEST(Dialog, EscClosesWithoutAnAction) {
  Fixture f;
  f.dialog->Open();
  EXPECT_TRUE(Press(*f.dialog, Key(KeyEsc)));
  EXPECT_FALSE(f.dialog->IsOpen());
  EXPECT_TRUE(f.pressed.empty());
  EXPECT_TRUE(f.child.Active());
}

TEST(Dialog, InactiveDialogGivesNoFocusOnClosing) {
  Fixture f;
  // Close hands the focus to the child only if the dialog has it; otherwise it would take the
  // focus from a widget elsewhere.
  f.dialog->SetActive(false);
  f.dialog->Open();
  f.dialog->Close();
  EXPECT_FALSE(f.child.Active());
}

TEST(Dialog, WithoutButtonsOrChild) {
  auto dialog = NewDialog("d", StyleDefault);
  dialog->SetText("Saved.");
  dialog->HandleResize(Coord{12, 5}.ResizeEvent());
  MemoryScreen screen(12, 5);
  KeyEvent a = Rune(U'a');
  EXPECT_FALSE(dialog->HandleKey(a));  // closed, no child
  dialog->Open();
  // With no button there is nothing to run, and Enter does not close the dialog either: the
  // drawing below still shows the box.
  EXPECT_TRUE(Press(*dialog, Key(KeyEnter)));
  EXPECT_TRUE(Press(*dialog, Key(KeyTab)));
  EXPECT_EQ(Draw(*dialog, screen, {0, 0}, {12, 5}), (Rows{
                                                        "            ",
                                                        " ╭────────╮ ",
                                                        " │ Saved. │ ",
                                                        " ╰────────╯ ",
                                                        "            ",
                                                    }));
}

TEST(Dialog, LongTextIsWrapped) {
  auto dialog = NewDialog("d", StyleDefault);
  // The 61 columns exceed the limit of 50, so the text breaks at the space into two rows of 30.
  dialog->SetText(std::string(30, 'a') + " " + std::string(30, 'b'));
  dialog->AddButton("Ok", {});
  dialog->Open();
  MemoryScreen screen(60, 8);
  const Rows rows = Draw(*dialog, screen, {0, 0}, {60, 8});
  // Wrapped at 50 columns: a box of 54, centred in 60 columns and 8 rows.
  std::string edge;
  // The line character takes several bytes in UTF-8, so the string(count, char) constructor cannot
  // build this edge.
  for (int i = 0; i < 52; ++i) edge += "─";
  EXPECT_EQ(rows[1], "   ╭" + edge + "╮   ");
  EXPECT_EQ(rows[2], "   │ " + std::string(30, 'a') + std::string(20, ' ') + " │   ");
  EXPECT_EQ(rows[3], "   │ " + std::string(30, 'b') + std::string(20, ' ') + " │   ");
  EXPECT_EQ(rows[4], "   │" + std::string(52, ' ') + "│   ");
  // The six columns of "[ Ok ]" are centred in the 52 between the borders: (52 - 6) / 2 = 23 on
  // each side.
  EXPECT_EQ(rows[5], "   │" + std::string(23, ' ') + "[ Ok ]" + std::string(23, ' ') + "│   ");
  EXPECT_EQ(rows[6], "   ╰" + edge + "╯   ");
}

// A box larger than the room there is: it stays inside the dialog's area and
// the grid; the buttons keep their row, the text loses its last rows first.
TEST(Dialog, LargerThanTheScreenStaysInsideTheGrid) {
  auto dialog = NewDialog("d", StyleDefault);
  dialog->SetTitle("A long title");
  dialog->SetText("one two three four five six seven eight nine ten");
  dialog->AddButton("First", {});
  dialog->AddButton("Second", {});
  dialog->Open();
  MemoryScreen screen(14, 5);
  // The dialog itself is larger than the grid and starts left of it.
  EXPECT_EQ(Draw(*dialog, screen, {-3, 0}, {40, 20}), (Rows{
                                                          "╭A long t...─╮",
                                                          "│ one two    │",
                                                          "│ three four │",
                                                          "│[ First ] Se│",
                                                          "╰────────────╯",
                                                      }));
  MemoryScreen tiny(3, 2);
  // Two rows hold just the borders, so text and buttons drop out; a single cell cannot hold a box
  // at all and stays blank.
  EXPECT_EQ(Draw(*dialog, tiny, {0, 0}, {40, 20}), (Rows{"╭ ╮", "╰ ╯"}));
  MemoryScreen none(1, 1);
  EXPECT_EQ(Draw(*dialog, none, {0, 0}, {40, 20}), (Rows{" "}));
  // Sizes and places at the int64 limits: the part on the grid, no overflow.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(Draw(*dialog, tiny, {-5, -5}, {kMax, kMax}), (Rows{"╭ ╮", "╰ ╯"}));
  // The area ends at -kMax + kMax = 0, just short of the first cell. In the next check it starts
  // at kMax, where adding the width would overflow.
  EXPECT_EQ(Draw(*dialog, tiny, {-kMax, -kMax}, {kMax, kMax}), (Rows{"   ", "   "}));
  EXPECT_EQ(Draw(*dialog, tiny, {kMax, 0}, {kMax, kMax}), (Rows{"   ", "   "}));
}

TEST(Dialog, HoldsItsChildLikeAContainer) {
  auto dialog = NewDialog("d", StyleDefault);
  auto other = NewDialog("other", StyleDefault);
  {
    auto gone = NewCheckbox("gone", StyleDefault);
    dialog->SetWidget(gone.get());
    EXPECT_EQ(gone->Container(), dialog.get());
  }
  EXPECT_EQ(dialog->GetWidget(), nullptr);  // a child destroyed first leaves it
  auto box = NewCheckbox("box", StyleDefault);
  dialog->SetWidget(box.get());
  // A widget has one container at a time; it must be released by the first before another can hold
  // it.
  other->SetWidget(box.get());  // held by the first: refused
  EXPECT_EQ(other->GetWidget(), nullptr);
  other->SetWidget(dialog.get());
  // The other dialog already holds this one, so accepting it would close a loop and drawing or key
  // handling would never end.
  dialog->SetWidget(other.get());  // would hold itself: refused, the old child stays
  EXPECT_EQ(dialog->GetWidget(), box.get());
  dialog->SetWidget(nullptr);
  EXPECT_EQ(box->Container(), nullptr);
  other.reset();  // a dialog destroyed first lets its child go
  EXPECT_EQ(dialog->Container(), nullptr);
}

TEST(Dialog, TakesANewStyle) {
  auto dialog = NewDialog("d", StyleDefault);
  dialog->SetText("Hi");
  dialog->AddButton("Ok", {});
  // Set after the button was added, so the new style has to reach existing buttons too; the
  // focused one shows bold on top of reverse.
  dialog->SetStyle(StyleDefault.Reverse(true));
  dialog->Open();
  MemoryScreen screen(10, 6);
  const Rows rows = DrawStyled(*dialog, screen, {0, 0}, {10, 6});
  EXPECT_EQ(rows[1], "{r}│ Hi     │");
  EXPECT_EQ(rows[3], "{r}│ {br}[ Ok ]{r} │");
}

}  // namespace
}  // namespace widgets
