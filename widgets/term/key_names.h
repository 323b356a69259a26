#pragma once

#include <optional>
#include <string_view>

#include "widgets/export.h"
#include "widgets/term/keys.h"

/// @file
/// The names of keys, as KeyEvent::DisplayName shows them.

namespace widgets {

/// The name of a named or control key ("Enter", "Ctrl-A", "F12"), or nothing
/// for the character key and codes without a name.
WIDGETS_API std::optional<std::string_view> KeyName(KeyCode key);

}  // namespace widgets
