/*
 * Drives a one-line text field the way a user would, with key and paste events, and compares its
 * value, cursor, callbacks and drawn cells with what is expected. Small helpers build a focused
 * field and feed it events; most tests then read the field's state or draw it into a screen held
 * in memory. Drawing is part of the state under test: the scroll offset carries over from one
 * frame to the next, so the order of keys and draws matters. Editing and scrolling run from tables
 * of cases, and the mask tests also switch the process locale.
 */
#include "tests/test_support.h"
#include "widgets/wdgt_text_input.h"

#include <gtest/gtest.h>

#include <clocale>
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

// Counts from KeyCtrlA, so 'K' gives KeyCtrlA + 10. The letter must be an upper-case A to Z; a
// lower-case one would land 32 codes too far.
constexpr KeyCode Ctrl(char letter) { return static_cast<KeyCode>(KeyCtrlA + (letter - 'A')); }

// Gives a field that takes keys at once, with the cursor behind the last character of the value,
// where SetValue leaves it.
std::unique_ptr<TextInput> Focused(std::string_view value = "") {
  auto field = NewTextInput("field", StyleDefault);
  field->SetValue(value);
  field->SetActive(true);
  return field;
}

// Sends one key event per code point, so a letter with a mark or a flag reaches the field in
// pieces and has to be joined there. Each event must be reported as handled.
void Type(TextInput& field, std::u32string_view text) {
  for (const char32_t ch : text) {
    KeyEvent ev = Rune(ch);
    EXPECT_TRUE(field.HandleKey(ev));
  }
}

// Hands back whether the field took the key, so a test can also check for a refusal.
bool Press(TextInput& field, KeyCode code) {
  KeyEvent ev = Key(code);
  return field.HandleKey(ev);
}

TEST(TextInput, TypesAtTheCursorAndReportsEachChange) {
  auto field = Focused();
  std::vector<std::string> changes;
  field->SetOnChange([&](std::string_view v) { changes.emplace_back(v); });
  Type(*field, U"ac");
  Press(*field, KeyLeft);
  Type(*field, U"b");
  // After "ac" the cursor is at 2, Left puts it at 1, and the b goes in there and moves it back to
  // 2.
  EXPECT_EQ(field->Value(), "abc");
  EXPECT_EQ(field->Cursor(), 2);
  EXPECT_EQ(changes, (std::vector<std::string>{"a", "ac", "abc"}));
  field->SetValue("xyz");  // not an edit by key
  EXPECT_EQ(changes.size(), 3u);
  EXPECT_EQ(field->Cursor(), 3);
}

struct EditCase {
  std::string name;
  std::string value;          // set first: the cursor is at its end
  std::vector<KeyCode> keys;  // then pressed
  std::string expectedValue;
  std::int64_t expectedCursor;
};

class TextInputEditing : public ::testing::TestWithParam<EditCase> {};

TEST_P(TextInputEditing, KeysEditTheValue) {
  const EditCase& c = GetParam();
  auto field = Focused(c.value);
  // A key the field knows counts as handled even when it has nothing to do, such as Backspace at
  // the start or Right at the end.
  for (const KeyCode k : c.keys) EXPECT_TRUE(Press(*field, k)) << k;
  EXPECT_EQ(field->Value(), c.expectedValue);
  EXPECT_EQ(field->Cursor(), c.expectedCursor);
}

