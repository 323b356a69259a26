#include <gtest/gtest.h>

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
  for (int code = 1; code <= 31; ++code) {
    names[code] = std::string("Ctrl-") + static_cast<char>(code + 64);
  }
  names[8] = "Backspace";
  names[9] = "Tab";
  names[13] = "Enter";
  names[27] = "Esc";
  names[127] = "Backspace2";
  const char* nav[] = {"Up",      "Down",     "Right",     "Left",   "UpLeft",
                       "UpRight", "DownLeft", "DownRight", "Center", "PgUp",
                       "PgDn",    "Home",     "End",       "Insert", "Delete"};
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
  ASSERT_EQ(expected.size(), 118u);
  for (int code = -40; code <= 400; ++code) {
    const auto key = static_cast<KeyCode>(code);
    const auto it = expected.find(code);
    const std::optional<std::string_view> name = KeyName(key);
    if (it == expected.end()) {
      EXPECT_FALSE(name.has_value()) << code;
      if (code != KeyRune) {
        EXPECT_EQ(Name(key), "Key[" + std::to_string(code) + ",0]") << code;
      }
    } else {
      ASSERT_TRUE(name.has_value()) << code;
      EXPECT_EQ(*name, it->second) << code;
      EXPECT_EQ(Name(key), it->second) << code;
    }
  }
}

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

TEST(KeyNamesTest, UnnamedKeysShowCodeAndCharacter) {
  EXPECT_EQ(Name(272, 0), "Key[272,0]");
  EXPECT_EQ(Name(272, 65), "Key[272,65]");
  EXPECT_EQ(Name(500, 0x10FFFF), "Key[500,1114111]");
  EXPECT_EQ(Name(-1, 0), "Key[-1,0]");
  EXPECT_EQ(Name(272, 0, ModShift), "Shift+Key[272,0]");
}

TEST(KeyNamesTest, InvalidCharacterShowsReplacement) {
  EXPECT_EQ(Name(KeyRune, 0x110000), "Rune[\uFFFD]");
  EXPECT_EQ(Name(KeyRune, 0xD800), "Rune[\uFFFD]");
  EXPECT_EQ(Name(KeyRune, 0xFFFFFFFF, ModAlt), "Alt+Rune[\uFFFD]");
  EXPECT_EQ(Name(KeyRune, 0x1F600), "Rune[\U0001F600]");
}

}  // namespace
}  // namespace widgets
