#pragma once

#include <initializer_list>
#include <span>

#include "widgets/export.h"
#include "widgets/term/events.h"

/// @file
/// Tests on key events.

namespace widgets::helpers {

/// @name Character classes
/// Tests on the event's character alone (never its key code or modifiers).
///@{

/// The space character U+0020 (not tab or other white space).
WIDGETS_API bool KeyIsSpace(const KeyEvent& e);
/// An ASCII letter, 'a' to 'z' or 'A' to 'Z'.
WIDGETS_API bool KeyIsAlpha(const KeyEvent& e);
/// An ASCII digit, '0' to '9'.
WIDGETS_API bool KeyIsNumeric(const KeyEvent& e);
/// An ASCII letter or digit.
WIDGETS_API bool KeyIsAlphaNumeric(const KeyEvent& e);
/// One of the 32 ASCII punctuation characters.
WIDGETS_API bool KeyIsSymbol(const KeyEvent& e);
/// Printable ASCII, U+0020 to U+007E.
WIDGETS_API bool KeyIsDisplayable(const KeyEvent& e);
///@}

/// Whether the event's key code is one of `opts`.
WIDGETS_API bool IsKey(const KeyEvent& e, std::span<const KeyCode> opts);
/// The same for a list written in place: `IsKey(ev, {KeyEsc, KeyEnter})`.
WIDGETS_API bool IsKey(const KeyEvent& e, std::initializer_list<KeyCode> opts);
/// Backspace (8) or Backspace2 (127).
WIDGETS_API bool IsBS(const KeyEvent& e);

}  // namespace widgets::helpers