// Ctrl-W takes the white space before the cursor and then the word before that: "one two  " loses
// five characters and leaves "one " with the cursor at 4. In the middle of a word it takes just
// the part before the cursor: from 6 in "one two" it removes "tw" and leaves "one o". Ctrl-U and
// Ctrl-K cut from the cursor to the start and to the end.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextInputEditing,
    ::testing::Values(EditCase{"Left", "abc", {KeyLeft}, "abc", 2},
                      EditCase{"LeftStopsAtStart", "ab", {KeyLeft, KeyLeft, KeyLeft}, "ab", 0},
                      EditCase{"RightStopsAtEnd", "ab", {KeyRight}, "ab", 2},
                      EditCase{"Home", "abc", {KeyHome}, "abc", 0},
                      EditCase{"CtrlA", "abc", {Ctrl('A')}, "abc", 0},
                      EditCase{"End", "abc", {KeyHome, KeyEnd}, "abc", 3},
                      EditCase{"CtrlE", "abc", {KeyHome, Ctrl('E')}, "abc", 3},
                      EditCase{"Backspace", "abc", {KeyBackspace2}, "ab", 2},
                      EditCase{"BackspaceAsCtrlH", "abc", {KeyLeft, KeyBackspace}, "ac", 1},
                      EditCase{"BackspaceAtStart", "abc", {KeyHome, KeyBackspace2}, "abc", 0},
                      EditCase{"BackspaceEmpty", "", {KeyBackspace2}, "", 0},
                      EditCase{"Delete", "abc", {KeyHome, KeyDelete}, "bc", 0},
                      EditCase{"DeleteAtEnd", "abc", {KeyDelete}, "abc", 3},
                      EditCase{"CtrlK", "abcd", {KeyLeft, KeyLeft, Ctrl('K')}, "ab", 2},
                      EditCase{"CtrlU", "abcd", {KeyLeft, Ctrl('U')}, "d", 0},
                      EditCase{"CtrlW", "one two  ", {Ctrl('W')}, "one ", 4},
                      EditCase{"CtrlWTwice", "one two", {Ctrl('W'), Ctrl('W')}, "", 0},
                      EditCase{"CtrlWMidWord", "one two", {KeyLeft, Ctrl('W')}, "one o", 4},
                      EditCase{"CtrlWAtStart", "ab", {KeyHome, Ctrl('W')}, "ab", 0}),
    testing::CaseName());

TEST(TextInput, EditsByWholeCharacters) {
  auto field = Focused();
  Type(*field, U"e\u0301x");  // e and a combining acute: one character
  EXPECT_EQ(field->Length(), 2);
  EXPECT_EQ(field->Cursor(), 2);
  Press(*field, KeyLeft);
  Press(*field, KeyBackspace2);
  EXPECT_EQ(field->Value(), "x");
  Type(*field, U"\U0001F1E9\U0001F1EA");  // a flag: two code points, one character
  EXPECT_EQ(field->Length(), 2);
  EXPECT_EQ(field->Cursor(), 1);
  // The cursor stands between the flag and the x, so Delete takes the x, and the Backspace below
  // takes both code points of the flag at once.
  Press(*field, KeyDelete);
  EXPECT_EQ(field->Value(), "\U0001F1E9\U0001F1EA");
  Press(*field, KeyBackspace2);
  EXPECT_EQ(field->Value(), "");
}

// A paste of marks after one letter: the letter takes them up to a length,
// then the marks start characters of their own, so that each mark costs
// the same however many came before.
TEST(TextInput, ALongRunOfMarksIsCutIntoCharacters) {
  auto field = Focused();
  Type(*field, U"e\u0301\u0302");
  EXPECT_EQ(field->Length(), 1);
  Type(*field, std::u32string(1000, U'\u0301'));
  EXPECT_GT(field->Length(), 1);
  // With 1002 marks in all, fewer than 100 characters means that they hold more than ten code
  // points on average; the cut must not come after every mark or two.
  EXPECT_LT(field->Length(), 100);
  // One byte for the letter and two for each of the 1002 marks: cutting the run into characters
  // loses none of them.
  EXPECT_EQ(field->Value().size(), 1 + 2 * 1002u);
  Press(*field, KeyHome);
  Press(*field, KeyDelete);  // the letter and the marks it took
  // What is left starts with a mark that has no letter before it, and it is kept as text.
  EXPECT_EQ(field->Value().substr(0, 2), "\u0301");
}

