/*
 * Exercises a multi-line text editor widget through its public calls: set a value, draw it at a
 * size, send keys or a paste, then compare the text, the cursor offset or the drawn rows. Focused
 * builds an active area, Press, Type and Paste feed it, and Shown draws it with the cursor in
 * brackets. Order matters, because Up, Down and the page keys move by the rows of the size last
 * drawn, so an area is drawn before it gets such keys. The last test compares the time of typing
 * in a short and a long text.
 */
#include "tests/test_support.h"
#include "widgets/wdgt_text_area.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawn_widget.h"
#include "growth.h"
#include "widgets/term/memory_screen.h"

namespace widgets {
namespace {

using testing::Draw;
using testing::DrawStyled;
using testing::Key;
using testing::Rune;
using Rows = std::vector<std::string>;

std::unique_ptr<TextArea> Focused(std::string_view value = "") {
  auto area = NewTextArea("notes", StyleDefault);
  area->SetValue(value);
  area->SetActive(true);
  return area;
}

void Type(TextArea& area, std::u32string_view text) {
  for (const char32_t ch : text) {
    KeyEvent ev = Rune(ch);
    EXPECT_TRUE(area.HandleKey(ev));
  }
}

bool Press(TextArea& area, KeyCode code, KeyMod mod = ModNone) {
  KeyEvent ev = Key(code);
  ev.mod = mod;
  return area.HandleKey(ev);
}

bool Paste(TextArea& area, std::string_view text) {
  PasteEvent ev{std::chrono::steady_clock::now(), std::string(text)};
  return area.HandlePaste(ev);
}

// The screen's rows with the reversed cells in brackets.
Rows Marked(const MemoryScreen& screen) {
  // Goes cell by cell, since the style is held per cell. Each marked cell adds two characters, so
  // expected rows with a cursor are longer than the others.
  Rows out;
  const auto [w, h] = screen.Dimensions();
  for (std::int64_t row = 0; row < h; ++row) {
    std::string line;
    for (std::int64_t col = 0; col < w; ++col) {
      if (screen.At(col, row).ch == 0) continue;  // a wide character's second cell
      const std::string cell = screen.Dump(col, row, 1, 1)[0];
      line += screen.At(col, row).style.IsReverse() ? "[" + cell + "]" : cell;
    }
    out.push_back(line);
  }
  return out;
}

// Leaves a blank column on each side and a blank row below, so anything drawn there outside the w
// by h region would show. The screen is new on each call, but the area keeps its scroll position
// between calls.
Rows Shown(TextArea& area, std::int64_t w, std::int64_t h) {
  MemoryScreen screen(w + 2, h + 1);
  DrawStyled(area, screen, {1, 0}, {w, h});
  return Marked(screen);
}

TEST(TextArea, WrapsAfterWhiteSpaceAndKeepsLineBreaks) {
  auto area = Focused("Dear Sam,\nthe plans are ready");
  // At width 12 "the plans are" would need 13 columns, so the row breaks before "are".
  EXPECT_EQ(Shown(*area, 12, 3),
            (Rows{" Dear Sam,    ", " the plans    ", " are ready[ ]   ", "              "}));
  area->SetActive(false);
  EXPECT_EQ(Shown(*area, 12, 3),
            (Rows{" Dear Sam,    ", " the plans    ", " are ready    ", "              "}));
}

TEST(TextArea, AWordLongerThanTheRowIsCutBetweenCharacters) {
  auto area = Focused("abcdefgh ij");
  EXPECT_EQ(Shown(*area, 3, 4), (Rows{" abc ", " def ", " gh  ", " ij[ ] ", "     "}));
}

TEST(TextArea, AFullLastRowLeavesTheCursorARowOfItsOwn) {
  auto area = Focused("abcd\nx");
  Shown(*area, 4, 3);  // keys move by the rows of the size last drawn
  Press(*area, KeyUp);
  Press(*area, KeyEnd);
  // Offset 4 lies after the d, past the fourth column, so the cursor takes a new row and pushes x
  // down.
  EXPECT_EQ(Shown(*area, 4, 3), (Rows{" abcd ", " [ ]    ", " x    ", "      "}));
  EXPECT_EQ(area->Cursor(), 4);
}

TEST(TextArea, WithoutWrappingTheViewScrollsSideways) {
  auto area = Focused("0123456789\nab");
  area->SetWrap(false);
  Shown(*area, 4, 2);
  Press(*area, KeyUp);
  Press(*area, KeyEnd);
  // The cursor after the 9 is in column 10, so the four columns shown are 7 to 10.
  EXPECT_EQ(Shown(*area, 4, 2), (Rows{" 789[ ] ", "      ", "      "}));
  Press(*area, KeyDown);
  // The short line ends at column 2, and the view moves left only that far: it shows columns 2 to
  // 5.
  EXPECT_EQ(Shown(*area, 4, 2), (Rows{" 2345 ", " [ ]    ", "      "}));
  Press(*area, KeyHome);
  EXPECT_EQ(Shown(*area, 4, 2), (Rows{" 0123 ", " [a]b   ", "      "}));
}

// One case for TextAreaKeys; expectedCursor is an offset into the value, where a line break counts
// as one.
struct AreaKeyCase {
  std::string name;
  std::string value;  // set first: the cursor is at its end
  std::vector<std::pair<KeyCode, KeyMod>> keys;
  std::string expectedValue;
  std::int64_t expectedCursor;
};

class TextAreaKeys : public ::testing::TestWithParam<AreaKeyCase> {};

TEST_P(TextAreaKeys, EditAndMove) {
  const AreaKeyCase& c = GetParam();
  auto area = Focused(c.value);
  MemoryScreen screen(10, 4);
  DrawStyled(*area, screen, {0, 0}, {8, 3});
  for (const auto& [k, mod] : c.keys) {
    // Each key must be consumed, also one that cannot move the cursor, such as Up in the top row.
    EXPECT_TRUE(Press(*area, k, mod)) << k;
    // Draws again so that the next key moves by the rows of the text as it now stands.
    DrawStyled(*area, screen, {0, 0}, {8, 3});
  }
  EXPECT_EQ(area->Value(), c.expectedValue);
  EXPECT_EQ(area->Cursor(), c.expectedCursor);
}

// Counts from KeyCtrlA, so letter must be a capital: Ctrl('E') is KeyCtrlA + 4.
constexpr KeyCode Ctrl(char letter) { return static_cast<KeyCode>(KeyCtrlA + (letter - 'A')); }

INSTANTIATE_TEST_SUITE_P(
    Keys, TextAreaKeys,
    ::testing::Values(
        AreaKeyCase{"EnterBreaksTheLine", "ab", {{KeyLeft, 0}, {KeyEnter, 0}}, "a\nb", 2},
        AreaKeyCase{"UpKeepsTheColumn",
                    "abcdef\nxy\n12345",
                    {{KeyUp, 0}, {KeyUp, 0}},
                    "abcdef\nxy\n12345",
                    5},
        AreaKeyCase{"UpAtTheTopGoesNowhereElse", "ab\ncd", {{KeyUp, 0}, {KeyUp, 0}}, "ab\ncd", 2},
        AreaKeyCase{
            "DownToAShorterLine", "abcdef\nxy", {{KeyUp, 0}, {KeyDown, 0}}, "abcdef\nxy", 9},
        AreaKeyCase{"UpThroughWrappedRows", "one two three", {{KeyUp, 0}}, "one two three", 5},
        AreaKeyCase{
            "HomeAndEndOfTheLine", "ab\ncd\nef", {{KeyUp, 0}, {KeyHome, 0}}, "ab\ncd\nef", 3},
        AreaKeyCase{"CtrlEOfTheLine",
                    "ab\ncd\nef",
                    {{KeyUp, 0}, {Ctrl('A'), ModCtrl}, {Ctrl('E'), ModCtrl}},
                    "ab\ncd\nef",
                    5},
        AreaKeyCase{"CtrlHomeAndCtrlEnd", "ab\ncd", {{KeyHome, ModCtrl}}, "ab\ncd", 0},
        AreaKeyCase{"CtrlEnd", "ab\ncd", {{KeyHome, ModCtrl}, {KeyEnd, ModCtrl}}, "ab\ncd", 5},
        AreaKeyCase{"BackspaceJoinsLines", "ab\ncd", {{KeyHome, 0}, {KeyBackspace2, 0}}, "abcd", 2},
        AreaKeyCase{"DeleteJoinsLines", "ab\ncd", {{KeyUp, 0}, {KeyDelete, 0}}, "abcd", 2},
        AreaKeyCase{"CtrlKToTheLineEnd",
                    "abc\nd",
                    {{KeyUp, 0}, {KeyRight, 0}, {Ctrl('K'), ModCtrl}},
                    "ab\nd",
                    2},
        AreaKeyCase{"CtrlKAtTheEndTakesTheBreak",
                    "abc\nd",
                    {{KeyUp, 0}, {KeyEnd, 0}, {Ctrl('K'), ModCtrl}},
                    "abcd",
                    3},
        AreaKeyCase{
            "CtrlUToTheLineStart", "ab\ncd", {{KeyLeft, 0}, {Ctrl('U'), ModCtrl}}, "ab\nd", 3},
        AreaKeyCase{"CtrlWTheWordBefore", "ab\ncd ef", {{Ctrl('W'), ModCtrl}}, "ab\ncd ", 6},
        AreaKeyCase{"PgUpAndPgDn", "1\n2\n3\n4\n5\n6\n7", {{KeyPgUp, 0}}, "1\n2\n3\n4\n5\n6\n7", 7},
        AreaKeyCase{"PgDn",
                    "1\n2\n3\n4\n5\n6\n7",
                    {{KeyHome, ModCtrl}, {KeyPgDn, 0}, {KeyPgDn, 0}},
                    "1\n2\n3\n4\n5\n6\n7",
                    12}),
    testing::CaseName());

TEST(TextArea, TheCursorStaysInView) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += "line " + std::to_string(i) + "\n";
  auto area = Focused(text + "end");
  EXPECT_EQ(Shown(*area, 8, 3), (Rows{" line 48  ", " line 49  ", " end[ ]     ", "          "}));
  Press(*area, KeyPgUp);  // three rows up: the view follows
  EXPECT_EQ(Shown(*area, 8, 3), (Rows{" lin[e] 47  ", " line 48  ", " line 49  ", "          "}));
  Press(*area, KeyHome, ModCtrl);
  EXPECT_EQ(Shown(*area, 8, 3), (Rows{" [l]ine 0   ", " line 1   ", " line 2   ", "          "}));
  Press(*area, KeyDown);
  Press(*area, KeyDown);
  Press(*area, KeyDown);
  EXPECT_EQ(Shown(*area, 8, 3), (Rows{" line 1   ", " line 2   ", " [l]ine 3   ", "          "}));
}

TEST(TextArea, TinyAreas) {
  auto area = Focused("ab 日\ncd");
  MemoryScreen screen(4, 2);
  EXPECT_EQ(Draw(*area, screen, {1, 0}, {0, 2}), (Rows{"    ", "    "}));
  EXPECT_EQ(Draw(*area, screen, {1, 0}, {3, 0}), (Rows{"    ", "    "}));
  EXPECT_EQ(Shown(*area, 3, 1), (Rows{" cd[ ] ", "     "}));
  Press(*area, KeyHome, ModCtrl);
  EXPECT_EQ(Shown(*area, 3, 1), (Rows{" [a]b  ", "     "}));
  EXPECT_EQ(Shown(*area, 1, 2), (Rows{" [a] ", " b ", "   "}));
  // At width 1 each character before the wide one has its own row, the space too, so three steps
  // down from offset 0 reach offset 3.
  Press(*area, KeyDown);
  Press(*area, KeyDown);
  Press(*area, KeyDown);
  EXPECT_EQ(area->Cursor(), 3);
  EXPECT_EQ(Shown(*area, 1, 2), (Rows{"   ", " [ ] ", "   "}));  // 日 has no room: a blank cursor
  area->SetVisible(false);
  EXPECT_EQ(Shown(*area, 3, 1), (Rows{"     ", "     "}));
}

TEST(TextArea, PlaceholderWhileEmpty) {
  auto area = NewTextArea("notes", StyleDefault);
  area->SetPlaceholder("Notes");
  MemoryScreen screen(6, 2);
  EXPECT_EQ(DrawStyled(*area, screen, {0, 0}, {4, 2}), (Rows{"{d}Note{}  ", "      "}));
  area->SetActive(true);
  EXPECT_EQ(DrawStyled(*area, screen, {0, 0}, {4, 2}), (Rows{"{dr}N{d}ote{}  ", "      "}));
}

TEST(TextArea, APasteKeepsItsLineBreaksWithOneChange) {
  auto area = Focused("<>");
  Press(*area, KeyLeft);
  std::vector<std::string> changes;
  area->SetOnChange([&](std::string_view v) { changes.emplace_back(v); });
  // A CR LF pair and a lone CR each become one line break, the control character is dropped and
  // the tab becomes a space. The 17 characters that remain go in after the <, so the cursor ends
  // at 1 + 17 = 18.
  EXPECT_TRUE(Paste(*area, "one\r\ntwo\rthree\n\x03x\ty"));
  EXPECT_EQ(area->Value(), "<one\ntwo\nthree\nx y>");
  EXPECT_EQ(changes, std::vector<std::string>{"<one\ntwo\nthree\nx y>"});
  EXPECT_EQ(area->Cursor(), 18);
  area->SetActive(false);
  EXPECT_FALSE(Paste(*area, "z"));
}

TEST(TextArea, TheSubmitKeyCallsSubmit) {
  auto area = Focused("a");
  EXPECT_FALSE(Press(*area, KeyEnter, ModCtrl));  // no callback: left to the container
  std::vector<std::string> submitted;
  area->SetOnSubmit([&](std::string_view v) { submitted.emplace_back(v); });
  EXPECT_TRUE(Press(*area, KeyEnter, ModCtrl));
  EXPECT_TRUE(Press(*area, KeyEnter));  // a plain Enter breaks the line
  area->SetSubmitKey(Ctrl('D'), ModCtrl);
  EXPECT_TRUE(Press(*area, Ctrl('D'), ModCtrl));
  // The second entry holds the break from the plain Enter: submitting left the text in place.
  EXPECT_EQ(submitted, (std::vector<std::string>{"a", "a\n"}));
  KeyEvent ev = Key(KeyTab);
  EXPECT_FALSE(area->HandleKey(ev));
}

// As for TextInput: a callback that sets a longer text still reads its argument.
TEST(TextArea, CallbacksReadTheirArgumentAfterSettingTheValue) {
  auto area = Focused("x");
  std::vector<std::string> seen;
  // The view v must stay readable after SetValue replaces the area's text. The callback also
  // removes itself while it runs and uses its captures afterwards, so the function must stay alive
  // until it returns.
  area->SetOnChange([&](std::string_view v) {
    area->SetOnChange({});
    area->SetValue(std::string(1000, 'L'));
    seen.emplace_back(v);
  });
  Type(*area, U"y");
  area->SetOnSubmit([&](std::string_view v) {
    area->SetValue(std::string(2000, 'M'));
    seen.emplace_back(v);
  });
  Press(*area, KeyEnter, ModCtrl);
  EXPECT_EQ(seen, (std::vector<std::string>{"xy", std::string(1000, 'L')}));
}

// Typing near the start of a long text costs what it costs in a short one: a
// text sixteen times as long takes about as long per key and frame.
TEST(TextArea, TypingCostsTheSameAtAnyLength) {
  // Draws before the keys so that Down has rows to move by. Both areas get the same steps from the
  // top, so what differs is the length of the text after the cursor.
  const auto area = [](std::int64_t lines) {
    std::string text;
    for (std::int64_t i = 0; i < lines; ++i) text += "a line of text that wraps in a narrow area\n";
    auto a = Focused(text);
    MemoryScreen screen(30, 10);
    DrawStyled(*a, screen, {0, 0}, {30, 10});
    Press(*a, KeyHome, ModCtrl);  // near the start: the whole text lies after the cursor
    for (int i = 0; i < 20; ++i) Press(*a, KeyDown);
    return a;
  };
  // The returned function refers to a, so the area must outlive it. Each round handles one key and
  // draws one frame, so both costs count.
  const auto typing = [](TextArea& a) {
    return [&a](std::int64_t keys) {
      MemoryScreen screen(30, 10);
      for (std::int64_t i = 0; i < keys; ++i) {
        KeyEvent ev = Rune(U'x');
        a.HandleKey(ev);
        a.Draw(screen);
      }
    };
  };
  auto small = area(100);
  auto large = area(16000);
  const double perKeySmall = testing::BestTime(typing(*small), 500, 5);
  const double perKeyLarge = testing::BestTime(typing(*large), 500, 5);
  // A ratio depends little on the machine's speed. Work over the whole text at each key would lift
  // it far above 3, while the room above 1 absorbs timing noise.
  EXPECT_LT(perKeyLarge / perKeySmall, 3.0);
}

}  // namespace
}  // namespace widgets
