#include "widgets/keymap.h"

#include <utility>

namespace widgets {

namespace {

// The handler runs from a copy, so that one that replaces or removes its own
// binding (or destroys the map's owner) does not destroy itself while it runs.
template <class Map, class Key>
bool Call(const Map& map, const Key& key, KeyEvent& ev) {
  const auto it = map.find(key);
  if (it == map.end() || !it->second) return false;
  const KeyHandler handler = it->second;
  return handler(ev);
}

}  // namespace

bool KeyMap::Handle(KeyEvent& ev) const {
  if (ev.key == KeyRune) return Call(Runes, ev.ch, ev);
  return Call(Keys, ev.key, ev);
}

void KeyMap::Add(KeyCode key, KeyHandler handler) { Keys[key] = std::move(handler); }

void KeyMap::AddAll(const std::unordered_map<KeyCode, KeyHandler>& keys) {
  for (const auto& [key, handler] : keys) Keys[key] = handler;
}

void KeyMap::AddRune(char32_t ch, KeyHandler handler) { Runes[ch] = std::move(handler); }

void KeyMap::AddRunes(const std::unordered_map<char32_t, KeyHandler>& runes) {
  for (const auto& [ch, handler] : runes) Runes[ch] = handler;
}

void KeyMap::Remove(KeyCode key) { Keys.erase(key); }

void KeyMap::RemoveRune(char32_t ch) { Runes.erase(ch); }

KeyMap NewKeyMap(std::unordered_map<KeyCode, KeyHandler> keys) {
  KeyMap m;
  m.Keys = std::move(keys);
  return m;
}

}  // namespace widgets
