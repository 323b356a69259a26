/*
 * Checks the text names of key events in both directions. One group of tests renders events with
 * DisplayName and compares the result with a table of expected names and with literal strings. The
 * other feeds names to ParseKeyName, first those DisplayName itself produced and then hand-written
 * ones, and checks key, character and modifiers separately. Key codes are tested as plain
 * integers, so changing a code's number or its name means changing the expectations here too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "widgets/term/events.h"
#include "widgets/term/key_names.h"
#include "widgets/term/keys.h"

namespace widgets {
namespace {

// The key-name table, built from its rules rather than copied from the code.
std::map<int, std::string> ExpectedNames() {
  std::map<int, std::string> names;
  names[0] = "Ctrl-Space";
  // Adding 64 turns a control code into its ASCII partner: 3 gives 67, 'C', and 28 gives 92, the
  // backslash.
  for (int code = 1; code <= 31; ++code) {
    names[code] = std::string("Ctrl-") + static_cast<char>(code + 64);
  }
  // These assignments must follow the loop, because they replace the names it made, such as
  // "Ctrl-H" for 8 and "Ctrl-M" for 13.
  names[8] = "Backspace";
  names[9] = "Tab";
  names[13] = "Enter";
  names[27] = "Esc";
  names[127] = "Backspace2";
  const char* nav[] = {"Up",      "Down",     "Right",     "Left",   "UpLeft",
                       "UpRight", "DownLeft", "DownRight", "Center", "PgUp",
                       "PgDn",    "Home",     "End",       "Insert", "Delete"};
  // Array position sets the code, so the order matters: "Up" is 257, "Center" is 257 + 8 = 265 and
  // "Delete" is 271. Code 272 stays unnamed, as the next group starts at 273.
  for (int i = 0; i < 15; ++i) names[257 + i] = nav[i];
  const char* action[] = {"Exit", "Clear", "Cancel", "Print", "Pause", "Backtab"};
  for (int i = 0; i < 6; ++i) names[273 + i] = action[i];
  for (int code = 279; code <= 342; ++code) names[code] = "F" + std::to_string(code - 278);
  return names;
}

std::string Name(KeyCode key, char32_t ch = 0, KeyMod mod = ModNone) {
  return NewKeyEvent(key, ch, mod).DisplayName();
}

TEST(KeyNamesTest, EveryCodeHasItsTableNameAndNoOtherHasOne) {
  const auto expected = ExpectedNames();
  // 32 control codes, 127, 15 navigation keys, 6 action keys and 64 function keys make 118. A
  // wrong count stops the test before the table is relied on.
  ASSERT_EQ(expected.size(), 118u);
  // The range reaches past both ends of the table, so negative codes, the gaps at 32 to 126 and at
  // 272, and codes above 342 are checked as unnamed.
  for (int code = -40; code <= 400; ++code) {
    const auto key = static_cast<KeyCode>(code);
    const auto it = expected.find(code);
    const std::optional<std::string_view> name = KeyName(key);
    if (it == expected.end()) {
      EXPECT_FALSE(name.has_value()) << code;
      // KeyRune has no table name either, but it displays as "Rune[...]" rather than in the
      // "Key[code,character]" form.
      if (code != KeyRune) {
        EXPECT_EQ(Name(key), "Key[" + std::to_string(code) + ",0]") << code;
      }
    } else {
      // Must be fatal, since the next line dereferences the optional.
      ASSERT_TRUE(name.has_value()) << code;
      EXPECT_EQ(*name, it->second) << code;
      EXPECT_EQ(Name(key), it->second) << code;
    }
  }
}

// Literal expectations catch a mistake in the rules of ExpectedNames that the table comparison
// could share.
TEST(KeyNamesTest, SpotChecks) {
  EXPECT_EQ(Name(0), "Ctrl-Space");
  EXPECT_EQ(Name(3), "Ctrl-C");
  EXPECT_EQ(Name(13), "Enter");
  EXPECT_EQ(Name(28), "Ctrl-\\");
  EXPECT_EQ(Name(29), "Ctrl-]");
  EXPECT_EQ(Name(30), "Ctrl-^");
  EXPECT_EQ(Name(31), "Ctrl-_");
  EXPECT_EQ(Name(127), "Backspace2");
  EXPECT_EQ(Name(265), "Center");
  EXPECT_EQ(Name(271), "Delete");
  EXPECT_EQ(Name(278), "Backtab");
  EXPECT_EQ(Name(279), "F1");
  EXPECT_EQ(Name(342), "F64");
  EXPECT_EQ(Name(KeyF(12)), "F12");
}

TEST(KeyNamesTest, Modifiers) {
  struct Case {
    KeyCode key;
    char32_t ch;
    KeyMod mod;
    const char* name;
  };
  const Case cases[] = {
      {KeyRune, U'a', ModNone, "Rune[a]"},
      {KeyRune, U'a', ModAlt, "Alt+Rune[a]"},
      {KeyRune, U'é', ModNone, "Rune[é]"},
      {KeyCtrlC, 3, ModCtrl, "Ctrl+C"},
      {KeyCtrlC, 3, ModNone, "Ctrl-C"},
      {KeyCtrlSpace, 0, ModCtrl, "Ctrl+Space"},
      {KeyUp, 0, ModShift | ModCtrl, "Shift+Ctrl+Up"},
      {KeyEnter, 0, ModNone, "Enter"},
      // Fixed order whatever the bits: Shift, Alt, Meta, Ctrl.
      {KeyF1, 0, ModCtrl | ModMeta | ModAlt | ModShift, "Shift+Alt+Meta+Ctrl+F1"},
      {KeyHome, 0, ModMeta | ModAlt, "Alt+Meta+Home"},
      {KeyDown, 0, ModMeta, "Meta+Down"},
      // "Ctrl-" goes only together with a Ctrl modifier.
      {KeyCtrlA, 1, ModAlt, "Alt+Ctrl-A"},
      {KeyCtrlA, 1, ModAlt | ModCtrl, "Alt+Ctrl+A"},
      {KeyEnter, 13, ModCtrl, "Ctrl+Enter"},
      {KeyRune, U'x', ModCtrl, "Ctrl+Rune[x]"},
      // Bits outside the four modifiers make no words.
      {KeyTab, 9, 0x10, "Tab"},
  };
  for (const Case& c : cases) EXPECT_EQ(Name(c.key, c.ch, c.mod), c.name) << c.name;
}

// Both numbers print in decimal and the code keeps its sign; 0x10FFFF appears as 1114111.
TEST(KeyNamesTest, UnnamedKeysShowCodeAndCharacter) {
  EXPECT_EQ(Name(272, 0), "Key[272,0]");
  EXPECT_EQ(Name(272, 65), "Key[272,65]");
  EXPECT_EQ(Name(500, 0x10FFFF), "Key[500,1114111]");
  EXPECT_EQ(Name(-1, 0), "Key[-1,0]");
  EXPECT_EQ(Name(272, 0, ModShift), "Shift+Key[272,0]");
}

// 0x110000 is one past the last Unicode code point and 0xD800 is a surrogate, so neither is a
// character; 0x1F600 is valid and must come through unchanged.
TEST(KeyNamesTest, InvalidCharacterShowsReplacement) {
  EXPECT_EQ(Name(KeyRune, 0x110000), "Rune[\uFFFD]");
  EXPECT_EQ(Name(KeyRune, 0xD800), "Rune[\uFFFD]");
  EXPECT_EQ(Name(KeyRune, 0xFFFFFFFF, ModAlt), "Alt+Rune[\uFFFD]");
  EXPECT_EQ(Name(KeyRune, 0x1F600), "Rune[\U0001F600]");
}

// A key as the surface delivers it: a control key's character is its own
// code, a named key's 0.
KeyEvent Canonical(int code, KeyMod mod) {
  const auto key = static_cast<KeyCode>(code);
  // "Enter" does not show its character, so an event with 0 would display the same yet read back
  // as 13. Using 13 for Enter and 0 for Up makes the round trip exact.
  const bool control = (code >= 0 && code < 32) || code == KeyBackspace2;
  return KeyEvent{{}, mod, key, control ? static_cast<char32_t>(code) : 0};
}

void ExpectReadsBack(const KeyEvent& key) {
  const std::string name = key.DisplayName();
  const std::optional<KeyEvent> parsed = ParseKeyName(name);
  // A fatal failure leaves only this helper, so the calling loops go on to the next key.
  ASSERT_TRUE(parsed.has_value()) << name;
  EXPECT_EQ(parsed->key, key.key) << name;
  EXPECT_EQ(parsed->mod, key.mod) << name;
  EXPECT_EQ(static_cast<std::uint32_t>(parsed->ch), static_cast<std::uint32_t>(key.ch)) << name;
}

TEST(ParseKeyNameTest, EveryDisplayNameReadsBackAsItsKey) {
  // Counting up to the combined mask passes through each combination of the four modifiers.
  for (KeyMod mod = 0; mod <= (ModShift | ModCtrl | ModAlt | ModMeta); ++mod) {
    for (int code = -40; code <= 400; ++code) {
      if (code != KeyRune) ExpectReadsBack(Canonical(code, mod));
    }
    // Includes the characters that names use as syntax, plus, minus and brackets, along with
    // control characters and one beyond 16 bits.
    for (const char32_t ch : {U'a', U'Z', U' ', U'+', U'[', U']', U'-', U'é', U'界', U'\U0001F600',
                              U'\t', char32_t{0}}) {
      ExpectReadsBack(KeyEvent{{}, mod, KeyRune, ch});
    }
    // Unnamed keys write their character into the name, so a nonzero one must survive; Canonical
    // would give these codes 0.
    ExpectReadsBack(KeyEvent{{}, mod, 272, 65});
    ExpectReadsBack(KeyEvent{{}, mod, 500, 0x10FFFF});
  }
}

// Input may be looser than what DisplayName writes: modifiers in any order, a bare character for a
// rune, a lowercase letter after "Ctrl+". In "Alt++" the first plus separates and the second is
// the key.
TEST(ParseKeyNameTest, ReadsTheNamesPeopleWrite) {
  struct Case {
    const char* name;
    KeyCode key;
    char32_t ch;
    KeyMod mod;
  };
  const Case cases[] = {
      {"Tab", KeyTab, 9, ModNone},
      {"Shift+Tab", KeyTab, 9, ModShift},
      {"Backtab", KeyBacktab, 0, ModNone},
      {"Ctrl+C", KeyCtrlC, 3, ModCtrl},
      {"Ctrl+c", KeyCtrlC, 3, ModCtrl},
      {"Ctrl-C", KeyCtrlC, 3, ModNone},
      {"Ctrl+Space", KeyCtrlSpace, 0, ModCtrl},
      {"Ctrl+]", 29, 29, ModCtrl},
      {"Ctrl+Up", KeyUp, 0, ModCtrl},
      {"Ctrl+Shift+Up", KeyUp, 0, ModShift | ModCtrl},  // any order
      {"Enter", KeyEnter, 13, ModNone},
      {"F12", KeyF(12), 0, ModNone},
      {"a", KeyRune, U'a', ModNone},
      {"é", KeyRune, U'é', ModNone},
      {"+", KeyRune, U'+', ModNone},
      {"Alt++", KeyRune, U'+', ModAlt},
      {"Alt+x", KeyRune, U'x', ModAlt},
      {"Rune[]]", KeyRune, U']', ModNone},
      {"Key[-1,0]", -1, 0, ModNone},
  };
  for (const Case& c : cases) {
    const std::optional<KeyEvent> key = ParseKeyName(c.name);
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(key->key, c.key) << c.name;
    EXPECT_EQ(static_cast<std::uint32_t>(key->ch), static_cast<std::uint32_t>(c.ch)) << c.name;
    EXPECT_EQ(key->mod, c.mod) << c.name;
  }
}

// Key names are case-sensitive, a modifier may not repeat or stand alone, and a bare control
// character is refused although "Rune[...]" can hold one. A negative character is rejected, while
// a negative code is accepted elsewhere.
TEST(ParseKeyNameTest, NamesOfNoKeyGiveNothing) {
  for (const char* name : {"",
                           "Ctrl+",
                           "Shift",
                           "Foo",
                           "tab",
                           "Rune[]",
                           "Rune[ab]",
                           "Rune[a",
                           "Key[1]",
                           "Key[1,]",
                           "Key[99999,0]",
                           "Key[256,0]",
                           "Key[1,-1]",
                           "Shift+Shift+Tab",
                           "Tab+",
                           "Hyper+Tab",
                           "\t",
                           "\x7f",
                           "\xff",
                           "ab",
                           "Ctrl+Rune[ab]"}) {
    EXPECT_FALSE(ParseKeyName(name).has_value()) << name;
  }
}

}  // namespace
}  // namespace widgets