TEST(TextInput, TakesOnlyPrintableCharactersWithoutCtrlOrAlt) {
  auto field = Focused();
  // Besides letters with a modifier, these are control characters, a line separator, a code point
  // with no character assigned, and keys that mean nothing to the field. It returns false for
  // them, which leaves them to its caller.
  for (KeyEvent ev :
       {NewKeyEvent(KeyRune, U'a', ModAlt), NewKeyEvent(KeyRune, U'a', ModCtrl), Rune(0x85),
        Rune(0x7F), Rune(0x2028), Rune(0x378), Key(KeyF1), Key(KeyTab), Key(KeyUp)}) {
    EXPECT_FALSE(field->HandleKey(ev)) << ev.DisplayName();
  }
  Type(*field, U"A é日");
  EXPECT_EQ(field->Value(), "A é日");
  field->SetActive(false);
  KeyEvent b = Rune(U'b');
  EXPECT_FALSE(field->HandleKey(b));
  EXPECT_EQ(field->Value(), "A é日");
}

TEST(TextInput, EnterSubmitsOnlyWithACallback) {
  auto field = Focused("name");
  // With no callback set, Enter is refused like a key the field doesn't know, so the caller can
  // still use it.
  EXPECT_FALSE(Press(*field, KeyEnter));
  std::string submitted;
  field->SetOnSubmit([&](std::string_view v) { submitted = v; });
  EXPECT_TRUE(Press(*field, KeyEnter));
  EXPECT_EQ(submitted, "name");
}

TEST(TextInput, DrawsTheCursorCellWhileFocused) {
  MemoryScreen screen(8, 2);
  auto field = Focused("ab");
  // The field starts at column 1 and is six cells wide. In the expected rows {r} starts reversed
  // cells, {b} bold ones, and {} goes back to the default style. At the end of the text the cursor
  // has no character to sit on, so it shows as a reversed blank.
  EXPECT_EQ(DrawStyled(*field, screen, {1, 0}, {6, 2}), (Rows{" ab{r} {}    ", "        "}));
  Press(*field, KeyHome);
  EXPECT_EQ(DrawStyled(*field, screen, {1, 0}, {6, 2}), (Rows{" {r}a{}b     ", "        "}));
  field->SetActive(false);
  EXPECT_EQ(DrawStyled(*field, screen, {1, 0}, {6, 2}), (Rows{" ab     ", "        "}));
  field->SetStyle(StyleDefault.Bold(true));
  // The style fills all six cells of the first row, blanks included, while the second row of the
  // area stays untouched.
  EXPECT_EQ(DrawStyled(*field, screen, {1, 0}, {6, 2}), (Rows{" {b}ab    {} ", "        "}));
}

TEST(TextInput, PlaceholderShowsDimWhileEmpty) {
  MemoryScreen screen(8, 1);
  auto field = NewTextInput("field", StyleDefault);
  field->SetPlaceholder("File name");
  // Nine characters don't fit in six cells, so the placeholder is cut to "File n"; {d} marks dim
  // cells.
  EXPECT_EQ(DrawStyled(*field, screen, {0, 0}, {6, 1}), Rows{"{d}File n{}  "});
  field->SetActive(true);
  // The cursor is at 0 in an empty field, so it reverses the placeholder's first letter, which
  // stays dim.
  EXPECT_EQ(DrawStyled(*field, screen, {0, 0}, {6, 1}), Rows{"{dr}F{d}ile n{}  "});
  Type(*field, U"x");
  EXPECT_EQ(DrawStyled(*field, screen, {0, 0}, {6, 1}), Rows{"x{r} {}      "});
  field->SetPlaceholder("");
  Press(*field, KeyBackspace2);
  EXPECT_EQ(DrawStyled(*field, screen, {0, 0}, {6, 1}), Rows{"{dr} {}       "});
}

