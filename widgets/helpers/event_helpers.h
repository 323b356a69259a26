#pragma once

#include <initializer_list>
#include <span>

#include "widgets/term/events.h"

/// @file
/// Tests on key events.

namespace widgets::helpers {

/// @name Character classes
/// Tests on the event's character alone (never its key code or modifiers).
///@{

/// The space character U+0020 (not tab or other white space).
bool KeyIsSpace(const KeyEvent& e);
/// An ASCII letter, 'a' to 'z' or 'A' to 'Z'.
bool KeyIsAlpha(const KeyEvent& e);
/// An ASCII digit, '0' to '9'.
bool KeyIsNumeric(const KeyEvent& e);
/// An ASCII letter or digit.
bool KeyIsAlphaNumeric(const KeyEvent& e);
/// One of the 32 ASCII punctuation characters.
bool KeyIsSymbol(const KeyEvent& e);
/// Printable ASCII, U+0020 to U+007E.
bool KeyIsDisplayable(const KeyEvent& e);
///@}

/// Whether the event's key code is one of `opts`.
bool IsKey(const KeyEvent& e, std::span<const KeyCode> opts);
/// The same for a list written in place: `IsKey(ev, {KeyEsc, KeyEnter})`.
bool IsKey(const KeyEvent& e, std::initializer_list<KeyCode> opts);
/// Backspace (8) or Backspace2 (127).
bool IsBS(const KeyEvent& e);

}  // namespace widgets::helpers
