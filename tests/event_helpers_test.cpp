/*
 * Checks the predicates that sort key events by their character or by their key code. The events
 * are built with code and character set separately, so a test can pair a code with a character
 * that does not belong to it and see which of the two a predicate reads.
 */
#include <gtest/gtest.h>

#include "widgets/helpers/event_helpers.h"

namespace widgets::helpers {
namespace {

KeyEvent Key(KeyCode key, char32_t ch, KeyMod mod = ModNone) { return NewKeyEvent(key, ch, mod); }
KeyEvent Rune(char32_t ch, KeyMod mod = ModNone) { return Key(KeyRune, ch, mod); }

TEST(KeyIsDisplayableTest, ExactlyPrintableAscii) {
  for (char32_t ch = 0; ch < 0x400; ++ch) {
    // The loop goes well past ASCII, so Latin-1 letters and accented or Greek ones must be refused
    // too.
    const bool printable = ch >= 0x20 && ch <= 0x7E;
    EXPECT_EQ(KeyIsDisplayable(Rune(ch)), printable) << static_cast<std::uint32_t>(ch);
  }
  for (const char32_t ch : {U'a', U'Z', U'5', U' ', U'~', U'\\'}) {
    EXPECT_TRUE(KeyIsDisplayable(Rune(ch))) << static_cast<std::uint32_t>(ch);
  }
  // These include the no-break and ideographic spaces, and values above U+10FFFF, the last code
  // point.
  for (const char32_t ch : {U'\t', U'\0', char32_t{31}, char32_t{127}, U'é', U'\u00A0', U'Ж',
                            U'\u3000', char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    EXPECT_FALSE(KeyIsDisplayable(Rune(ch))) << static_cast<std::uint32_t>(ch);
  }
}

TEST(KeyIsDisplayableTest, LooksAtTheCharacterOnly) {
  EXPECT_FALSE(KeyIsDisplayable(Key(KeyUp, 0)));
  EXPECT_TRUE(KeyIsDisplayable(Rune(U'x', ModAlt | ModCtrl)));
  EXPECT_TRUE(KeyIsDisplayable(Key(KeyF1, U'x')));
  EXPECT_FALSE(KeyIsDisplayable(Key(KeyTab, U'\t')));
}

// The counts add up to 1 + 52 + 10 + 32 = 95, the number of characters from 0x20 to 0x7E.
TEST(KeyClassesTest, EachTestItsOwnCharacters) {
  int space = 0, alpha = 0, numeric = 0, symbol = 0;
  for (char32_t ch = 0; ch < 0x100; ++ch) {
    const KeyEvent e = Rune(ch);
    space += KeyIsSpace(e);
    alpha += KeyIsAlpha(e);
    numeric += KeyIsNumeric(e);
    symbol += KeyIsSymbol(e);
    EXPECT_EQ(KeyIsAlphaNumeric(e), KeyIsAlpha(e) || KeyIsNumeric(e));
    // The four classes do not overlap.
    EXPECT_LE(KeyIsSpace(e) + KeyIsAlpha(e) + KeyIsNumeric(e) + KeyIsSymbol(e), 1);
  }
  EXPECT_EQ(space, 1);
  EXPECT_EQ(alpha, 52);
  EXPECT_EQ(numeric, 10);
  EXPECT_EQ(symbol, 32);
  EXPECT_FALSE(KeyIsSpace(Rune(U'\t')));
  EXPECT_FALSE(KeyIsAlpha(Rune(U'é')));
  EXPECT_TRUE(KeyIsSymbol(Rune(U'`')));
  EXPECT_TRUE(KeyIsSymbol(Rune(U'|')));
}

// The key code decides: a typed character 8 or 127 is no backspace, and a modifier does not
// matter.
TEST(IsBSTest, BackspaceCodesOnly) {
  EXPECT_TRUE(IsBS(Key(KeyBackspace, 8)));
  EXPECT_TRUE(IsBS(Key(KeyBackspace2, 127)));
  EXPECT_TRUE(IsBS(Key(KeyBackspace2, 0, ModAlt)));
  EXPECT_FALSE(IsBS(Rune(8)));
  EXPECT_FALSE(IsBS(Rune(127)));
  EXPECT_FALSE(IsBS(Key(KeyDelete, 0)));
  EXPECT_FALSE(IsBS(Key(KeyCtrlU, 21, ModCtrl)));
}

TEST(IsKeyTest, MatchesTheKeyCodeOnly) {
  EXPECT_TRUE(IsKey(Key(KeyEsc, 27), {KeyEsc}));
  EXPECT_FALSE(IsKey(Rune(27), {KeyEsc}));
  EXPECT_TRUE(IsKey(Key(KeyDown, 0), {KeyUp, KeyDown, KeyEnter}));
  EXPECT_FALSE(IsKey(Key(KeyLeft, 0), {KeyUp, KeyDown, KeyEnter}));
  EXPECT_TRUE(IsKey(Rune(U'q'), {KeyRune}));
  // An empty list matches nothing, not even key code 0.
  EXPECT_FALSE(IsKey(Key(KeyEsc, 27), {}));
  EXPECT_FALSE(IsKey(Key(0, 0), {}));
}

}  // namespace
}  // namespace widgets::helpers
