#pragma once

#include <functional>
#include <unordered_map>

#include "widgets/export.h"
#include "widgets/term/events.h"

/// @file
/// KeyMap: a widget's key bindings.

namespace widgets {

/// Handles a key; true when it consumed it.
using KeyHandler = std::function<bool(KeyEvent&)>;

/// A widget's key bindings: named and control keys by code, character keys by
/// the typed character. One handler per key; registering again replaces it.
struct WIDGETS_API KeyMap {
  std::unordered_map<KeyCode, KeyHandler> Keys;    ///< Handlers of named and control keys.
  std::unordered_map<char32_t, KeyHandler> Runes;  ///< Handlers of typed characters.

  /// The result of the handler bound to the event, or false when there is none.
  /// Character keys are looked up only in Runes, all others only in Keys. The
  /// handler runs from a copy: it may replace or remove its own binding.
  bool Handle(KeyEvent& ev) const;

  /// Binds `handler` to the key code `key`.
  void Add(KeyCode key, KeyHandler handler);
  /// Binds every key code of `keys` to its handler.
  void AddAll(const std::unordered_map<KeyCode, KeyHandler>& keys);
  /// Binds `handler` to the typed character `ch`.
  void AddRune(char32_t ch, KeyHandler handler);
  /// Binds every character of `runes` to its handler.
  void AddRunes(const std::unordered_map<char32_t, KeyHandler>& runes);
  /// Drops the binding of the key code `key`, if there is one.
  void Remove(KeyCode key);
  /// Drops the binding of the character `ch`, if there is one.
  void RemoveRune(char32_t ch);
};

/// A key map whose Keys is `keys` and whose Runes is empty.
WIDGETS_API KeyMap NewKeyMap(std::unordered_map<KeyCode, KeyHandler> keys);

}  // namespace widgets
