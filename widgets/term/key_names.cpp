/*
 * Translates between key events and the text that names them, in both directions. For writing,
 * DisplayName joins the modifier words to the text from KeyText, which asks KeyName and falls back
 * to a bracketed form. For reading, ParseKeyName strips the modifiers, then tries a name, a
 * bracketed code and a character in turn. The reverse lookup searches KeyName itself, so the same
 * tables serve both directions and their order must follow the codes in keys.h.
 */
#include "widgets/term/key_names.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include "widgets/term/events.h"
#include "widgets/term/utf8_codec.h"

namespace widgets {

namespace {

// Indexed by the code itself, so Tab stands at 9 and Esc at 27. Names must stay distinct across
// all the tables, since CodeOfName gives back the first code that matches.
constexpr std::array<std::string_view, 32> kControlNames = {
    "Ctrl-Space", "Ctrl-A", "Ctrl-B", "Ctrl-C", "Ctrl-D",  "Ctrl-E", "Ctrl-F", "Ctrl-G",
    "Backspace",  "Tab",    "Ctrl-J", "Ctrl-K", "Ctrl-L",  "Enter",  "Ctrl-N", "Ctrl-O",
    "Ctrl-P",     "Ctrl-Q", "Ctrl-R", "Ctrl-S", "Ctrl-T",  "Ctrl-U", "Ctrl-V", "Ctrl-W",
    "Ctrl-X",     "Ctrl-Y", "Ctrl-Z", "Esc",    "Ctrl-\\", "Ctrl-]", "Ctrl-^", "Ctrl-_"};

// Codes 257 to 271.
constexpr std::array<std::string_view, 15> kNavigationNames = {
    "Up",     "Down", "Right", "Left", "UpLeft", "UpRight", "DownLeft", "DownRight",
    "Center", "PgUp", "PgDn",  "Home", "End",    "Insert",  "Delete"};

// Codes 273 to 278.
constexpr std::array<std::string_view, 6> kActionNames = {"Exit",  "Clear", "Cancel",
                                                          "Print", "Pause", "Backtab"};

constexpr std::array<std::string_view, 64> kFunctionNames = {
    "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12", "F13",
    "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24", "F25", "F26",
    "F27", "F28", "F29", "F30", "F31", "F32", "F33", "F34", "F35", "F36", "F37", "F38", "F39",
    "F40", "F41", "F42", "F43", "F44", "F45", "F46", "F47", "F48", "F49", "F50", "F51", "F52",
    "F53", "F54", "F55", "F56", "F57", "F58", "F59", "F60", "F61", "F62", "F63", "F64"};

struct ModifierWord {
  std::string_view word;
  KeyMod bit;
};

// In the order DisplayName writes them.
constexpr std::array<ModifierWord, 4> kModifierWords = {
    {{"Shift", ModShift}, {"Alt", ModAlt}, {"Meta", ModMeta}, {"Ctrl", ModCtrl}}};

std::string ModifierWords(KeyMod mod) {
  std::string words;
  const auto add = [&words](std::string_view w) {
    if (!words.empty()) words += '+';
    words += w;
  };
  for (const auto& [word, bit] : kModifierWords) {
    if (mod & bit) add(word);
  }
  return words;
}

std::string KeyText(const KeyEvent& ev) {
  if (const auto name = KeyName(ev.key)) return std::string(*name);
  if (ev.key == KeyRune) {
    std::string text = "Rune[";
    unicode::AppendUtf8(text, ev.ch);
    text += ']';
    return text;
  }
  // The character goes in as a number, so UnnamedKey can read back whatever value it has.
  return "Key[" + std::to_string(ev.key) + "," + std::to_string(static_cast<std::uint32_t>(ev.ch)) +
         "]";
}

// Takes the modifier words ("Shift+", ...) off the front of `name`, each at
// most once and in any order; what is left names the key.
KeyMod TakeModifiers(std::string_view& name) {
  KeyMod mod = ModNone;
  // A pass follows the table's order, so words in another order need further passes:
  // "Ctrl+Shift+Tab" loses "Ctrl+" in the first and "Shift+" in the second; the third takes
  // nothing and ends the loop.
  for (bool took = true; took;) {
    took = false;
    for (const auto& [word, bit] : kModifierWords) {
      // The size test leaves at least one character for the key: "Ctrl+" is not split, while
      // "Ctrl++" gives Ctrl and the key "+".
      if ((mod & bit) == 0 && name.size() > word.size() + 1 && name.starts_with(word) &&
          name[word.size()] == '+') {
        mod = static_cast<KeyMod>(mod | bit);
        name.remove_prefix(word.size() + 1);
        took = true;
      }
    }
  }
  return mod;
}

// The code KeyName gives `text`, found by asking it for every code it names.
std::optional<KeyCode> CodeOfName(std::string_view text) {
  constexpr int kFirst = KeyCtrlSpace;
  constexpr int kLast = KeyF64;
  for (int code = kFirst; code <= kLast; ++code) {
    const auto key = static_cast<KeyCode>(code);
    // Codes in the gaps, such as 272, give an empty optional, which equals no text, so they are
    // passed over.
    if (KeyName(key) == text) return key;
  }
  return std::nullopt;
}

// The one character `text` holds (well-formed UTF-8), or nothing.
std::optional<char32_t> OnlyCharacter(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const unicode::Decoded d = unicode::DecodeUtf8(text, 0);
  if (!d.valid || d.length != text.size()) return std::nullopt;
  return d.cp;
}

template <class Int>
std::optional<Int> ParseInt(std::string_view text) {
  Int value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end is checked too: "27x" is
  // refused, as is "40000" for a KeyCode, which does not fit 16 signed bits.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "Key[code,ch]", as KeyText writes a code without a name.
std::optional<KeyEvent> UnnamedKey(std::string_view text, KeyMod mod) {
  constexpr std::string_view kOpen = "Key[";
  if (!text.starts_with(kOpen) || !text.ends_with(']')) return std::nullopt;
  // The opening cannot itself end in "]", so at least five characters are present and the length
  // cannot wrap below zero. "Key[272,0]" leaves "272,0".
  text = text.substr(kOpen.size(), text.size() - kOpen.size() - 1);
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto code = ParseInt<KeyCode>(text.substr(0, comma));
  const auto ch = ParseInt<std::uint32_t>(text.substr(comma + 1));
  if (!code || !ch || *code == KeyRune) return std::nullopt;
  return KeyEvent{{}, mod, *code, static_cast<char32_t>(*ch)};
}

// "Rune[c]", or a lone printable character.
std::optional<KeyEvent> CharacterKey(std::string_view text, KeyMod mod) {
  constexpr std::string_view kOpen = "Rune[";
  std::optional<char32_t> ch;
  if (text.starts_with(kOpen) && text.ends_with(']') && text.size() > kOpen.size() + 1) {
    // Control characters are let through here, unlike a lone one below, so that a character key
    // holding one reads back from its own text.
    ch = OnlyCharacter(text.substr(kOpen.size(), text.size() - kOpen.size() - 1));
  } else {
    ch = OnlyCharacter(text);
    if (ch && (*ch < 0x20 || *ch == 0x7F)) return std::nullopt;  // those are control keys
  }
  if (!ch) return std::nullopt;
  return KeyEvent{{}, mod, KeyRune, *ch};
}

// A named or control key; with Ctrl, "A" (or "a") stands for "Ctrl-A", as
// DisplayName drops the "Ctrl-" that the modifier already says.
std::optional<KeyEvent> NamedKey(std::string_view text, KeyMod mod) {
  std::optional<KeyCode> code = CodeOfName(text);
  // The plain name goes first, so "Ctrl+Up" finds Up. Otherwise the prefix is put back: "c"
  // becomes "Ctrl-c", then "Ctrl-C", which is code 3.
  if (!code && (mod & ModCtrl) != 0) {
    std::string control = "Ctrl-" + std::string(text);
    if (text.size() == 1 && text[0] >= 'a' && text[0] <= 'z') {
      control.back() = static_cast<char>(text[0] - 'a' + 'A');
    }
    code = CodeOfName(control);
  }
  if (!code) return std::nullopt;
  // A control key carries its own code as its character; the others none.
  const char32_t ch = *code < 32 || *code == KeyBackspace2 ? static_cast<char32_t>(*code) : 0;
  return KeyEvent{{}, mod, *code, ch};
}

}  // namespace

std::optional<KeyEvent> ParseKeyName(std::string_view name) {
  const KeyMod mod = TakeModifiers(name);
  // Names go before characters so that Ctrl with "c" gives code 3 and not the character key. Ctrl
  // with "Rune[c]" matches no name and does reach CharacterKey.
  if (auto key = NamedKey(name, mod)) return key;
  if (auto key = UnnamedKey(name, mod)) return key;
  return CharacterKey(name, mod);
}

// The views point at string literals, so they stay valid for the whole run. The named ranges
// become indexes by subtracting their first code: F12 is 290, less 279 gives entry 11.
std::optional<std::string_view> KeyName(KeyCode key) {
  if (key >= 0 && key < 32) return kControlNames[static_cast<std::size_t>(key)];
  if (key == KeyBackspace2) return "Backspace2";
  if (key >= KeyUp && key <= KeyDelete) return kNavigationNames[key - KeyUp];
  if (key >= KeyExit && key <= KeyBacktab) return kActionNames[key - KeyExit];
  if (key >= KeyF1 && key <= KeyF64) return kFunctionNames[key - KeyF1];
  return std::nullopt;
}

std::string KeyEvent::DisplayName() const {
  const std::string words = ModifierWords(mod);
  std::string text = KeyText(*this);
  if (words.empty()) return text;
  constexpr std::string_view kCtrlPrefix = "Ctrl-";
  // Code 3 with ModCtrl gives "Ctrl+C" instead of "Ctrl+Ctrl-C"; without ModCtrl it stays
  // "Ctrl-C".
  if ((mod & ModCtrl) && text.starts_with(kCtrlPrefix)) text.erase(0, kCtrlPrefix.size());
  return words + "+" + text;
}

}  // namespace widgets
