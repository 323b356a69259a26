/*
 * Checks a checkbox: a mark and a caption on one row, toggled by keys while it has the focus. Draw
 * and DrawStyled give it a position and a size and return the whole grid, so the blanks around it
 * are compared too. The toggle callback runs inside HandleKey, which matters where a callback
 * replaces itself.
 */
#include "widgets/wdgt_checkbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawn_widget.h"
#include "widgets/term/memory_screen.h"

namespace widgets {
namespace {

using testing::Draw;
using testing::DrawStyled;
using testing::Key;
using testing::Rune;
using Rows = std::vector<std::string>;

TEST(Checkbox, DrawsTheMarkAndCaptionCutToItsWidth) {
  MemoryScreen screen(12, 2);
  auto box = NewCheckbox("box", StyleDefault);
  box->SetLabel("Hidden");
  EXPECT_EQ(Draw(*box, screen, {1, 0}, {11, 2}), (Rows{" [ ] Hidden ", "            "}));
  box->SetChecked(true);
  EXPECT_EQ(Draw(*box, screen, {1, 0}, {11, 2}), (Rows{" [x] Hidden ", "            "}));
  // The mark and its blank take four columns, so width 6 leaves two for the caption. Width 2 cuts
  // into the mark itself, and height 0 draws nothing.
  EXPECT_EQ(Draw(*box, screen, {1, 0}, {6, 1}), (Rows{" [x] Hi     ", "            "}));
  EXPECT_EQ(Draw(*box, screen, {1, 0}, {2, 1}), (Rows{" [x         ", "            "}));
  EXPECT_EQ(Draw(*box, screen, {1, 0}, {11, 0}), (Rows{"            ", "            "}));
}

TEST(Checkbox, BoldWhileFocusedAndInTheStyleSetLater) {
  MemoryScreen screen(8, 1);
  auto box = NewCheckbox("box", StyleDefault);
  box->SetLabel("On");
  box->SetActive(true);
  // The style covers the six columns of text and not the last two of the width.
  EXPECT_EQ(DrawStyled(*box, screen, {0, 0}, {8, 1}), Rows{"{b}[ ] On{}  "});
  box->SetActive(false);
  box->SetStyle(StyleDefault.Reverse(true));
  EXPECT_EQ(DrawStyled(*box, screen, {0, 0}, {8, 1}), Rows{"{r}[ ] On{}  "});
}

TEST(Checkbox, SpaceAndEnterToggleWhileFocused) {
  auto box = NewCheckbox("box", StyleDefault);
  std::vector<bool> told;
  box->SetOnToggle([&](bool on) { told.push_back(on); });
  KeyEvent space = Rune(U' '), enter = Key(KeyEnter), other = Rune(U'x');
  EXPECT_FALSE(box->HandleKey(space));  // no focus yet
  box->SetActive(true);
  EXPECT_TRUE(box->HandleKey(space));
  EXPECT_TRUE(box->Checked());
  EXPECT_TRUE(box->HandleKey(enter));
  EXPECT_FALSE(box->Checked());
  EXPECT_FALSE(box->HandleKey(other));
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  box->SetChecked(true);  // not by key: no callback
  EXPECT_EQ(told.size(), 2u);
  EXPECT_TRUE(box->Focusable());
  EXPECT_TRUE(box->Tabbable());
}

TEST(Checkbox, ToggleWithoutCallbackAndCallbackReplacingItself) {
  auto box = NewCheckbox("box", StyleDefault);
  box->SetActive(true);
  KeyEvent space = Rune(U' ');
  EXPECT_TRUE(box->HandleKey(space));
  int calls = 0;
  box->SetOnToggle([&](bool) {
    ++calls;
    // Clears the callback from within its own call. Toggling goes on without it: on, off, on
    // again, so the box ends checked.
    box->SetOnToggle({});
  });
  EXPECT_TRUE(box->HandleKey(space));
  EXPECT_TRUE(box->HandleKey(space));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(box->Checked());
}

}  // namespace
}  // namespace widgets
