#pragma once

#include <optional>
#include <string_view>

#include "widgets/export.h"
#include "widgets/term/events.h"
#include "widgets/term/keys.h"

/// @file
/// The names of keys, as KeyEvent::DisplayName shows them.

namespace widgets {

/// The name of a named or control key ("Enter", "Ctrl-A", "F12"), or nothing
/// for the character key and codes without a name.
WIDGETS_API std::optional<std::string_view> KeyName(KeyCode key);

/// The key that KeyEvent::DisplayName names `name` ("Ctrl+C", "Shift+Tab",
/// "Alt+Rune[x]", "Key[272,0]"), so that every name it gives reads back as
/// the same key, modifiers and character (a control key's character is its
/// own code, a named key's 0). A lone character ("a", "é") is also read as
/// the character key, "Ctrl+" with a letter as that control key. The modifier
/// words may come in any order. Nothing for a name no key has. The event's
/// time is left unset.
WIDGETS_API std::optional<KeyEvent> ParseKeyName(std::string_view name);

}  // namespace widgets
