#include "widgets/term/key_names.h"

#include <array>
#include <cstdint>
#include <string>

#include "widgets/term/events.h"
#include "widgets/term/utf8.h"

namespace widgets {

namespace {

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

std::string ModifierWords(KeyMod mod) {
  std::string words;
  const auto add = [&words](std::string_view w) {
    if (!words.empty()) words += '+';
    words += w;
  };
  if (mod & ModShift) add("Shift");
  if (mod & ModAlt) add("Alt");
  if (mod & ModMeta) add("Meta");
  if (mod & ModCtrl) add("Ctrl");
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
  return "Key[" + std::to_string(ev.key) + "," + std::to_string(static_cast<std::uint32_t>(ev.ch)) +
         "]";
}

}  // namespace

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
  if ((mod & ModCtrl) && text.starts_with(kCtrlPrefix)) text.erase(0, kCtrlPrefix.size());
  return words + "+" + text;
}

}  // namespace widgets
