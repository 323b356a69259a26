#pragma once

#include <functional>
#include <unordered_map>

#include "widgets/term/events.h"

namespace widgets {

// Handles a key; true when it consumed it.
using KeyHandler = std::function<bool(KeyEvent&)>;

// A widget's key bindings: named and control keys by code, character keys by
// the typed character. One handler per key; registering again replaces it.
struct KeyMap {
  std::unordered_map<KeyCode, KeyHandler> Keys;
  std::unordered_map<char32_t, KeyHandler> Runes;

  // The result of the handler bound to the event, or false when there is none.
  // Character keys are looked up only in Runes, all others only in Keys.
  bool Handle(KeyEvent& ev) const;

  void Add(KeyCode key, KeyHandler handler);
  void AddAll(const std::unordered_map<KeyCode, KeyHandler>& keys);
  void AddRune(char32_t ch, KeyHandler handler);
  void AddRunes(const std::unordered_map<char32_t, KeyHandler>& runes);
  void Remove(KeyCode key);
  void RemoveRune(char32_t ch);
};

// A key map whose Keys is `keys` and whose Runes is empty.
KeyMap NewKeyMap(std::unordered_map<KeyCode, KeyHandler> keys);

}  // namespace widgets