// A field of 5 cells at column 2 of 9, with the text longer than the field.
struct ScrollCase {
  std::string name;
  std::vector<KeyCode> keys;  // pressed after typing "abcdefghij"
  std::string row;            // the screen's row, the cursor cell in brackets
  // The index of the first character shown, counted in characters and not in columns: 6 starts the
  // row at the g.
  std::int64_t offset;
};

class TextInputScrolling : public ::testing::TestWithParam<ScrollCase> {};

// The row as text, the reversed cell marked by brackets.
std::string Marked(const MemoryScreen& screen) {
  std::string out;
  for (std::int64_t col = 0; col < screen.Dimensions().first; ++col) {
    // Reads the text one cell at a time so that it can be paired with the style of the same
    // column.
    const std::string cell = screen.Dump(col, 0, 1, 1)[0];
    out += screen.At(col, 0).style.IsReverse() ? "[" + cell + "]" : cell;
  }
  return out;
}

TEST_P(TextInputScrolling, KeepsTheCursorInViewAndStaysInItsArea) {
  const ScrollCase& c = GetParam();
  MemoryScreen screen(9, 1);
  auto field = Focused();
  Type(*field, U"abcdefghij");
  // This first frame scrolls to offset 6, the place from which the keys then move the view.
  DrawStyled(*field, screen, {2, 0}, {5, 1});
  for (const KeyCode k : c.keys) {
    Press(*field, k);
    DrawStyled(*field, screen, {2, 0}, {5, 1});  // the offset moves on from frame to frame
  }
  // Another frame with no key before it must leave both the row and the offset as they were.
  DrawStyled(*field, screen, {2, 0}, {5, 1});
  EXPECT_EQ(Marked(screen), c.row);
  EXPECT_EQ(field->ScrollOffset(), c.offset);
}

// At the end, four characters and the cursor cell fill the five cells. The view moves just as far
// as the cursor needs: five Lefts put it at 5, before offset 6, so the offset becomes 5; from
// Home, five Rights put it one past the cells 0 to 4, so the offset becomes 1. When the text
// shrinks, the offset falls too: the four characters left after six Backspaces fit with the
// cursor, so it returns to 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextInputScrolling,
    ::testing::Values(ScrollCase{"AtTheEnd", {}, "  ghij[ ]  ", 6},
                      ScrollCase{"LeftWithinView", {KeyLeft, KeyLeft}, "  gh[i]j   ", 6},
                      ScrollCase{"LeftPastTheStart",
                                 {KeyLeft, KeyLeft, KeyLeft, KeyLeft, KeyLeft},
                                 "  [f]ghij  ",
                                 5},
                      ScrollCase{"Home", {KeyHome}, "  [a]bcde  ", 0},
                      ScrollCase{"HomeThenRightPastTheEnd",
                                 {KeyHome, KeyRight, KeyRight, KeyRight, KeyRight, KeyRight},
                                 "  bcde[f]  ",
                                 1},
                      ScrollCase{"BackspacesBringTheStartBack",
                                 {KeyBackspace2, KeyBackspace2, KeyBackspace2, KeyBackspace2,
                                  KeyBackspace2, KeyBackspace2},
                                 "  abcd[ ]  ",
                                 0},
                      ScrollCase{"CtrlU", {KeyLeft, Ctrl('U')}, "  [j]      ", 0}),
    testing::CaseName());

TEST(TextInput, OneCellWide) {
  MemoryScreen screen(3, 1);
  auto field = Focused("abc");
  DrawStyled(*field, screen, {1, 0}, {1, 1});
  // The cursor cell behind the text takes the only cell there is, so no letter shows.
  EXPECT_EQ(Marked(screen), " [ ] ");
  Press(*field, KeyLeft);
  DrawStyled(*field, screen, {1, 0}, {1, 1});
  EXPECT_EQ(Marked(screen), " [c] ");
  Press(*field, KeyHome);
  DrawStyled(*field, screen, {1, 0}, {1, 1});
  EXPECT_EQ(Marked(screen), " [a] ");
  field->SetValue("日");  // too wide for the field: a reversed blank for the cursor
  Press(*field, KeyHome);
  DrawStyled(*field, screen, {1, 0}, {1, 1});
  EXPECT_EQ(Marked(screen), " [ ] ");
}

