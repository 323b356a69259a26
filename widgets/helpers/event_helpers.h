#pragma once

#include <initializer_list>

#include "widgets/term/events.h"

namespace widgets::helpers {

// Tests on the event's character alone (never its key code or modifiers).
bool KeyIsSpace(const KeyEvent& e);
bool KeyIsAlpha(const KeyEvent& e);
bool KeyIsNumeric(const KeyEvent& e);
bool KeyIsAlphaNumeric(const KeyEvent& e);
bool KeyIsSymbol(const KeyEvent& e);
// Printable ASCII, U+0020 to U+007E.
bool KeyIsDisplayable(const KeyEvent& e);

// Whether the event's key code is one of `opts`.
bool IsKey(const KeyEvent& e, std::initializer_list<KeyCode> opts);
// Backspace (8) or Backspace2 (127).
bool IsBS(const KeyEvent& e);

}  // namespace widgets::helpers
