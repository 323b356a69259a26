#pragma once

#include <initializer_list>

#include "widgets/term/events.h"

/// @file
/// Tests on key events.

namespace widgets::helpers {

/// @name Character classes
/// Tests on the event's character alone (never its key code or modifiers).
///@{

/// White space.
bool KeyIsSpace(const KeyEvent& e);
/// A letter.
bool KeyIsAlpha(const KeyEvent& e);
/// A decimal digit.
bool KeyIsNumeric(const KeyEvent& e);
/// A letter or a decimal digit.
bool KeyIsAlphaNumeric(const KeyEvent& e);
/// A symbol or punctuation character.
bool KeyIsSymbol(const KeyEvent& e);
/// Printable ASCII, U+0020 to U+007E.
bool KeyIsDisplayable(const KeyEvent& e);
///@}

/// Whether the event's key code is one of `opts`.
bool IsKey(const KeyEvent& e, std::initializer_list<KeyCode> opts);
/// Backspace (8) or Backspace2 (127).
bool IsBS(const KeyEvent& e);

}  // namespace widgets::helpers