TEST(TextInput, WideCharactersScrollByTheirColumns) {
  MemoryScreen screen(4, 1);
  auto field = Focused("日本");  // two columns each
  DrawStyled(*field, screen, {0, 0}, {3, 1});
  // Both characters and the cursor need 2 + 2 + 1 = 5 columns. Dropping the first leaves exactly
  // 3, and the offset is 1 because it counts characters.
  EXPECT_EQ(field->ScrollOffset(), 1);  // "本" and the cursor cell fill the 3 columns
  EXPECT_TRUE(screen.At(2, 0).style.IsReverse());
  EXPECT_EQ(screen.At(3, 0).ch, U' ');  // never past the field
}

TEST(TextInput, NoSizeDrawsNothing) {
  MemoryScreen screen(4, 1);
  auto field = Focused("abc");
  EXPECT_EQ(Draw(*field, screen, {0, 0}, {0, 1}), Rows{"    "});
  EXPECT_EQ(Draw(*field, screen, {0, 0}, {4, 0}), Rows{"    "});
  field->SetVisible(false);
  EXPECT_EQ(Draw(*field, screen, {0, 0}, {4, 1}), Rows{"    "});
}

TEST(TextInput, InvalidBytesAreCharactersOfTheirOwn) {
  // The literal is in two parts because a hex escape takes in every hex digit after it, and the b
  // would be read as one.
  auto field = Focused(
      "a\xFF"
      "b");
  EXPECT_EQ(field->Length(), 3);
  Press(*field, KeyLeft);
  Press(*field, KeyBackspace2);
  EXPECT_EQ(field->Value(), "ab");
}

TEST(TextInput, ALongPasteTypedKeyByKey) {
  auto field = Focused();
  std::int64_t changes = 0;
  field->SetOnChange([&](std::string_view) { ++changes; });
  // Copying the whole text for each key would add up to about five billion bytes at this length.
  const std::u32string paste(100000, U'x');
  Type(*field, paste);
  EXPECT_EQ(field->Value(), std::string(100000, 'x'));
  EXPECT_EQ(field->Cursor(), 100000);
  EXPECT_EQ(changes, 100000);
  MemoryScreen screen(10, 1);
  DrawStyled(*field, screen, {0, 0}, {10, 1});
  // The last nine characters and the cursor cell fill the ten columns.
  EXPECT_EQ(field->ScrollOffset(), 100000 - 9);
}

bool Paste(TextInput& field, std::string_view text) {
  PasteEvent ev{std::chrono::steady_clock::now(), std::string(text)};
  return field.HandlePaste(ev);
}

TEST(TextInput, APasteIsInsertedWholeWithOneChange) {
  auto field = Focused("ab");
  Press(*field, KeyLeft);
  std::vector<std::string> changes;
  field->SetOnChange([&](std::string_view v) { changes.emplace_back(v); });
  // The escape byte goes but the "[A" behind it stays as plain text. The cleaned paste has 24
  // characters, and put in at 1 it leaves the cursor at 25.
  EXPECT_TRUE(Paste(*field, "one\r\ntwo\nthree\rfour\tend\x03\x1b[A\xff"));
  EXPECT_EQ(field->Value(), "aone two three four end[Ab");
  EXPECT_EQ(changes, std::vector<std::string>{"aone two three four end[Ab"});
  EXPECT_EQ(field->Cursor(), 25);
  // The paste still counts as handled, though it comes out empty and the callback isn't called.
  EXPECT_TRUE(Paste(*field, "\x01\x02"));  // nothing to insert: no change
  EXPECT_EQ(changes.size(), 1u);
  field->SetActive(false);
  EXPECT_FALSE(Paste(*field, "x"));
  EXPECT_EQ(field->Value(), "aone two three four end[Ab");
}

// A callback that sets a longer text still reads the text it was given
// (under AddressSanitizer a view of the old buffer would be a read of freed
// memory).
TEST(TextInput, CallbacksReadTheirArgumentAfterSettingTheValue) {
  auto field = Focused();
  const std::string longer(1000, 'L');
  std::vector<std::string> seen;
  // The order matters: the value is replaced and edited first, and v is read last, when the text
  // it was taken from is no longer the field's value.
  const auto reset = [&](std::string_view v) {
    field->SetValue(longer);
    Type(*field, U"!");  // an edit by key too, from inside the callback
    seen.emplace_back(v);
  };
  field->SetOnSubmit(reset);
  Type(*field, U"ab");
  Press(*field, KeyEnter);
  field->SetOnChange([&](std::string_view v) {
    // Cleared first, because reset types a key and would otherwise call this callback again
    // without end. The closure still reads its captured reset afterwards, so the field must keep a
    // running callback alive even when it is replaced.
    field->SetOnChange({});
    reset(v);
  });
  // SetValue doesn't report a change, so the one-time callback is still there for the z and gets
  // "xyz".
  field->SetValue("xy");
  Type(*field, U"z");
  EXPECT_EQ(seen, (std::vector<std::string>{"ab", "xyz"}));
  EXPECT_EQ(field->Value(), longer + "!");
}

// A mask shows one cell per character, a wide one or one of many code
// points alike, and nothing of the text; Value stays the text.
class TextInputMask : public ::testing::Test {
 protected:
  // A null locale asks for the current one without changing it. The name is copied into a string
  // because a later setlocale call may overwrite the buffer it points to. The locale belongs to
  // the whole process, so TearDown puts it back even when an assertion ends the test early.
  void SetUp() override { saved = std::setlocale(LC_CTYPE, nullptr); }
  void TearDown() override { std::setlocale(LC_CTYPE, saved.c_str()); }
  std::string saved;
};

TEST_F(TextInputMask, EachCharacterShowsAsOneMask) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  MemoryScreen screen(6, 1);
  // Four characters that take 2 + 1 + 2 + 1 = 6 columns unmasked, but four cells as masks.
  auto field = Focused("日e\u0301\U0001F1E9\U0001F1EAx");
  field->SetMask();
  EXPECT_EQ(Draw(*field, screen, {0, 0}, {6, 1}), Rows{"\u2022\u2022\u2022\u2022  "});
  EXPECT_EQ(field->Value(), "日e\u0301\U0001F1E9\U0001F1EAx");
  Press(*field, KeyHome);
  Press(*field, KeyRight);
  EXPECT_EQ(DrawStyled(*field, screen, {0, 0}, {3, 1}), Rows{"\u2022{r}\u2022{}\u2022   "});
  // One cell leaves room for the cursor's mask alone, so the view scrolls to character 1; the
  // wider draws after it must bring the start back.
  EXPECT_EQ(Draw(*field, screen, {0, 0}, {1, 1}), Rows{"\u2022     "});
  field->SetMask(U'#');
  EXPECT_EQ(Draw(*field, screen, {0, 0}, {6, 1}), Rows{"####  "});
  // Zero turns the mask off, and the text shows again at its own widths.
  field->SetMask(0);
  EXPECT_EQ(Draw(*field, screen, {0, 0}, {6, 1}), Rows{"日e\u0301\U0001F1E9\U0001F1EAx"});
}

TEST_F(TextInputMask, ABulletWhereTheLocaleHasNoneShowsAsAStar) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  MemoryScreen screen(4, 1);
  auto field = Focused("日本");
  field->SetMask();
  // Without focus there is no cursor cell, so the row holds just the two masks.
  field->SetActive(false);
  EXPECT_EQ(Draw(*field, screen, {0, 0}, {4, 1}), Rows{"**  "});
}

}  // namespace
}  // namespace widgets
